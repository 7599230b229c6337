// The overview window, driven through the real widgets: the button, the table, sorting, the jump
// back to the main window, the export, the error boxes and cancelling a long computation.

#include "records.h"
#include "support.h"
#include "windowdriver.h"

#include "analysis/drawtable.h"
#include "analysis/historyindex.h"
#include "analysis/overview.h"
#include "app/backgroundrun.h"
#include "app/overview/elidingheader.h"
#include "app/overview/overviewmodel.h"
#include "app/charts/numberschart.h"
#include "app/charts/trackchart.h"
#include "examples/samplegen.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTableWidget>
#include <QLabel>
#include <QTableView>
#include <QThread>
#include <QToolTip>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <numeric>
#include <optional>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

bool realFonts(); // below, with the fit of the columns

const QList<int> a8 = {1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const QList<int> seven = {1, 2, 3, 4, 5, 6, 7, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
const QList<int> none = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60};

// Three rows of eight: one with three full hits, one with four, one with none.
const QByteArray history = record(5, a8) + record(6, a8) + record(7, seven) + record(12, a8) + record(14, none);
const QByteArray keyFile = "21 22 23 24 25 26 27 28\r\n01 02 03 04 05 06 07 08\r\n41 42 43 44 45 46 47 61\r\n";

QWidget *overviewWindow(const hatos &w) { return w.findChild<QWidget *>("osszesito"); }
QTableView *tableOf(const hatos &w) { return control<QTableView>(*overviewWindow(w), "Table"); }

// Presses "Összesítő" and waits until the computation has ended.
void runOverview(hatos &w)
{
    click(Command3D6(w));
    QTRY_VERIFY_WITH_TIMEOUT(Command3D6(w)->isEnabled(), 20000);
}

QStringList cells(const QTableView *view, int column)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, column).data().toString();
    return out;
}

QStringList lineOf(const QTableView *view, int line)
{
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out << view->model()->index(line, c).data().toString();
    return out;
}

// Shows the window, loads the rows of that game size (eight numbers unless told) and computes
// their overview.
void overviewShown(hatos &w, int size = 8)
{
    w.show();
    chooseSize(w, size);
    click(Command3D2(w));
    runOverview(w);
}

void clickRowOf(QTableView *view, int line)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(line, 0)).center());
}

// The texts of the line "Várható", as it shows them.
QStringList expectedTexts(QWidget *window) { return window->findChild<QWidget *>("Varhato")->property("texts").toStringList(); }

void clickHeader(QTableView *view, int column)
{
    QHeaderView *header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

void prepared(AppFolder &folder)
{
    folder.write("dkulcs8.txt", keyFile);
    folder.write("KENO.OLD", history);
}

} // namespace

class Osszesito : public QObject {
    Q_OBJECT
private slots:
    void tableThroughWindow();
    void leavesMainWindowAlone();
    void sortByColumns();
    void jumpBack_data();
    void jumpBack();
    void enterInCombinationList();
    void exportTable();
    void errorBoxes_data();
    void errorBoxes();
    void cancelLongOverview();
    void sortKeptForNextOverview();
    void noDialogOverTheBox_data();
    void noDialogOverTheBox();
    void memoryBound_data();
    void memoryBound();
    void closingDuringRunDeletesThread();
    void screenshot();
    void expectedLine();
    void stripMarksFullHits();
    void focusAndJump();
    void numbersTab();
    void numbersScreenshot();
    void backgroundRuns();
    void escapeClosesOverview_data();
    void escapeClosesOverview();
    void sortKeepsSelectedLineInView();
    void screenOfTheTests();
    void tenNumbersFitTheScreen();
    void combinationStaysInPlace();
    void chartWidthRemembered();
    void numbersTableWhole();
    void drawsTab();
    void narrowedHeaderKeepsItsBeginning();
    void sortAfterTabSwitch();
    void cutTextInTooltip();
    void drawsScreenshot();
    void drawsWithoutMemory();
};

void Osszesito::tableThroughWindow()
{
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Összesítő – dkulcs8.txt"));
    QVERIFY(window->isWindow());
    QVERIFY(window->maximumWidth() > window->width()); // resizable

    QTableView *view = tableOf(w);
    // The levels headed by the level alone, their whole names in the tooltips (and in the saved
    // table's head line, see exportTable).
    QStringList headers, tips;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        headers << view->model()->headerData(c, Qt::Horizontal).toString();
        tips << view->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString().section('\n', 0, 0);
    }
    QCOMPARE(headers, (QStringList{"Kombináció", "Telitalálat", "Utolsó telitalálat", "Azóta", "Leghosszabb szünet",
                                   "7", "6", "5", "4", "3", "2", "1", "0"}));
    QCOMPARE(tips.mid(4), (QStringList{"Leghosszabb szünet", "7 találat", "6 találat", "5 találat", "4 találat",
                                       "3 találat", "2 találat", "1 találat", "0 találat"}));
    // List1's order at first.
    QCOMPARE(lineOf(view, 0), (QStringList{"01 02 03 04 05 06 07 08", "3", "12", "2", "6", "1", "0", "0", "0", "0", "0", "0", "1"}));
    QCOMPARE(lineOf(view, 1), (QStringList{"21 22 23 24 25 26 27 28", "4", "12", "2", "5", "0", "0", "0", "0", "0", "0", "0", "1"}));
    QCOMPARE(lineOf(view, 2), (QStringList{"41 42 43 44 45 46 47 61", "0", "", "14", "", "1", "0", "0", "0", "0", "0", "0", "4"}));

    // A second click computes again, in the same window: here against a longer history.
    folder.write("KENO.OLD", history + record(15, a8));
    runOverview(w);
    QCOMPARE(overviewWindow(w), window);
    QCOMPARE(w.findChildren<QWidget *>("osszesito").size(), 1);
    QCOMPARE(lineOf(view, 0).mid(0, 5), (QStringList{"01 02 03 04 05 06 07 08", "4", "15", "0", "6"}));
}

void Osszesito::leavesMainWindowAlone()
{
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    chooseSize(w, 8);
    scanned(w, 1);
    const QStringList results = rowsOf(List4(w));
    QCOMPARE(results, (QStringList{"    5  5", "    6  1", "    7  1", "   12  5", "*  4   2"}));
    // The history grows; the overview reads it, the main window keeps what it showed.
    folder.write("KENO.OLD", history + record(20, a8));
    runOverview(w);
    QCOMPARE(lineOf(tableOf(w), 1).mid(0, 4), (QStringList{"21 22 23 24 25 26 27 28", "5", "20", "0"}));
    QCOMPARE(rowsOf(List4(w)), results);
    QCOMPARE(Label1(w)->text(), QString("14"));
    QCOMPARE(w.drawNumber(), 14);
    QCOMPARE(List1(w)->currentIndex().row(), 1);
}

