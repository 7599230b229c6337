#pragma once
// Helpers for tests: a scratch application folder, and catching modal message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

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
