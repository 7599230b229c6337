#pragma once
// Helpers for tests: a scratch application folder, and catching modal message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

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

// Closes every modal message box that opens while it lives, and remembers what each said.
class BoxCatcher : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    BoxCatcher()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.push_back({box->windowTitle(), box->text(), box->icon()});
            if (onBox)
                onBox();
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
        timer_.start(5);
    }

    std::vector<Box> seen;
    std::function<void()> onBox; // runs while the box is open

private:
    QTimer timer_;
};