void Osszesito::sortByColumns()
{
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    overviewShown(w);
    QTableView *view = tableOf(w);
    QHeaderView *header = view->horizontalHeader();
    const QStringList rowTexts = cells(view, 0);

    // A number column sorts the most first at its first click: most full hits first.
    clickHeader(view, 1); // Telitalálat, descending
    QCOMPARE(cells(view, 1), (QStringList{"4", "3", "0"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickHeader(view, 1); // again: ascending
    QCOMPARE(cells(view, 1), (QStringList{"0", "3", "4"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Empty cells last in both orders; a number column sorts by value, not by text.
    clickHeader(view, 4); // Leghosszabb szünet
    QCOMPARE(cells(view, 4), (QStringList{"6", "5", ""}));
    clickHeader(view, 4);
    QCOMPARE(cells(view, 4), (QStringList{"5", "6", ""}));
    clickHeader(view, 3); // Azóta: 14, 2, 2
    QCOMPARE(cells(view, 3), (QStringList{"14", "2", "2"}));

    // The row text column sorts from its beginning first.
    clickHeader(view, 0);
    QCOMPARE(cells(view, 0), rowTexts);
    clickHeader(view, 0);
    QCOMPARE(cells(view, 0), (QStringList{rowTexts[2], rowTexts[1], rowTexts[0]}));
}

void Osszesito::jumpBack_data()
{
    QTest::addColumn<bool>("enter");
    QTest::newRow("double-click") << false;
    QTest::newRow("Enter") << true;
}

void Osszesito::jumpBack()
{
    QFETCH(bool, enter);
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    overviewShown(w);
    QTableView *view = tableOf(w);
    clickHeader(view, 1); // Telitalálat, the most first
    const QModelIndex line = view->model()->index(0, 0); // the row with four full hits
    QCOMPARE(line.data().toString(), QString("21 22 23 24 25 26 27 28"));
    if (enter) {
        view->setFocus();
        view->setCurrentIndex(line);
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        const QPoint at = view->visualRect(line).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    QCOMPARE(List1(w)->selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(List1(w)->currentIndex().row(), 1);
    QCOMPARE(rowsOf(List4(w)), (QStringList{"    5  5", "    6  1", "    7  1", "   12  5", "*  4   2"}));
    QCOMPARE(Label1(w)->text(), QString("14"));
    QVERIFY(overviewWindow(w)->isVisible());

    // List1 loaded again, here with another order: the same row text is found.
    folder.write("dkulcs8.txt", "00 00\r\n" + keyFile);
    click(Command3D2(w));
    view->setCurrentIndex(view->model()->index(2, 0)); // the row without full hits
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(rowModel(List1(w))->rowBytes(List1(w)->currentIndex().row()), std::string_view("41 42 43 44 45 46 47 61"));
    QCOMPARE(rowsOf(List4(w)), QStringList{"*  0   14"});
}

void Osszesito::enterInCombinationList()
{
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    w.show();
    chooseSize(w, 8);
    click(Command3D2(w));
    List1(w)->setFocus();
    List1(w)->setCurrentIndex(List1(w)->model()->index(0, 0));
    QTest::keyClick(List1(w), Qt::Key_Return);
    QCOMPARE(rowsOf(List4(w)), (QStringList{"    5  5", "    6  1", "   12  6", "*  3   2"}));
    const QPoint at = List1(w)->visualRect(List1(w)->model()->index(2, 0)).center();
    QTest::mouseClick(List1(w)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List1(w)->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(rowsOf(List4(w)), QStringList{"*  0   14"});
}

void Osszesito::exportTable()
{
    AppFolder folder;
    folder.write("dkulcs8.txt", "01 02 03 04 05 06 07 08 \xC5\x91\r\n02 03 04 05 06 07 08 09 \xF5\r\n\"a;b\"\r\n");
    folder.write("KENO.OLD", record(3, a8));
    folder.write("osszesito001.csv", "kept");
    hatos w(folder.path());
    overviewShown(w);
    QTableView *view = tableOf(w);
    view->setFocus();
    clickHeader(view, 1); // full hits first

    const QByteArray header = "\xEF\xBB\xBFKombináció;Telitalálat;Utolsó telitalálat;Azóta;Leghosszabb szünet;"
                              "7 találat;6 találat;5 találat;4 találat;3 találat;2 találat;1 találat;0 találat\r\n";
    const QByteArray expected = header
        + "01 02 03 04 05 06 07 08 \xC5\x91;1;3;0;;0;0;0;0;0;0;0;0\r\n"
          "\"\"\"a;b\"\"\";0;;3;;0;0;0;0;0;0;0;1\r\n"
          "02 03 04 05 06 07 08 09 \xC5\x91;0;;3;;1;0;0;0;0;0;0;0\r\n";
    {
        BoxCatcher boxes;
        QTest::keyClick(view, 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
        QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
        QCOMPARE(boxes.seen[0].text, "A mentés az " + QDir::toNativeSeparators(folder.file("osszesito002.csv")) + " file-ba történt !");
    }
    QCOMPARE(folder.read("osszesito001.csv"), QByteArray("kept"));
    QCOMPARE(folder.read("osszesito002.csv"), expected);
    {
        BoxCatcher boxes;
        click(control<QPushButton>(*overviewWindow(w), "Mentes"));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, "A mentés az " + QDir::toNativeSeparators(folder.file("osszesito003.csv")) + " file-ba történt !");
    }
    QCOMPARE(folder.read("osszesito003.csv"), expected);
    QVERIFY(!QFileInfo::exists(folder.file("lista001.txt")));
}

void Osszesito::errorBoxes_data()
{
    QTest::addColumn<bool>("load");
    QTest::addColumn<bool>("withHistory");
    QTest::addColumn<QString>("text"); // %1: the application folder
    QTest::newRow("nothing loaded") << false << true << "Nincs betöltött kombináció !";
    QTest::newRow("no history") << true << false << "Nem olvasható file: %1KENO.OLD !\nnincs ilyen file\nNézze meg, hogy a file ott van-e, ahol a program keresi, és elérhető-e a meghajtója; a dkulcs file-t a Kulcs… gomb elkészíti, a KENO.OLD-ot a Frissítés.";
}

void Osszesito::errorBoxes()
{
    QFETCH(bool, load);
    QFETCH(bool, withHistory);
    QFETCH(QString, text);
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    folder.write("KENO.OLD", record(4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
    hatos w(folder.path());
    scanned(w);
    const QStringList results = rowsOf(List4(w));
    if (!load) {
        folder.write("dkulcs10.txt", QByteArray());
        click(Command3D2(w));
    }
    if (!withHistory)
        QFile::remove(folder.file("KENO.OLD"));
    BoxCatcher boxes;
    click(Command3D6(w));
    QTRY_VERIFY(Command3D6(w)->isEnabled());
    QTRY_COMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
    QCOMPARE(boxes.seen[0].text, text.arg(QDir::toNativeSeparators(folder.path() + "/")));
    QVERIFY(!overviewWindow(w) || !overviewWindow(w)->isVisible());
    QCOMPARE(Label1(w)->text(), QString("4"));
    if (load)
        QCOMPARE(rowsOf(List4(w)), results);
}

// Large enough to run for a good while on any machine; cancelled as soon as its dialog shows.
void Osszesito::cancelLongOverview()
{
    AppFolder folder;
    {
        keno::sample::Random random(5);
        std::vector<keno::sample::Draw> draws;
        const std::string historyText = keno::sample::makeHistory(random, 1'000'000, draws);
        const std::string keys = keno::sample::makeKeyFile(random, 1'000'000, 10, draws);
        folder.write("KENO.OLD", QByteArray::fromStdString(historyText));
        folder.write("dkulcs10.txt", QByteArray::fromStdString(keys));
    }
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    QCOMPARE(List1(w)->model()->rowCount(), 1000000);
    click(Command3D6(w));
    QVERIFY(!Command3D6(w)->isEnabled());
    QProgressDialog *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = w.findChild<QProgressDialog *>()) && progress->isVisible(), 10000);
    // Wide enough for its whole title beside the title bar's icon and buttons.
    QCOMPARE(progress->windowTitle(), QString("Korvanex/2012"));
    QVERIFY(progress->width() >= progress->fontMetrics().horizontalAdvance(progress->windowTitle()) + 120);
    QVERIFY(!Command3D6(w)->isEnabled()); // still at work
    // The main window still answers meanwhile.
    QTest::keyClick(List1(w), Qt::Key_Down);
    QVERIFY(QApplication::activeModalWidget() == progress || progress->isVisible());

    QElapsedTimer stopping;
    stopping.start();
    QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Command3D6(w)->isEnabled(), 5000);
    qInfo("stopped %lld ms after Mégse", static_cast<long long>(stopping.elapsed()));
    QVERIFY(!overviewWindow(w) || !overviewWindow(w)->isVisible());
    QVERIFY(!w.findChild<QProgressDialog *>() || !w.findChild<QProgressDialog *>()->isVisible());
}

// A new table keeps the sort of the one before, and the header shows the sort that is applied.
void Osszesito::sortKeptForNextOverview()
{
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    overviewShown(w);
    QTableView *view = tableOf(w);
    QHeaderView *header = view->horizontalHeader();
    clickHeader(view, 1); // Telitalálat, the most first
    QCOMPARE(cells(view, 1), (QStringList{"4", "3", "0"}));
    runOverview(w);
    QCOMPARE(cells(view, 1), (QStringList{"4", "3", "0"}));
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickHeader(view, 1); // reverses what is shown
    QCOMPARE(cells(view, 1), (QStringList{"0", "3", "4"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

void Osszesito::noDialogOverTheBox_data()
{
    QTest::addColumn<QString>("inPlace"); // what stands where the history should be
    QTest::addColumn<QString>("reason");
    // The reason, and what to do about it.
    QTest::newRow("no history") << "" << "nincs ilyen file\nNézze meg, hogy a file ott van-e, ahol a program keresi, és elérhető-e a meghajtója; a dkulcs file-t a Kulcs… gomb elkészíti, a KENO.OLD-ot a Frissítés.";
    QTest::newRow("a folder") << "folder" << "ez egy mappa, nem file\nEzen a néven egy közönséges file-nak kell állnia: nevezze át vagy tegye el, ami most ott van, aztán próbálja újra.";
#if defined(Q_OS_UNIX)
    QTest::newRow("a pipe") << "fifo" << "nem közönséges file\nEzen a néven egy közönséges file-nak kell állnia: nevezze át vagy tegye el, ami most ott van, aztán próbálja újra.";
#endif
}

// A run that ended with an error is gone, dialog and all, before its box opens: a second later the
// box is still the only one, and Return closes it.
void Osszesito::noDialogOverTheBox()
{
    QFETCH(QString, inPlace);
    QFETCH(QString, reason);
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    if (inPlace == "folder")
        QDir(folder.path()).mkdir("KENO.OLD");
#if defined(Q_OS_UNIX)
    if (inPlace == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(folder.file("KENO.OLD")).constData(), 0600), 0);
#endif
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));

    QString text;
    bool dialogShown = false, closedByReturn = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !text.isEmpty())
            return;
        text = box->text();
        QTimer::singleShot(1000, box, [&, box] {
            for (QProgressDialog *dialog : w.findChildren<QProgressDialog *>())
                dialogShown |= dialog->isVisible();
            if (QApplication::activeModalWidget() == box) {
                QTest::keyClick(box, Qt::Key_Return);
                closedByReturn = !box->isVisible();
            }
            if (box->isVisible())
                box->reject(); // so that the test ends either way
        });
    });
    watch.start(5);
    click(Command3D6(w));
    QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty() && !QApplication::activeModalWidget(), 10000);
    QCOMPARE(text, "Nem olvasható file: " + QDir::toNativeSeparators(folder.file("KENO.OLD")) + " !\n" + reason);
    QVERIFY(!dialogShown);
    QVERIFY(closedByReturn);
    QVERIFY(Command3D6(w)->isEnabled());
    QVERIFY(w.findChildren<QProgressDialog *>().isEmpty());
}

void Osszesito::memoryBound_data()
{
    QTest::addColumn<int>("draws");
    QTest::addColumn<qulonglong>("bound");
    // The table of the rows alone is over the bound: refused before the history is read.
    QTest::newRow("table") << 10 << qulonglong(1000);
    // The index of a history of short lines (each "1" is a draw) outgrows it: stopped while read.
    QTest::newRow("index") << 70000 << qulonglong(65536);
}

// An overview that would need more memory than there is says so in a box of its own, and the
// main window stays as it was.
void Osszesito::memoryBound()
{
    QFETCH(int, draws);
    QFETCH(qulonglong, bound);
    AppFolder folder;
    QByteArray keys;
    for (int r = 0; r < 100; ++r)
        keys += QByteArray::number(10 + r % 80).rightJustified(2, '0') + " 02 03 04 05 06 07 08 09 10\r\n";
    folder.write("dkulcs10.txt", keys);
    folder.write("KENO.OLD", QByteArray("1\n").repeated(draws));
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    w.setMemoryBound(bound);
    BoxCatcher boxes;
    click(Command3D6(w));
    QTRY_VERIFY_WITH_TIMEOUT(Command3D6(w)->isEnabled() && !boxes.seen.empty(), 10000);
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].text, QString("Nincs elég memória az összesítőhöz !"));
    QVERIFY(!overviewWindow(w) || !overviewWindow(w)->isVisible());
}

// Closing the window in the middle of a run stops it, waits for its thread and deletes it.
void Osszesito::closingDuringRunDeletesThread()
{
    AppFolder folder;
    {
        keno::sample::Random random(7);
        std::vector<keno::sample::Draw> draws;
        folder.write("KENO.OLD", QByteArray::fromStdString(keno::sample::makeHistory(random, 200'000, draws)));
        folder.write("dkulcs10.txt", QByteArray::fromStdString(keno::sample::makeKeyFile(random, 200'000, 10, draws)));
    }
    bool threadDeleted = false;
    {
        hatos w(folder.path());
        w.show();
        click(Command3D2(w));
        click(Command3D6(w));
        QThread *thread = w.findChild<QThread *>();
        QVERIFY(thread);
        connect(thread, &QObject::destroyed, [&] { threadDeleted = true; });
    }
    QVERIFY(threadDeleted);
}

// The window as the program shows it, nothing resized by the test: the sample's rows with the most
// full hits first, the first of them selected, its picture beside the table.
void Osszesito::screenshot()
{
    AppFolder folder;
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/dkulcs8.txt"), folder.file("dkulcs8.txt"));
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/KENO.OLD"), folder.file("KENO.OLD"));
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableView *view = tableOf(w);
    clickHeader(view, 1); // the most full hits first
    QVERIFY(view->model()->index(0, 1).data().toInt() > 0);
    // The picture of the line the focus gave comes first, then that of the line clicked.
    auto *chart = window->findChild<TrackChart *>("Chart");
    QTRY_VERIFY(chart->hasSeries());
    clickRowOf(view, 0);
    QTRY_VERIFY(chart->hasSeries());
    QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
    QVERIFY(window->grab().save(QStringLiteral(KENO_SCREENSHOTS "/osszesito.png")));
    QVERIFY(window->grab().save(QStringLiteral(KENO_SCREENSHOTS "/osszesito-chart.png")));

    // Every column shows its header and its widest figure whole.
    QHeaderView *header = view->horizontalHeader();
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        QVERIFY2(header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(view->model()->headerData(c, Qt::Horizontal).toString()),
                 qPrintable(view->model()->headerData(c, Qt::Horizontal).toString()));
        for (int r = 0; r < view->model()->rowCount(); ++r)
            QVERIFY(header->sectionSize(c) > metrics.horizontalAdvance(view->model()->index(r, c).data().toString()));
    }
    // Wide enough for every column, and the table starts at its top left.
    QVERIFY(!realFonts() || view->viewport()->width() >= header->length()
            || window->width() >= window->screen()->availableGeometry().width());
    QCOMPARE(view->verticalScrollBar()->value(), 0);
}

// "Várható": chance's figures under their columns, N P(K, m) for the draws counted, not moved by
// sorting; the header's tooltips say them in words.
void Osszesito::expectedLine()
{
    AppFolder folder;
    QByteArray history;
    for (int d = 1; d <= 9999; ++d)
        history += record(d, d % 2 ? a8 : none);
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n11 12 13 14 15 16 17 18 19 20\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    overviewShown(w, 10);
    QWidget *window = overviewWindow(w);
    QWidget *line = window->findChild<QWidget *>("Varhato");
    QVERIFY(line);
    const QStringList want = {"Várható", "0,0011", "", "", "", "0,061", "1,4", "16", "115", "514", "1473", "2674", "2952", "1796", "458"};
    QCOMPARE(expectedTexts(window), want);
    clickHeader(tableOf(w), 1);
    QCOMPARE(expectedTexts(window), want);
    QCOMPARE(tableOf(w)->model()->headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("9 találat\nEnnyi húzás várható a véletlen alapján: 0,061"));
    QCOMPARE(tableOf(w)->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("Ennyi húzás várható a véletlen alapján: 0,0011"));

    // With no counted draw the line is empty.
    folder.write("KENO.OLD", "Sorsz\xE1m\r\n");
    runOverview(w);
    QCOMPARE(expectedTexts(window), QStringList(15, QString()));
}

// The strip marks the full hits at the x of their draws, in the full-hit colour, and nowhere else.
void Osszesito::stripMarksFullHits()
{
    AppFolder folder;
    QByteArray history;
    const std::vector<int> hits = {40, 41, 250, 600};
    for (int d = 0; d < 700; ++d)
        history += record(d + 1, std::find(hits.begin(), hits.end(), d) != hits.end() ? a8 : none);
    folder.write("dkulcs8.txt", "01 02 03 04 05 06 07 08\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    clickRowOf(tableOf(w), 0);
    auto *chart = window->findChild<TrackChart *>("Chart");
    QTRY_VERIFY(chart->hasSeries());
    const QImage image = chart->grab().toImage();
    const QRect strip = chart->stripRect();
    const QRgb full = chart->fullHitColour().rgb();
    const int y = strip.top() + 2; // only a full hit reaches the top of the strip
    std::vector<int> marked;
    for (int x = strip.left() + 1; x < strip.right(); ++x)
        if (image.pixel(x, y) == full)
            marked.push_back(x);
    for (int d : hits)
        QVERIFY2(std::find(marked.begin(), marked.end(), chart->stripColumn(static_cast<std::size_t>(d))) != marked.end(),
                 qPrintable(QString::number(d)));
    // No column far from a hit is marked.
    for (int x : marked) {
        bool nearHit = false;
        for (int d : hits)
            nearHit |= std::abs(x - chart->stripColumn(static_cast<std::size_t>(d))) <= 2;
        QVERIFY2(nearHit, qPrintable(QString::number(x)));
    }
}

// The focus and the jump back as a user meets them: the table has the keyboard focus when the window
// is shown and after its boxes; Enter brings the main window to the front; Enter on a row that is
// no longer in List1 says so.
void Osszesito::focusAndJump()
{
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableView *view = tableOf(w);
    QTRY_COMPARE(window->focusWidget(), static_cast<QWidget *>(view));
    {
        BoxCatcher boxes;
        QTest::keyClick(view, 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
    }
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(view));
    // List1 loaded again from another file: the row of the overview is gone.
    folder.write("dkulcs8.txt", "11 12 13 14 15 16 17 18\r\n");
    click(Command3D2(w));
    QCOMPARE(List1(w)->verticalScrollBar()->value(), 0);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    BoxCatcher boxes;
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].text, QString("A kombináció nincs a listában !"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
}

// The Számok tab: reached with Ctrl+Tab from the table, sorted, saved twice beside a szamok001.csv
// that is kept, and kept in view by a new computation; its picture marks the numbers of the line
// selected in Kombinációk, or while none is, of the row chosen in List1.
void Osszesito::numbersTab()
{
    AppFolder folder;
    prepared(folder);
    folder.write("szamok001.csv", "kept");
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *tabs = window->findChild<QTabWidget *>("Tabs");
    QCOMPARE(tabs->tabText(0), QString("Kombinációk"));
    QCOMPARE(tabs->tabText(1), QString("Számok"));
    QTableView *combinations = tableOf(w);
    auto *numbers = control<QTableView>(*window, "Szamok");
    combinations->setFocus();
    QTest::keyClick(combinations, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(numbers));

    QStringList headers;
    for (int c = 0; c < numbers->model()->columnCount(); ++c)
        headers << numbers->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Szám", "Húzva", "Várható", "Eltérés", "Utolsó húzás", "Azóta", "Leghosszabb szünet"}));
    QCOMPARE(numbers->model()->rowCount(), 80);
    // Number 1 was drawn in 5, 6, 7 and 12 (14 holds none of 1..40): four of five draws.
    QCOMPARE(lineOf(numbers, 0), (QStringList{"1", "4", "1,3", "2,8", "12", "2", "5"}));
    QCOMPARE(numbers->model()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("Eltérés a véletlentől, szórásban: a számok kb. 95 %-a −2 és +2 közé esik"));

    clickHeader(numbers, 1); // Húzva: the most first
    QCOMPARE(cells(numbers, 1).first(), QString("4"));
    QCOMPARE(cells(numbers, 1).last(), QString("0"));
    clickHeader(numbers, 0); // Szám: from the smallest
    QCOMPARE(cells(numbers, 0).first(), QString("1"));
    clickHeader(numbers, 0);
    QCOMPARE(cells(numbers, 0).first(), QString("80"));

    numbers->setFocus();
    {
        BoxCatcher boxes;
        QTest::keyClick(numbers, 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, "A mentés az " + QDir::toNativeSeparators(folder.file("szamok002.csv")) + " file-ba történt !");
    }
    {
        BoxCatcher boxes;
        click(control<QPushButton>(*window, "Mentes"));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, "A mentés az " + QDir::toNativeSeparators(folder.file("szamok003.csv")) + " file-ba történt !");
    }
    QCOMPARE(folder.read("szamok001.csv"), QByteArray("kept"));
    const QByteArray saved = folder.read("szamok002.csv");
    QCOMPARE(folder.read("szamok003.csv"), saved);
    QVERIFY(saved.startsWith("\xEF\xBB\xBFSzám;Húzva;Várható;Eltérés;Utolsó húzás;Azóta;Leghosszabb szünet\r\n80;0;1,3;-1,3;;14;\r\n"));
    QCOMPARE(saved.count("\r\n"), 81);
    QVERIFY(!QFileInfo::exists(folder.file("osszesito001.csv")));

    // A new computation keeps the tab in view; Ctrl+Shift+Tab goes back.
    runOverview(w);
    QCOMPARE(tabs->currentIndex(), 1);
    QTest::keyClick(numbers, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(combinations));

    // The numbers of the line selected in Kombinációk are marked, the line the user looked at last,
    // and while none is selected there, those of the row chosen in List1.
    auto *chart = window->findChild<NumbersChart *>("SzamokChart");
    const std::vector<int> first = {1, 2, 3, 4, 5, 6, 7, 8}, second = {21, 22, 23, 24, 25, 26, 27, 28},
                           third = {41, 42, 43, 44, 45, 46, 47, 61};
    QCOMPARE(combinations->currentIndex().row(), 0); // given with the focus
    List1(w)->setCurrentIndex(List1(w)->model()->index(1, 0));
    QCOMPARE(chart->chosen(), first);
    clickHeader(combinations, 1); // Telitalálat: 4, 3, 0; the selection follows its line
    QCOMPARE(chart->chosen(), first);
    clickRowOf(combinations, 2);
    QCOMPARE(chart->chosen(), third);
    combinations->setCurrentIndex({});
    QCOMPARE(chart->chosen(), second);
    List1(w)->setCurrentIndex(List1(w)->model()->index(2, 0));
    QCOMPARE(chart->chosen(), third);
    clickRowOf(combinations, 0);
    QCOMPARE(chart->chosen(), second);
    // A new table has no line selected until it is in view: the main window's row again.
    List1(w)->setCurrentIndex(List1(w)->model()->index(0, 0));
    QTest::keyClick(combinations, Qt::Key_Tab, Qt::ControlModifier);
    runOverview(w);
    QVERIFY(!combinations->currentIndex().isValid());
    QCOMPARE(chart->chosen(), first);
}

void Osszesito::numbersScreenshot()
{
    AppFolder folder;
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/dkulcs10.txt"), folder.file("dkulcs10.txt"));
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/KENO.OLD"), folder.file("KENO.OLD"));
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    clickRow(List1(w), 0);
    runOverview(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->findChild<QTabWidget *>("Tabs")->setCurrentIndex(1);
    auto *chart = window->findChild<NumbersChart *>("SzamokChart");
    QCOMPARE(chart->chosen().size(), std::size_t(10));
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
    QVERIFY(window->grab().save(QStringLiteral(KENO_SCREENSHOTS "/szamok.png")));
    // A chosen number's bar is in the highlight colour.
    const QImage image = chart->grab().toImage();
    const int n = chart->chosen().front();
    bool marked = false;
    for (int x = chart->barCentre(n) - 2; x <= chart->barCentre(n) + 2; ++x)
        marked |= QColor(image.pixel(x, chart->barsRect().bottom() - 1)) == chart->chosenColour();
    QVERIFY(marked);
}

// A run hands its result, typed, to its done on the window's thread; a run replaced by a new one
// hands nothing; a cancelled one hands its cancelled result; work that runs out of memory ends with a box, never unheard; a run still going
// when its owner goes is cancelled and waited for.
void Osszesito::backgroundRuns()
{
    QWidget window;
    auto *run = new BackgroundRun(&window);
    std::vector<std::string> results;
    const Qt::HANDLE gui = QThread::currentThreadId();
    Qt::HANDLE workThread = nullptr, doneThread = nullptr;
    run->start([&](keno::Progress &) { workThread = QThread::currentThreadId(); return std::string("typed"); },
               [&](std::string r) { doneThread = QThread::currentThreadId(); results.push_back(std::move(r)); });
    QTRY_VERIFY(!run->running() && results.size() == 1);
    QCOMPARE(results[0], std::string("typed"));
    QVERIFY(workThread != gui);
    QCOMPARE(doneThread, gui);

    // Replaced while it waits for Mégse: only the second run's done is heard.
    run->start([](keno::Progress &progress) {
        while (!progress.cancelled())
            QThread::msleep(1);
        return std::string("replaced");
    }, [&](std::string r) { results.push_back(std::move(r)); });
    run->start([](keno::Progress &) { return std::string("second"); }, [&](std::string r) { results.push_back(std::move(r)); });
    QTRY_VERIFY(!run->running());
    QTest::qWait(20);
    QCOMPARE(results, (std::vector<std::string>{"typed", "second"}));

    // Replaced after it ended, its end still waiting in the event queue: that end neither stops
    // nor speaks for the run that took its place.
    std::atomic<bool> firstDone{false};
    run->start([&](keno::Progress &) { firstDone = true; return std::string("ended"); },
               [&](std::string r) { results.push_back(std::move(r)); });
    while (!firstDone)
        QThread::msleep(1);
    QThread::msleep(50); // the first thread's end is posted, not yet handled
    std::atomic<bool> release{false};
    run->start([&](keno::Progress &progress) {
        while (!release && !progress.cancelled())
            QThread::msleep(1);
        return std::string(progress.cancelled() ? "cancelled" : "third");
    }, [&](std::string r) { results.push_back(std::move(r)); });
    QTest::qWait(50);
    release = true;
    QTRY_VERIFY(!run->running());
    QTest::qWait(20);
    QCOMPARE(results, (std::vector<std::string>{"typed", "second", "third"}));

    // Cancelled (Mégse), not replaced: the work stops, and its done hears the cancelled result.
    run->start([](keno::Progress &progress) {
        while (!progress.cancelled())
            QThread::msleep(1);
        return std::string("cancelled");
    }, [&](std::string r) { results.push_back(std::move(r)); });
    run->cancel();
    QTRY_VERIFY(!run->running() && results.size() == 4);
    QCOMPARE(results.back(), std::string("cancelled"));

    // Out of memory on the run's thread: a box says so, and done is not called.
    {
        BoxCatcher boxes;
        run->start([](keno::Progress &) -> int { throw std::bad_alloc(); }, [&](int) { results.push_back("done"); });
        QTRY_VERIFY(!run->running() && boxes.seen.size() == 1);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].text, QString("Nincs elég memória !"));
    }
    QCOMPARE(results.size(), std::size_t(4));

    // The owner goes while the work runs: the work is told to stop and waited for.
    std::atomic<bool> stopped{false};
    run->start([&](keno::Progress &progress) {
        while (!progress.cancelled())
            QThread::msleep(1);
        stopped = true;
        return 0;
    }, [&](int) { results.push_back("after the end"); });
    delete run;
    QVERIFY(stopped);
    QCOMPARE(results.size(), std::size_t(4));
}

void Osszesito::escapeClosesOverview_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("Kombinációk") << 0;
    QTest::newRow("Számok") << 1;
}

// Escape closes the overview as it closes a dialog, from the table of either tab; the main window
// stays, and the overview opens again on the next click.
void Osszesito::escapeClosesOverview()
{
    QFETCH(int, tab);
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->findChild<QTabWidget *>("Tabs")->setCurrentIndex(tab);
    QTableView *view = control<QTableView>(*window, tab == 0 ? "Table" : "Szamok");
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(view));
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(w.isVisible());
    runOverview(w);
    QVERIFY(window->isVisible());
}

// The line selected is in view after every sort, in a table of a million lines and in the Számok
// tab, wherever the sort takes it.
void Osszesito::sortKeepsSelectedLineInView()
{
    AppFolder folder;
    {
        keno::sample::Random random(11);
        std::vector<keno::sample::Draw> draws;
        folder.write("KENO.OLD", QByteArray::fromStdString(keno::sample::makeHistory(random, 500, draws)));
        folder.write("dkulcs10.txt", QByteArray::fromStdString(keno::sample::makeKeyFile(random, 1'000'000, 10, draws)));
    }
    hatos w(folder.path());
    overviewShown(w, 10);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const auto inView = [](QTableView *view) {
        return view->viewport()->rect().contains(view->visualRect(view->currentIndex()));
    };
    for (int tab : {0, 1}) {
        window->findChild<QTabWidget *>("Tabs")->setCurrentIndex(tab);
        QTableView *view = control<QTableView>(*window, tab == 0 ? "Table" : "Szamok");
        QTRY_VERIFY(view->isVisible());
        const int lines = view->model()->rowCount();
        clickRowOf(view, 1);
        const QString selected = view->currentIndex().data().toString();
        // From the first column's beginning, then from its end: the line goes near the bottom.
        clickHeader(view, 0);
        clickHeader(view, 0);
        QCOMPARE(view->currentIndex().row(), lines - 2);
        QCOMPARE(view->currentIndex().data().toString(), selected);
        QVERIFY2(inView(view), qPrintable(view->objectName()));
        // And by every other column, each taking it elsewhere.
        for (int c = 1; c < view->model()->columnCount(); ++c) {
            clickHeader(view, c);
            QCOMPARE(view->currentIndex().data().toString(), selected);
            QVERIFY2(inView(view), qPrintable(view->objectName() + " " + QString::number(c)));
        }
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    }
}

void Osszesito::screenOfTheTests()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
}

namespace {

// Under Wine the offscreen platform finds no fonts and draws every letter as a box, so widths
// measured from texts mean nothing there.
bool realFonts() { return !QFontDatabase::families().isEmpty(); }

// Every column of the table lies within its viewport, whole (where letters have their widths).
bool allColumnsInView(const QTableView *view, QString *which)
{
    if (!realFonts())
        return true;
    const QHeaderView *header = view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const int left = header->sectionViewportPosition(c);
        if (left < 0 || left + header->sectionSize(c) > view->viewport()->width()) {
            *which = view->model()->headerData(c, Qt::Horizontal).toString();
            return false;
        }
    }
    return true;
}

// Ten-number rows over a history of 9,999 draws, as a player's own files are: rows of his own
// choosing, which chance alone seldom hits whole.
void tenNumberFolder(AppFolder &folder, int rows)
{
    keno::sample::Random random(3);
    std::vector<keno::sample::Draw> draws;
    folder.write("KENO.OLD", QByteArray::fromStdString(keno::sample::makeHistory(random, 9999, draws)));
    std::vector<QByteArray> lines;
    for (int r = 0; r < rows; ++r) {
        std::vector<int> numbers(80);
        std::iota(numbers.begin(), numbers.end(), 1);
        for (int i = 0; i < 10; ++i)
            std::swap(numbers[static_cast<std::size_t>(i)], numbers[static_cast<std::size_t>(i + random.below(80 - i))]);
        std::sort(numbers.begin(), numbers.begin() + 10);
        QByteArray line;
        for (int i = 0; i < 10; ++i)
            line += (i ? " " : "") + QByteArray::number(numbers[static_cast<std::size_t>(i)]).rightJustified(2, '0');
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    QByteArray keys;
    for (const QByteArray &line : lines)
        keys += line + "\r\n";
    folder.write("dkulcs10.txt", keys);
}

} // namespace

// On a 1,920-pixel screen at 1× every column of a ten-number overview shows beside the picture,
// without scrolling; the window fits the screen. The levels are headed by their figure alone, and
// a column without figures is narrowed.
void Osszesito::tenNumbersFitTheScreen()
{
    AppFolder folder;
    tenNumberFolder(folder, 2000);
    hatos w(folder.path());
    overviewShown(w, 10);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableView *view = tableOf(w);
    QCOMPARE(view->model()->columnCount(), 15);
    QString cut;
    QVERIFY2(allColumnsInView(view, &cut), qPrintable(cut));
    QVERIFY(!realFonts() || view->horizontalScrollBar()->maximum() == 0);
    QVERIFY(!realFonts() || window->frameGeometry().width() <= window->screen()->availableGeometry().width());
    auto *chart = window->findChild<TrackChart *>("Chart");
    QVERIFY(chart->isVisible() && chart->width() >= chart->sizeHint().width());
    // A column without figures (no row has two full hits here) is narrowed, its name in its tooltip.
    QVERIFY(cells(view, 4).join(QString()).isEmpty());
    QHeaderView *header = view->horizontalHeader();
    QVERIFY(header->sectionSize(4) < header->fontMetrics().horizontalAdvance("Leghosszabb szünet"));
    QCOMPARE(view->model()->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Leghosszabb szünet"));
    // And in a window of 1,600 pixels, as a player had it, every column still shows.
    window->resize(1600, window->height());
    QTest::qWait(20);
    QVERIFY2(allColumnsInView(view, &cut), qPrintable(cut));
    QVERIFY(!realFonts() || view->horizontalScrollBar()->maximum() == 0);
}

// The column Kombináció stays in place while the table scrolls sideways: after a scroll to the far
// right, what shows at the left of the table is still each line's combination, and a click there
// selects that line.
void Osszesito::combinationStaysInPlace()
{
    AppFolder folder;
    tenNumberFolder(folder, 200);
    hatos w(folder.path());
    overviewShown(w, 10);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->resize(1000, window->height());
    QTableView *view = tableOf(w);
    QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
    const auto shownAt = [&](int line) -> QModelIndex {
        const QPoint at = view->viewport()->mapTo(window, QPoint(8, view->rowViewportPosition(line) + 4));
        for (QWidget *under = window->childAt(at); under; under = under->parentWidget())
            if (auto *shown = qobject_cast<QTableView *>(under))
                return shown->indexAt(shown->viewport()->mapFrom(window, at));
        return {};
    };
    QCOMPARE(shownAt(2), view->model()->index(2, 0));
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QTest::qWait(20);
    QCOMPARE(shownAt(2), view->model()->index(2, 0));
    QCOMPARE(shownAt(3).data().toString(), view->model()->index(3, 0).data().toString());
    // The last column is in view beside it, and the line "Várható" keeps its name at the left.
    QHeaderView *header = view->horizontalHeader();
    const int last = header->count() - 1;
    QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <= view->viewport()->width());
    // Up and down, the two move together; a click on the combination selects its line, and the
    // keyboard stays with the table.
    view->verticalScrollBar()->setValue(50);
    QTest::qWait(20);
    QCOMPARE(shownAt(50), view->model()->index(50, 0));
    const QPoint at = view->viewport()->mapTo(window, QPoint(8, view->rowViewportPosition(52) + 4));
    QWidget *under = window->childAt(at);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window, at));
    QCOMPARE(view->currentIndex().row(), 52);
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(view));
    QCOMPARE(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->maximum());
    // A cell of the columns beside it is brought out from under it.
    view->setCurrentIndex(view->model()->index(52, 1));
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(view->currentIndex().column(), 1);
    QVERIFY(shownAt(52) == view->model()->index(52, 0));
    QVERIFY(view->visualRect(view->currentIndex()).left() >= header->sectionSize(0));
}

// The width the user gives the picture is what the next overview window gives it.
void Osszesito::chartWidthRemembered()
{
    AppFolder folder;
    prepared(folder);
    int given = 0;
    {
        hatos w(folder.path());
        overviewShown(w);
        QWidget *window = overviewWindow(w);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *split = window->findChild<QSplitter *>("Split");
        auto *chart = window->findChild<TrackChart *>("Chart");
        const int before = chart->width();
        QSplitterHandle *handle = split->handle(1);
        const QPoint from(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from - QPoint(150, 0)), handle->mapToGlobal(QPointF(from - QPoint(150, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from - QPoint(150, 0));
        given = chart->width();
        QVERIFY2(given >= before + 100, qPrintable(QString("%1 -> %2").arg(before).arg(given)));
    }
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->findChild<TrackChart *>("Chart")->width(), given);
    QString cut;
    QVERIFY2(allColumnsInView(tableOf(w), &cut), qPrintable(cut));

    // What the settings file holds is the user's too: a width past reason is held to half the
    // screen, one that is no number gives the picture its own width.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "keno-eletut", "keno-eletut");
    const int own = TrackChart().sizeHint().width();
    for (const QString &held : {QString("100000"), QString("-5"), QString("széles")}) {
        settings.setValue("osszesito/kep", held);
        settings.sync();
        hatos again(folder.path());
        overviewShown(again);
        QVERIFY(QTest::qWaitForWindowExposed(overviewWindow(again)));
        const int width = overviewWindow(again)->findChild<TrackChart *>("Chart")->width();
        QVERIFY2(width >= TrackChart().minimumSizeHint().width() && width <= 960, qPrintable(held));
        if (held == "széles")
            QCOMPARE(width, own);
    }
    // The other tests start from the picture's own width.
    settings.remove("osszesito");
}

// The Számok table shows whole, its last column too, however narrow the window is made.
void Osszesito::numbersTableWhole()
{
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->findChild<QTabWidget *>("Tabs")->setCurrentIndex(1);
    auto *numbers = control<QTableView>(*window, "Szamok");
    for (int width : {window->width(), 800, 400}) {
        window->resize(width, window->height());
        QTest::qWait(20);
        QString cut;
        QVERIFY2(allColumnsInView(numbers, &cut), qPrintable(QString::number(width) + " " + cut));
        QVERIFY(window->findChild<NumbersChart *>("SzamokChart")->width() > 0);
    }
}


// The Húzások tab: reached with Ctrl+Tab, the draws newest first with what the three rows did in
// each, sorted on Legjobb, saved beside a huzasok001.csv that is kept (the exact bytes); the
// selected draw's numbers marked, its best rows with their hits, Enter on one selects it in
// Kombinációk; with a paytable the Nyeremény column and its figures in the save.
void Osszesito::drawsTab()
{
    AppFolder folder;
    prepared(folder);
    folder.write("huzasok001.csv", "kept");
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *tabs = window->findChild<QTabWidget *>("Tabs");
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(3), QString("Húzások"));
    QTableView *combinations = tableOf(w);
    auto *draws = control<QTableView>(*window, "Huzasok");
    combinations->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 3);
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(draws));

    QStringList headers;
    for (int c = 0; c < draws->model()->columnCount(); ++c)
        headers << draws->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Húzás", "Számok", "Legjobb", "8", "7", "6", "5", "4", "Nyeremény"}));
    QCOMPARE(draws->model()->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("7 találat"));
    // Rows 21..28, 01..08 and 41..47 61: both full rows hit in 5, 6 and 12; in 7 the first row
    // and the second at 7; in 14 only the third, at 7.
    const QString a8Text = "01 02 03 04 05 06 07 08 21 22 23 24 25 26 27 28 29 30 31 32";
    QCOMPARE(cells(draws, 0), (QStringList{"14", "12", "7", "6", "5"}));
    QCOMPARE(lineOf(draws, 0), (QStringList{"14", "41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60", "7", "0", "1", "0", "0", "0", ""}));
    QCOMPARE(lineOf(draws, 1), (QStringList{"12", a8Text, "8", "2", "0", "0", "0", "0", ""}));
    QCOMPARE(lineOf(draws, 2).mid(2), (QStringList{"8", "1", "1", "0", "0", "0", ""}));

    {
        BoxCatcher boxes;
        QTest::keyClick(draws, 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, "A mentés az " + QDir::toNativeSeparators(folder.file("huzasok002.csv")) + " file-ba történt !");
    }
    QCOMPARE(folder.read("huzasok001.csv"), QByteArray("kept"));
    const QByteArray a8Csv = a8Text.toUtf8();
    QCOMPARE(folder.read("huzasok002.csv"),
             QByteArray("\xEF\xBB\xBFHúzás;Számok;Legjobb;8;7;6;5;4;Nyeremény\r\n"
                        "14;41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60;7;0;1;0;0;0;\r\n"
                        "12;" + a8Csv + ";8;2;0;0;0;0;\r\n"
                        "7;01 02 03 04 05 06 07 21 22 23 24 25 26 27 28 29 30 31 32 33;8;1;1;0;0;0;\r\n"
                        "6;" + a8Csv + ";8;2;0;0;0;0;\r\n"
                        "5;" + a8Csv + ";8;2;0;0;0;0;\r\n"));

    // Legjobb: the best draws first, the newest first among them; again: the other way round.
    clickHeader(draws, 2);
    QCOMPARE(cells(draws, 0), (QStringList{"12", "7", "6", "5", "14"}));
    clickHeader(draws, 2);
    QCOMPARE(cells(draws, 0), (QStringList{"14", "12", "7", "6", "5"}));

    // Draw 14 selected: its numbers marked, the one row at 7 with its seven hits.
    clickRowOf(draws, 0);
    auto *grid = control<QTableWidget>(*window, "HuzasokSzamok");
    QVERIFY(grid->item(4, 0)->font().bold());  // 41
    QVERIFY(grid->item(5, 9)->font().bold());  // 60
    QVERIFY(!grid->item(0, 0)->font().bold()); // 1
    QCOMPARE(control<QLabel>(*window, "HuzasokLegjobb")->text(), QString("14. húzás, legjobb: 7 találat, 1 sor"));
    auto *best = control<QTableWidget>(*window, "HuzasokSorok");
    QCOMPARE(best->rowCount(), 1);
    QCOMPARE(best->columnCount(), 8);
    QCOMPARE(best->item(0, 0)->text(), QString("41"));
    QVERIFY(best->item(0, 6)->font().bold());  // 47
    QVERIFY(!best->item(0, 7)->font().bold()); // 61
    // Draw 12: two rows at 8.
    clickRowOf(draws, 1);
    QCOMPARE(control<QLabel>(*window, "HuzasokLegjobb")->text(), QString("12. húzás, legjobb: 8 találat, 2 sor"));
    QCOMPARE(best->rowCount(), 2);
    clickRowOf(draws, 0);
    best->setFocus();
    best->setCurrentCell(0, 0);
    QTest::keyClick(best, Qt::Key_Return);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(combinations->currentIndex().data().toString(), QString("41 42 43 44 45 46 47 61"));

    // With a paytable: each draw's win of the three rows (8 hits 1000, 0 hits 2, stake 10).
    folder.write("nyeremeny.txt", "tét 10\n8 8 1000\n8 0 2\n");
    tabs->setCurrentIndex(3);
    runOverview(w);
    QCOMPARE(tabs->currentIndex(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(cells(draws, 8), (QStringList{"40", "20\u2009020", "10\u2009020", "20\u2009020", "20\u2009020"}), 20000);
    // The sort on Legjobb stayed; sorted on Nyeremény, the most first.
    clickHeader(draws, 8);
    QCOMPARE(cells(draws, 0), (QStringList{"12", "6", "5", "7", "14"}));
    {
        BoxCatcher boxes;
        click(control<QPushButton>(*window, "Mentes"));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
    }
    const QByteArray saved = folder.read("huzasok003.csv");
    QVERIFY(saved.contains("\r\n12;" + a8Csv + ";8;2;0;0;0;0;20020\r\n"));
    QVERIFY(saved.endsWith("\r\n14;41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60;7;0;1;0;0;0;40\r\n"));
}

// A column without figures is narrowed to the beginning of its name ("Utol…"), as the header shows
// it while a line is selected (in bold): nothing of the name runs into the section's margins, as a
// name cut at both ends ("olsó telitalá") does.
void Osszesito::narrowedHeaderKeepsItsBeginning()
{
    AppFolder folder;
    tenNumberFolder(folder, 200);
    hatos w(folder.path());
    overviewShown(w, 10);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableView *view = tableOf(w);
    clickRowOf(view, 0);
    auto *header = static_cast<ElidingHeader *>(view->horizontalHeader());
    for (int c : {2, 4}) {
        const QString name = view->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(c) < header->fontMetrics().horizontalAdvance(name), qPrintable(name));
        QCOMPARE(header->shownText(c), name.left(4) + QChar(0x2026));
        QCOMPARE(view->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(), name);
    }
    if (!realFonts())
        return;
    // The margins at both ends of a narrowed section look as those of a section whose name has
    // room (Azóta's): the background alone.
    const QImage shown = header->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const auto band = [&](int section, int x) {
        QList<QRgb> pixels;
        const int left = header->sectionViewportPosition(section);
        const int at = x < 0 ? left + header->sectionSize(section) + x : left + x;
        for (int y = 2; y < header->height() - 2; ++y)
            pixels << shown.pixel(QPoint(at, y) * ratio);
        return pixels;
    };
    for (int c : {2, 4})
        for (int x : {1, 2}) {
            QVERIFY2(band(c, x) == band(3, x), qPrintable(QString("%1 at %2").arg(c).arg(x)));
            QVERIFY2(band(c, -1 - x) == band(3, -1 - x), qPrintable(QString("%1 at %2").arg(c).arg(-1 - x)));
        }
}

