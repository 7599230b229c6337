// Loaded into the unmodified program with LD_PRELOAD by the package test. Once the window is up
// it presses "Betölt", selects the first combination, presses "Életút", writes what the window
// then shows to the file named by KENO_PROBE_OUT, and ends the program.

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

namespace {

// Reads column 0 of each model row in its display role, so the strings are the ones the list
// shows; an empty model gives an empty list.
QStringList rows(QAbstractItemView *list)
{
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        out << list->model()->data(list->model()->index(i, 0)).toString();
    return out;
}

// Runs while the application object is being constructed, before a window can exist, so it only
// sets up timers; their work starts once the event loop runs.
void drive()
{
    // Shared by two of the lambdas and never deleted, since it must outlive this function, which
    // returns before a timer fires.
    auto *boxes = new QStringList;
    auto *closer = new QTimer(qApp);
    // A click that opens a modal box returns only after the box is closed, so the closing has to
    // come from a timer that the box's own event loop serves.
    QObject::connect(closer, &QTimer::timeout, [boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *boxes << box->text();
            box->accept();
        }
    });
    closer->start(20);
    // Exit code 3 means the run did not end within 20 seconds; code 2, below, means no window or
    // no output file.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });

    QTimer::singleShot(100, [boxes] {
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("hatos"))
                window = w;
        QFile out(qEnvironmentVariable("KENO_PROBE_OUT"));
        if (!window || !out.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QCoreApplication::exit(2);
            return;
        }
        auto *list1 = window->findChild<QAbstractItemView *>(QStringLiteral("List1"));
        auto *list4 = window->findChild<QAbstractItemView *>(QStringLiteral("List4"));
        window->findChild<QPushButton *>(QStringLiteral("Command3D2"))->click();
        list1->setCurrentIndex(list1->model()->index(0, 0));
        window->findChild<QPushButton *>(QStringLiteral("SSCommand1"))->click();

        QTextStream s(&out);
        s << "folder: " << QCoreApplication::applicationDirPath() << '\n';
        s << "tooltip: " << list1->toolTip() << '\n';
        s << "window tip: " << window->toolTip() << '\n';
        s << "label: " << window->findChild<QLabel *>(QStringLiteral("Label1"))->text() << '\n';
        for (const QString &row : rows(list4))
            s << "result: " << row << '\n';
        for (const QString &text : *boxes)
            s << "box: " << text << '\n';
        // The report is written out and closed before the last click, which ends the program.
        s.flush();
        out.close();
        window->findChild<QPushButton *>(QStringLiteral("Command3D5"))->click();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
