#pragma once
// Helpers for tests: a scratch application folder, and catching modal message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>

#include <csignal>
#endif

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Drags a file onto the widget and drops it there, as from a file manager; true when the widget
// accepted the drag.
inline bool dropOn(QWidget &widget, const QString &file)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&widget, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&widget, &drop);
    return enter.isAccepted();
}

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
            // Frissítés's question is answered by the test's ModalAnswers.
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && box->objectName() != QLatin1String("HonnanFrissitsen")) {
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

// Answers the modal windows that open while it lives, in order, one step a window: a timer looks at
// the active modal window every few milliseconds, and the next step takes it when it is of its kind
// (it returns true). A step never waits inside, so that each window's own loop can return.
class ModalAnswers : public QObject {
public:
    using Step = std::function<bool(QWidget *)>;
    explicit ModalAnswers(std::vector<Step> steps) : steps_(std::move(steps))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (next_ < steps_.size() && modal && modal->isVisible() && steps_[next_](modal))
                ++next_;
            if (next_ == steps_.size())
                timer_.stop();
        });
        timer_.start(5);
    }
    bool done() const { return next_ == steps_.size(); }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
};

// The step that answers Frissítés's "Honnan frissítsen?" with a button: "Letoltes", "FileValasztasa"
// or "Megse"; seen, when given, gets the box's title, text and buttons.
inline ModalAnswers::Step updateSource(const char *button, QStringList *seen = nullptr)
{
    return [button, seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || box->objectName() != QLatin1String("HonnanFrissitsen"))
            return false;
        auto *answer = box->findChild<QAbstractButton *>(QLatin1String(button));
        if (!answer)
            return false;
        if (seen) {
            *seen << box->windowTitle() << box->text();
            // In the order they stand, left to right.
            QList<QAbstractButton *> buttons = box->buttons();
            std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
                return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
            });
            for (QAbstractButton *b : buttons)
                *seen << b->text() + (b == box->defaultButton() ? "(default)" : "") + (b == box->escapeButton() ? "(escape)" : "");
        }
        answer->click();
        return true;
    };
}

// Runs the tests on an offscreen screen of width × height pixels, with Qt's scale factor `scale`
// (QT_SCALE_FACTOR: at 2 the program sees half as many pixels each way). The platform reads its screens from a file named in its
// argument, whether it comes from QT_QPA_PLATFORM or, as under Wine, from -platform; the argument
// is split at colons, so the file's name is given relative to the working folder where it has a
// drive.
template <class TestClass>
int runTestsOnScreen(int argc, char **argv, int width, int height, double scale)
{
    const QJsonObject screen{{"name", ""}, {"x", 0}, {"y", 0}, {"width", width}, {"height", height},
                             {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1.0}};
    if (scale != 1.0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    const QByteArray config = QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson();
    std::optional<QTemporaryDir> dir(std::in_place);
    if (QDir::current().relativeFilePath(dir->path()).contains(QLatin1Char(':')))
        dir.emplace(QDir::current().filePath(QStringLiteral("screen-XXXXXX")));
    const QString name = QDir::current().relativeFilePath(dir->filePath(QStringLiteral("screen.json")));
    QFile file(dir->filePath(QStringLiteral("screen.json")));
    QByteArray platform;
    if (dir->isValid() && !name.contains(QLatin1Char(':')) && file.open(QIODevice::WriteOnly) && file.write(config) == config.size()) {
        file.close();
        platform = "offscreen:configfile=" + QFile::encodeName(name);
    }
    std::vector<char *> args(argv, argv + argc);
    bool named = false;
    for (std::size_t i = 1; i + 1 < args.size() && !platform.isEmpty(); ++i)
        if (std::strcmp(args[i], "-platform") == 0 && std::strcmp(args[i + 1], "offscreen") == 0) {
            args[i + 1] = platform.data();
            named = true;
        }
    if (!named && !platform.isEmpty() && qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", platform);
    args.push_back(nullptr);
    int count = argc;
    QApplication app(count, args.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestClass tests;
    return QTest::qExec(&tests, count, args.data());
}

// The tests' screen is a common desktop's, 1,920 × 1,080 at 1×, so that the fit of the columns is
// tested, and the pictures are taken, as such a screen shows the window (the offscreen platform's
// own screen is 800 × 800).
#define KENO_TEST_MAIN_ON_DESKTOP_SCREEN(TestClass) \
int main(int argc, char **argv) { return runTestsOnScreen<TestClass>(argc, argv, 1920, 1080, 1.0); }