// In every tab, reached with Ctrl+Tab from another: a line selected, sorted by each column, the
// tabs switched round and back; the line stays selected and in view all along.
void Osszesito::sortAfterTabSwitch()
{
    AppFolder folder;
    {
        keno::sample::Random random(13);
        std::vector<keno::sample::Draw> draws;
        folder.write("KENO.OLD", QByteArray::fromStdString(keno::sample::makeHistory(random, 800, draws)));
        folder.write("dkulcs10.txt", QByteArray::fromStdString(keno::sample::makeKeyFile(random, 5000, 10, draws)));
    }
    folder.write("nyeremeny.txt", "t\xC3\xA9t 100\n10 10 100000\n10 6 8\n10 5 2\n10 0 3\n");
    hatos w(folder.path());
    overviewShown(w, 10);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *tabs = window->findChild<QTabWidget *>("Tabs");
    const QStringList names = {"Table", "Szamok", "Nyeremeny", "Huzasok"};
    QCOMPARE(tabs->count(), int(names.size()));
    const int count = tabs->count();
    const auto inView = [](QTableView *view) {
        return view->currentIndex().isValid() && view->selectionModel()->isRowSelected(view->currentIndex().row(), {})
            && view->viewport()->rect().contains(view->visualRect(view->currentIndex()));
    };
    const auto switchTo = [&](int tab) {
        while (tabs->currentIndex() != tab)
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::qWait(10);
    };
    std::vector<QString> selected(static_cast<std::size_t>(count));
    for (int tab = 0; tab < count; ++tab) {
        switchTo((tab + 1) % count);
        switchTo(tab);
        auto *view = control<QTableView>(*window, names[tab]);
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible() && view->model()->rowCount() > 0, 20000);
        clickRowOf(view, 2);
        selected[static_cast<std::size_t>(tab)] = view->currentIndex().siblingAtColumn(0).data().toString();
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            clickHeader(view, c);
            QVERIFY2(inView(view), qPrintable(names[tab] + " " + QString::number(c)));
            // Round the other tabs and back: the line is where it was left.
            for (int step = 1; step <= count; ++step) {
                const int other = (tab + step) % count;
                switchTo(other);
                auto *shown = control<QTableView>(*window, names[other]);
                if (!selected[static_cast<std::size_t>(other)].isEmpty()) {
                    QCOMPARE(shown->currentIndex().siblingAtColumn(0).data().toString(), selected[static_cast<std::size_t>(other)]);
                    QVERIFY2(inView(shown), qPrintable(names[tab] + " " + QString::number(c) + " in " + names[other]));
                }
            }
        }
    }
}

