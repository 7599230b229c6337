#pragma once
// Helpers for tests: a scratch application folder, and catching modal message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>

#include <csignal>
#endif

#include <functional>
#include <string>
#include <vector>

// A fresh application folder with files written into it byte for byte.
class AppFolder {
public:
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture %s", qPrintable(file(name)));
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList entries() const { return QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name); }

private:
    QTemporaryDir dir_;
};

// What the program remembers between runs goes, in every test, to a folder of the test's own and
// never into the user's settings.
struct TestSettingsFolder {
    QTemporaryDir dir;
    TestSettingsFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path()); }
};
inline TestSettingsFolder testSettingsFolder;

#if defined(Q_OS_UNIX)
// A limit on the size of the files this process writes, while it lives or until lifted, however
// the test ends: a write past it fails with EFBIG (SIGXFSZ is ignored). The tests run as root,
// which ignores a read-only folder; this makes a write fail for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &old_) != 0)
            return;
        rlimit small = old_;
        small.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return active_; }
    void lift()
    {
        if (active_ && setrlimit(RLIMIT_FSIZE, &old_) != 0)
            qFatal("cannot restore the file size limit");
        active_ = false;
    }

private:
    rlimit old_{};
    bool active_ = false;
};
#endif

// Closes every message box that opens while it lives, and remembers what each said. It hears each
// box as it is shown, through an event filter on the whole application (as cmake-gui's GUI tests
// catch their dialogs), and closes it from the box's own event loop.
class BoxCatcher : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    BoxCatcher() { QApplication::instance()->installEventFilter(this); }
    ~BoxCatcher() override { QApplication::instance()->removeEventFilter(this); }

    std::vector<Box> seen;
    std::function<void()> onBox; // runs while the box is open

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                QPointer<QMessageBox> shown(box);
                QMetaObject::invokeMethod(this, [this, shown] {
                    if (!shown || !shown->isVisible())
                        return;
                    seen.push_back({shown->windowTitle(), shown->text(), shown->icon()});
                    if (onBox)
                        onBox();
                    if (!shown)
                        return;
                    if (QAbstractButton *ok = shown->button(QMessageBox::Ok))
                        ok->click();
                    else
                        shown->reject();
                }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