// A column made narrower than its texts shows them cut with "…" and the whole in the tooltip, in
// the column that stays in place too; a figure that fits has no tooltip of its own.
void Osszesito::cutTextInTooltip()
{
    AppFolder folder;
    prepared(folder);
    hatos w(folder.path());
    overviewShown(w);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableView *view = tableOf(w);
    view->horizontalHeader()->resizeSection(0, 50);
    QTest::qWait(20);
    const auto tipAt = [](QTableView *table, const QModelIndex &index) {
        QToolTip::hideText();
        const QPoint at = table->visualRect(index).center();
        QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &help);
        return QToolTip::text();
    };
    const QModelIndex row = view->model()->index(1, 0);
    QCOMPARE(tipAt(view, row), row.data().toString());
    auto *frozen = view->findChild<QTableView *>("FrozenColumn");
    if (frozen->isVisible())
        QCOMPARE(tipAt(frozen, row), row.data().toString());
    tipAt(view, view->model()->index(1, 1));
    QTRY_VERIFY(!QToolTip::isVisible());
}

// The Húzások tab as the program shows it, nothing resized by the test: the sample's 10-number
// rows with the README's example paytable, the best draws first. The Nyeremény column, whose
// figures come after the table (from the Nyeremény pass) and are wider than its head, shows
// whole beside the others, also once the window is narrower or wider.
void Osszesito::drawsScreenshot()
{
    AppFolder folder;
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/dkulcs10.txt"), folder.file("dkulcs10.txt"));
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/KENO.OLD"), folder.file("KENO.OLD"));
    folder.write("nyeremeny.txt", "# 10 sz\xC3\xA1mos j\xC3\xA1t\xC3\xA9k\ntét 200\n10 10 100000\n10 9 10000\n10 8 1000\n"
                                  "10 7 50\n10 6 8\n10 5 2\n10 0 3\n");
    hatos w(folder.path());
    overviewShown(w, 10);
    QWidget *window = overviewWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->findChild<QTabWidget *>("Tabs")->setCurrentIndex(3);
    auto *draws = control<QTableView>(*window, "Huzasok");
    QTRY_VERIFY_WITH_TIMEOUT(!draws->model()->index(0, 8).data().toString().isEmpty(), 20000);
    clickHeader(draws, 2); // Legjobb, the best draws first
    clickRowOf(draws, 0);
    QCOMPARE(lineOf(draws, 0).mid(0, 3), (QStringList{"2981", "01 02 05 11 17 27 29 35 37 50 52 53 55 59 61 62 65 66 67 76", "10"}));
    QCOMPARE(draws->model()->index(0, 8).data().toString(), QString("20\u2009018\u2009800"));
    QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
    QVERIFY(window->grab().save(QStringLiteral(KENO_SCREENSHOTS "/huzasok.png")));
    QString cut;
    QVERIFY2(allColumnsInView(draws, &cut), qPrintable(cut));
    QVERIFY(!realFonts() || draws->horizontalScrollBar()->maximum() == 0);
    auto *grid = control<QTableWidget>(*window, "HuzasokSzamok");
    QVERIFY(grid->isVisible() && grid->x() + grid->width() <= grid->parentWidget()->width());
    for (int width : {1600, 1400, 2200}) {
        window->resize(width, window->height());
        QTest::qWait(20);
        QVERIFY2(allColumnsInView(draws, &cut), qPrintable(QString::number(width) + " " + cut));
    }
    // A split the player drags stays where he put it, through a resize and a new overview.
    auto *split = control<QSplitter>(*window, "HuzasokSplit");
    QSplitterHandle *handle = split->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(300, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(300, 0));
    QVERIFY2(split->sizes().at(0) < draws->horizontalHeader()->length() - 200, qPrintable(QString::number(split->sizes().at(0))));
    const int side = split->sizes().at(1); // the table takes what a wider window gives
    window->resize(2400, window->height());
    QTest::qWait(20);
    QCOMPARE(split->sizes().at(1), side);
    runOverview(w);
    QCOMPARE(split->sizes().at(1), side);
}

// An overview whose Húzások table does not fit into the memory bound beside the rest: the other
// tabs show, the Húzások tab says why it is empty, and L and Mentés there say it again in a box
// in place of doing nothing; no huzasok001.csv is written.
void Osszesito::drawsWithoutMemory()
{
    AppFolder folder;
    prepared(folder);
    const keno::HistoryIndex index = keno::indexHistory(std::string_view(history.constData(), history.size()), 0);
    QVERIFY(index.counted > 0);
    const std::uint64_t bound = keno::overviewTableMemory(3) + keno::historyIndexMemory(index.counted)
                              + keno::drawTableMemory(3, index.counted) - 1;
    hatos w(folder.path());
    w.show();
    chooseSize(w, 8);
    click(Command3D2(w));
    w.setMemoryBound(bound); // after the rows are loaded: the bound is for the overview
    {
        BoxCatcher boxes;
        runOverview(w);
        QVERIFY(boxes.seen.empty());
    }
    QWidget *window = overviewWindow(w);
    QVERIFY(window && window->isVisible());
    QCOMPARE(tableOf(w)->model()->rowCount(), 3);
    auto *tabs = window->findChild<QTabWidget *>("Tabs");
    tabs->setCurrentIndex(3);
    auto *draws = control<QTableView>(*window, "Huzasok");
    QCOMPARE(draws->model()->rowCount(), 0);
    QCOMPARE(control<QLabel>(*window, "HuzasokLegjobb")->text(), QString("Nincs elég memória a húzások táblájához !"));
    for (int way = 0; way < 2; ++way) {
        BoxCatcher boxes;
        if (way == 0)
            QTest::keyClick(draws, 'L');
        else
            click(control<QPushButton>(*window, "Mentes"));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].text, QString("Nincs elég memória a húzások táblájához !"));
    }
    QVERIFY(!QFile::exists(folder.file("huzasok001.csv")));
}

KENO_TEST_MAIN_ON_DESKTOP_SCREEN(Osszesito)
#include "test_osszesito.moc"
