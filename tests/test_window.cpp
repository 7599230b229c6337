// The window: its start-up state, the key-file load and the scan, driven through the real widgets.

#include "support.h"
#include "windowdriver.h"

#include "textio/messages.h"

#include "app/window/rowlistview.h"
#include "textio/charset.h"

#include <QEventLoop>
#include <QListView>
#include <QStringDecoder>
#include <QScrollBar>
#include <QToolTip>

namespace {

// Five draws, numbered 1, 2, 3, 9 and 12, chosen around the key row 01 to 10. Draws 1 and 9 hold
// all ten numbers, draw 3 holds nine (11 stands for 10), and draws 2 and 12 hold none. So a scan
// at size 10 finds two hits and one at size 9 finds three. The numbering jumps so that gaps
// between hits differ from a count of records, and ending on a miss leaves a tail of 12 - 9 = 3.
// Changing a number here shifts the rows expected by several tests.
const QByteArray history =
    "   1 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n"
    "   2 11 12 13 14 15 16 17 18 19 20 31 32 33 34 35 36 37 38 39 40\r\n"
    "   3 01 02 03 04 05 06 07 08 09 11 41 42 43 44 45 46 47 48 49 50\r\n"
    "   9 01 02 03 04 05 06 07 08 09 10 51 52 53 54 55 56 57 58 59 60\r\n"
    "  12 61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80\r\n";

// A history of three draws, as the sample folder might ship it.
const char sampleHistory[] = "   1 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n"
                             "   2 11 12 13 14 15 16 17 18 19 20 31 32 33 34 35 36 37 38 39 40\r\n"
                             "   3 01 02 03 04 05 06 07 08 09 10 41 42 43 44 45 46 47 48 49 50\r\n";
// These ten numbers are all in draws 1 and 3 of the sample history, so a scan with this row finds
// hits and ends on draw number 3.
const char sampleKeys[] = "01 02 03 04 05 06 07 08 09 10\r\n";

} // namespace

class Window : public QObject {
    Q_OBJECT
private slots:
    void initialState();
    void sampleCopiedOnlyWithoutData_data();
    void sampleCopiedOnlyWithoutData();
    void sampleMarked_data();
    void sampleMarked();
    void geometry_data();
    void geometry();
    void optionGroup();
    void loadSortsRows();
    void loadReadsChosenSize_data();
    void loadReadsChosenSize();
    void reloadReplaces();
    void commaAndEmptyLine();
    void nonAsciiRows_data();
    void nonAsciiRows();
    void missingFiles_data();
    void missingFiles();
    void scanNeedsSelection();
    void scanListsHitsInFileOrder();
    void drawNumberSurvivesLoadAndScans();
    void sizeChangedWithoutReload();
    void keysAndTooltips(); // before exitEndsProgram, after which no box opens in this process
    void exitEndsProgram();
    void closeEndsProgram();
    void screenshot();
    void focusIsVisible();
    void listLooksLikeAListView();
    void windows1250Table();
};

void Window::initialState()
{
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    QCOMPARE(w.windowTitle(), QString::fromUtf8(" Legtöbbet húzott szám 10-, 9-s, 8-s")
                                  + QString(28, ' ') + "Korvanex/2012");
    QCOMPARE(w.size(), QSize(545, 256));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(Option1(w)[0]->isChecked());
    QVERIFY(!Option1(w)[1]->isChecked() && !Option1(w)[2]->isChecked());
    QCOMPARE(w.gameSize(), 10);
    QCOMPARE(List1(w)->model()->rowCount(), 0);
    QCOMPARE(List4(w)->model()->rowCount(), 0);
    QCOMPARE(Label1(w)->text(), QString());
    QCOMPARE(w.drawNumber(), 0);
    QCOMPARE(List1(w)->toolTip(), QString());
    QCOMPARE(List4(w)->toolTip(), QString(" Click a listára, majd  L  vagy  l  megnyomására ment.  "));
    QCOMPARE(Command3D2(w)->text(), QString("Betölt"));
    QCOMPARE(SSCommand1(w)->text(), QString("Életút"));
    QCOMPARE(Command3D5(w)->text(), QString("Kilép"));
    // The program's own buttons with a mnemonic: "Összesítő" and "Frissítés" as shown.
    QCOMPARE(control<QPushButton>(w, "Command3D6")->text().remove('&'), QString("Összesítő"));
    QCOMPARE(control<QPushButton>(w, "Command3D7")->text().remove('&'), QString("Frissítés"));
    QCOMPARE(Option1(w)[0]->text(), QString("10"));
    QCOMPARE(Option1(w)[1]->text(), QString("9"));
    QCOMPARE(Option1(w)[2]->text(), QString("8"));
    QVERIFY(w.windowIcon().availableSizes().contains(QSize(32, 32)));
}

// The form's own layout, in twips; 15 twips make a pixel.
void Window::geometry_data()
{
    // Each row names a widget by its object name, so renaming a control in the window breaks the
    // lookup in geometry().
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips"); // left, top, width, height
    QTest::newRow("List1") << "List1" << QRect(225, 135, 3690, 3570);
    QTest::newRow("List4") << "List4" << QRect(4155, 135, 1920, 3570);
    QTest::newRow("Label1") << "Label1" << QRect(6690, 165, 990, 255);
    QTest::newRow("Option1 0") << "Option1_0" << QRect(6210, 1020, 555, 255);
    QTest::newRow("Option1 1") << "Option1_1" << QRect(6885, 1020, 555, 255);
    QTest::newRow("Option1 2") << "Option1_2" << QRect(7560, 1020, 555, 255);
    QTest::newRow("Command3D2") << "Command3D2" << QRect(6360, 1395, 1575, 360);
    QTest::newRow("SSCommand1") << "SSCommand1" << QRect(6360, 1935, 1575, 360);
    QTest::newRow("Command3D6") << "Command3D6" << QRect(6360, 2475, 1575, 360);
    QTest::newRow("Command3D7") << "Command3D7" << QRect(6360, 540, 1575, 360);
    QTest::newRow("Command3D5") << "Command3D5" << QRect(6360, 3300, 1575, 360);
}

void Window::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    const QRect pixels = control<QWidget>(w, name)->geometry();
    // Positions are compared in twips and sizes in pixels. The division by 15 is exact for the
    // values in the table: List1 is 3690 / 15 = 246 wide and 3570 / 15 = 238 high, at x 225 / 15 =
    // 15.
    QCOMPARE(pixels.x() * 15, twips.x());
    QCOMPARE(pixels.y() * 15, twips.y());
    QCOMPARE(pixels.width(), twips.width() / 15);
    QCOMPARE(pixels.height(), twips.height() / 15);
}

// The sequence starts by leaving the default 10 and comes back to sizes already used, so both
// switching a button on and switching the previous one off are exercised.
void Window::optionGroup()
{
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    for (int size : {9, 8, 10, 8, 9}) {
        chooseSize(w, size);
        QCOMPARE(w.gameSize(), size);
        // Counting the checked buttons shows that they exclude each other; gameSize() alone would
        // not reveal a second one left on.
        int checked = 0;
        for (QRadioButton *option : Option1(w))
            checked += option->isChecked();
        QCOMPARE(checked, 1);
        // The index runs against the size: 10 is element 0, 9 is element 1 and 8 is element 2,
        // hence 10 - size.
        QVERIFY(Option1(w)[static_cast<std::size_t>(10 - size)]->isChecked());
    }
    // Element 0 is the leftmost although it is "10".
    QVERIFY(Option1(w)[0]->x() < Option1(w)[1]->x() && Option1(w)[1]->x() < Option1(w)[2]->x());
}

// Rows are sorted as text on loading, whatever their order in the file. A row that is the
// beginning of another comes first, so "01 02" stands before "01 02 03". The tooltip of List1 is a
// space followed by the number of rows.
void Window::loadSortsRows()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "21 22 23\r\n01 02 03\r\n11 12 13\r\n01 02\r\n");
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    QCOMPARE(rowsOf(List1(w)), (QStringList{"01 02", "01 02 03", "11 12 13", "21 22 23"}));
    QCOMPARE(List1(w)->toolTip(), QString(" 4"));
    // Null means that no override cursor is left on the application's stack, so a wait cursor set
    // during the load has been taken back.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void Window::loadReadsChosenSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("10") << 10;
    QTest::newRow("9") << 9;
    QTest::newRow("8") << 8;
}

void Window::loadReadsChosenSize()
{
    QFETCH(int, size);
    AppFolder folder;
    // All three key files exist and each holds its own size as text, so loading the wrong one
    // shows up in the row itself.
    for (int s : {10, 9, 8})
        folder.write(QString("dkulcs%1.txt").arg(s), QString("file %1\r\n").arg(s).toLatin1());
    hatos w(folder.path());
    w.show();
    chooseSize(w, size);
    click(Command3D2(w));
    QCOMPARE(rowsOf(List1(w)), QStringList{QString("file %1").arg(size)});
    QCOMPARE(List1(w)->toolTip(), QString(" 1"));
}

// A load replaces the rows and does not add to them: two loads of the same two-row file still give
// two rows. The tooltip must follow the new count, and a row selected before the load must not
// stay selected.
void Window::reloadReplaces()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02\r\n03 04\r\n");
    folder.write("dkulcs9.txt", "05 06\r\n");
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    // Selects a row first; without this the check for an empty selection after the reload would
    // prove nothing.
    clickRow(List1(w), 1);
    click(Command3D2(w));
    QCOMPARE(rowsOf(List1(w)), (QStringList{"01 02", "03 04"}));
    QCOMPARE(List1(w)->toolTip(), QString(" 2"));
    QVERIFY(List1(w)->selectionModel()->selectedIndexes().isEmpty());
    chooseSize(w, 9);
    click(Command3D2(w));
    QCOMPARE(rowsOf(List1(w)), QStringList{"05 06"});
    QCOMPARE(List1(w)->toolTip(), QString(" 1"));
}

// Fixes how a key file is cut into rows. A comma ends a row just as a line end does, a bare \n
// counts as well as \r\n, an empty line is kept as an empty row, and the last row needs no line
// end. The input thus gives five rows, with the empty one sorted first.
void Window::commaAndEmptyLine()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "11 12\r\n\r\n01 02,03 04\n09 10");
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    QCOMPARE(rowsOf(List1(w)), (QStringList{"", "01 02", "03 04", "09 10", "11 12"}));
    QCOMPARE(List1(w)->toolTip(), QString(" 5"));
}

void Window::nonAsciiRows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    // The letters ő and ű are two bytes each in UTF-8 (C5 91 and C5 B1) but single bytes in
    // Windows-1250 (F5 and FB). Both spellings must come out as the same text.
    QTest::newRow("UTF-8") << QByteArray("01 02 kedvenc \xC5\x91\xC5\xB1\r\n") << QStringList{"01 02 kedvenc őű"};
    QTest::newRow("Windows-1250") << QByteArray("01 02 kedvenc \xF5\xFB\r\n02 \xE9\r\n")
                                  << QStringList{"01 02 kedvenc őű", "02 é"};
    // One stray Windows-1250 row does not garble the UTF-8 rows around it.
    QTest::newRow("each row on its own") << QByteArray("01 \xC5\x91\r\n02 \xF5\r\n03 \xC3\xA9\r\n")
                                         << QStringList{"01 ő", "02 ő", "03 é"};
}

void Window::nonAsciiRows()
{
    AppFolder folder;
    QFETCH(QByteArray, bytes);
    folder.write("dkulcs10.txt", bytes);
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    QFETCH(QStringList, rows);
    QCOMPARE(rowsOf(List1(w)), rows);
}

// A file the load or the scan needs is not there: the box names it, and nothing is claimed about it.
void Window::missingFiles_data()
{
    // The first row fails in the load, the other two in the scan. A failed load empties List1, so
    // its tooltip falls to " 0"; a failed scan leaves the loaded row and its " 1". The label keeps
    // 12 from an earlier scan, or shows 0 if no draw was ever read.
    QTest::addColumn<int>("gameSize");
    QTest::addColumn<QByteArray>("keyFile");    // written as dkulcs10.txt; empty: none
    QTest::addColumn<bool>("historyAtStart");   // KENO.OLD there for a first scan
    QTest::addColumn<QString>("missing");       // the file the box names
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("label");         // after the failing step

    const QByteArray ten = "01 02 03 04 05 06 07 08 09 10\r\n";
    QTest::newRow("key file of the chosen size") << 9 << ten << true << "dkulcs9.txt" << " 0" << "12";
    QTest::newRow("history removed after a scan") << 10 << ten << true << "KENO.OLD" << " 1" << "12";
    QTest::newRow("history never there") << 10 << ten << false << "KENO.OLD" << " 1" << "0";
}

void Window::missingFiles()
{
    QFETCH(int, gameSize);
    QFETCH(QByteArray, keyFile);
    QFETCH(bool, historyAtStart);
    QFETCH(QString, missing);
    QFETCH(QString, tooltip);
    QFETCH(QString, label);

    AppFolder folder;
    folder.write("dkulcs10.txt", keyFile);
    if (historyAtStart)
        folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    clickRow(List1(w), 0);
    if (historyAtStart) {
        click(SSCommand1(w));
        QFile::remove(folder.file("KENO.OLD"));
    }
    chooseSize(w, gameSize);

    BoxCatcher boxes;
    boxes.onBox = [&] { QCOMPARE(QApplication::overrideCursor(), nullptr); };
    if (missing == "KENO.OLD")
        click(SSCommand1(w));
    else
        click(Command3D2(w));
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    // The reason follows on a second line.
    QCOMPARE(boxes.seen[0].text, "Nem olvasható file: " + QDir::toNativeSeparators(folder.file(missing)) + " !\nnincs ilyen file\n"
                                     "Nézze meg, hogy a file ott van-e, ahol a program keresi, és elérhető-e a meghajtója; a dkulcs file-t a Kulcs… gomb elkészíti, a KENO.OLD-ot a Frissítés.");
    QCOMPARE(List4(w)->model()->rowCount(), 0);
    QCOMPARE(List1(w)->toolTip(), tooltip);
    QCOMPARE(Label1(w)->text(), label);
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // With the file in place the same step works.
    folder.write("KENO.OLD", history);
    chooseSize(w, 10);
    scanned(w);
    QCOMPARE(rowsOf(List4(w)), (QStringList{"    1  1", "    9  8", "*  2   3"}));
}

// A scan without a selected row is refused with a box. The results stay empty, while the label and
// the draw number keep the value of the last successful scan.
void Window::scanNeedsSelection()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    scanned(w);
    const QStringList before = rowsOf(List4(w));
    QCOMPARE(Label1(w)->text(), QString("12"));

    click(Command3D2(w)); // the load drops the selection
    {
        // The catcher has to exist before the click, because the box opens and is dealt with
        // inside it; the results are read straight afterwards.
        BoxCatcher boxes;
        click(SSCommand1(w));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, QString("Nincs listasor kijelölve !"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
    }
    QCOMPARE(List4(w)->model()->rowCount(), 0);
    QCOMPARE(Label1(w)->text(), QString("12"));
    QCOMPARE(w.drawNumber(), 12);
    // Confirms that the first scan did list rows, so the empty List4 above is a change and not the
    // state it started in.
    QVERIFY(!before.isEmpty());
}

void Window::scanListsHitsInFileOrder()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n61 62 63 64 65 66 67 68 69 70\r\n");
    // Descending draw numbers: rows stand in the order found, not sorted.
    folder.write("KENO.OLD",
                 "  30 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n"
                 "  20 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n"
                 "  25 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n");
    hatos w(folder.path());
    scanned(w);
    // A hit row shows the draw number and its distance from the previous hit, counting from 0 for
    // the first: 30 - 0 = 30, 20 - 30 = -10, 25 - 20 = 5. The closing row, marked with *, has the
    // number of hits and the distance from the last hit to the last draw read, here 25 - 25 = 0.
    // The label shows the last draw read, not the highest.
    QCOMPARE(rowsOf(List4(w)), (QStringList{"   30  30", "   20 -10", "   25  5", "*  3   0"}));
    QCOMPARE(Label1(w)->text(), QString("25"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The selection and the list are left as they were; a second scan gives the same rows.
    QCOMPARE(List1(w)->selectionModel()->selectedIndexes().size(), 1);
    click(SSCommand1(w));
    QCOMPARE(rowsOf(List4(w)), (QStringList{"   30  30", "   20 -10", "   25  5", "*  3   0"}));

    clickRow(List1(w), 1);
    click(SSCommand1(w));
    // No draw contains the second key row, so the distance is counted from 0: 25 - 0 = 25.
    QCOMPARE(rowsOf(List4(w)), QStringList{"*  0   25"});
}

// The draw number belongs to the window and not to one scan: it changes when a draw is read and
// otherwise stays. The history file is rewritten between the clicks, which also shows that a scan
// reads it afresh.
void Window::drawNumberSurvivesLoadAndScans()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    scanned(w);
    QCOMPARE(rowsOf(List4(w)), (QStringList{"    1  1", "    9  8", "*  2   3"}));
    QCOMPARE(Label1(w)->text(), QString("12"));

    click(Command3D2(w));
    QCOMPARE(List4(w)->model()->rowCount(), 0); // a load clears the results
    QCOMPARE(Label1(w)->text(), QString("12")); // but not the label

    // A history of one damaged record: no draw is read, so the kept number stands.
    folder.write("KENO.OLD", "xxxx 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n");
    clickRow(List1(w), 0);
    click(SSCommand1(w));
    // No hits, and the kept number 12 less 0 gives the distance 12. The empty file below must give
    // the same row.
    QCOMPARE(rowsOf(List4(w)), QStringList{"*  0   12"});
    QCOMPARE(Label1(w)->text(), QString("12"));

    folder.write("KENO.OLD", QByteArray());
    click(SSCommand1(w));
    QCOMPARE(rowsOf(List4(w)), QStringList{"*  0   12"});
    QCOMPARE(w.drawNumber(), 12);
}

// The size is taken when the scan runs, not when the keys were loaded. At size 9 the ten-number
// row also hits draw 3, which has nine of its numbers, so the distances become 1, 2 and 6, and the
// tail is 12 - 9 = 3.
void Window::sizeChangedWithoutReload()
{
    AppFolder folder;
    // Nine numbers of the row are in draw 3, the tenth is not.
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    chooseSize(w, 9);
    clickRow(List1(w), 0);
    click(SSCommand1(w));
    QCOMPARE(rowsOf(List4(w)), (QStringList{"    1  1", "    3  2", "    9  6", "*  3   3"}));
}

// Shows that the button ends a running event loop with code 0, as a normal end of the program
// does, and that the window is hidden afterwards.
void Window::exitEndsProgram()
{
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QEventLoop loop;
    bool ended = false;
    // A zero timer puts the click off until loop.exec() is running; clicked earlier, there would
    // be no loop to end.
    QTimer::singleShot(0, &w, [&] { click(Command3D5(w)); });
    // Guards against hanging: if nothing ends the loop within five seconds, it ends with 1 and the
    // test fails. The loop is the timer's context, so the timer is dropped with it and cannot fire
    // on a destroyed loop.
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    ended = loop.exec() == 0;
    QVERIFY(ended);
    QVERIFY(!w.isVisible());
}

// The title bar's close button ends the program as "Kilép" does.
void Window::closeEndsProgram()
{
    // Once the program was told to end, no event loop of the process runs again; so this one gets
    // a run of its own (ctest's test_window_close).
    if (!QCoreApplication::arguments().contains("closeEndsProgram"))
        QSKIP("runs alone: test_window closeEndsProgram");
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    click(Command3D2(w));
    click(Command3D6(w));
    // The null check comes first because the overview may not exist yet while QTRY_VERIFY keeps
    // asking.
    QTRY_VERIFY(w.findChild<QWidget *>("osszesito") && w.findChild<QWidget *>("osszesito")->isVisible());
    QEventLoop loop;
    // The overview is open at this moment. Qt by default ends a program when its last visible
    // window closes, so an overview left on screen would keep the loop running into the
    // five-second guard.
    QTimer::singleShot(0, &w, [&] { QVERIFY(w.close()); });
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(!w.isVisible());
    // The overview must be hidden but still exist as a child of the window, since the pointer
    // found here is used without a check.
    QVERIFY(!w.findChild<QWidget *>("osszesito")->isVisible()); // the overview goes with it
}

// Scans the example files, saves a picture of the form and checks its colours on that same
// picture. The two KENO_ names are string literals defined by the build, joined to the file names
// at compile time.
void Window::screenshot()
{
    AppFolder folder;
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/dkulcs10.txt"), folder.file("dkulcs10.txt"));
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/KENO.OLD"), folder.file("KENO.OLD"));
    hatos w(folder.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    click(Command3D2(w));
    QVERIFY(List1(w)->model()->rowCount() > 0);
    // Row 3 is the fourth, so the example key file needs at least four rows, and the one in that
    // place after sorting must hit at least once: List4 has to show a hit besides the closing row.
    clickRow(List1(w), 3);
    click(SSCommand1(w));
    QVERIFY(List4(w)->model()->rowCount() >= 2);
    QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
    const QString file = QStringLiteral(KENO_SCREENSHOTS "/hatos.png");
    const QImage shot = w.grab().toImage();
    // Saved before the colour checks, so the picture is there to look at when one of them fails.
    QVERIFY(shot.save(file));

    // The colours as drawn: the form and the label grey, the option buttons grey behind blue captions.
    const QColor grey(224, 224, 224);
    // Bare form: Command3D6 covers the pixel rows 165 to 188 and Command3D5 starts at 220, so row
    // 190 lies between them.
    QCOMPARE(shot.pixelColor(430, 190), grey); // between "Életút" and "Kilép"
    QCOMPARE(shot.pixelColor(Label1(w)->geometry().bottomLeft() + QPoint(1, -1)), grey);
    for (QRadioButton *option : Option1(w)) {
        const QRect r = option->geometry();
        int blue = 0, other = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // Starts at the middle of the button to skip the round indicator on the left, which
            // has colours of its own.
            for (int x = r.left() + r.width() / 2; x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c == QColor(0, 0, 255))
                    ++blue;
                else if (c.red() != c.blue() && c.blue() > c.red())
                    ; // the caption's anti-aliased edge
                else if (c != grey)
                    ++other;
            }
        }
        QVERIFY2(blue > 0, qPrintable(option->text()));
        QVERIFY2(other == 0, qPrintable(QString("%1: %2 pixels neither grey nor blue").arg(option->text()).arg(other)));
    }
}

// The list with the keyboard focus wears a frame, so the user can see where L will save.
void Window::focusIsVisible()
{
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    // A widget has the keyboard focus only in the active window, so the test waits for activation
    // before it moves the focus.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Samples the form one pixel above the middle of a list's top edge, where the frame is drawn.
    // Both lists start at the same height on the same grey, so one unfocused value serves for
    // both.
    auto edge = [&](QAbstractItemView *list) {
        const QImage shot = w.grab().toImage();
        const QRect r = list->geometry();
        return shot.pixelColor(r.center().x(), r.top() - 1).lightness();
    };
    const int plain4 = edge(List4(w));
    List4(w)->setFocus();
    QTRY_VERIFY(List4(w)->hasFocus());
    QVERIFY2(edge(List4(w)) < plain4 - 60, "no frame around the focused List4");
    List1(w)->setFocus();
    QTRY_VERIFY(List1(w)->hasFocus());
    QVERIFY(edge(List1(w)) < plain4 - 60);
    // The frame must also go away: with the focus on List1, the pixel above List4 is back to its
    // plain value.
    QCOMPARE(edge(List4(w)), plain4);
}

// The lists lay out only the rows in sight; drawn, they must be a plain list view's pixels, in
// the same window, through the same steps.
void Window::listLooksLikeAListView()
{
    RowListModel model;
    keno::RowBuffer rows;
    // Numbers from 1000 to 3093, all of four digits, so the rows differ in text but hardly in
    // width. With 300 rows the list has to scroll, and the é in UTF-8 shows that decoding works in
    // the drawn text.
    for (int i = 0; i < 300; ++i)
        rows.append(QByteArray::number(1000 + i * 7).toStdString() + " 02 03 04 05 06 07 08 09 10 k\xC3\xA9sz");
    model.setRows(std::move(rows));

    // Takes one view through a fixed series of steps, adding a picture and the current row after
    // each. The view is deleted at the end, so the caller's pointer is dead afterwards; the model
    // is shared and outlives both views. Font and size are those set here for both, 246 by 238
    // pixels as List1 has on the form.
    auto pictures = [&](QAbstractItemView *view, QList<int> &currents) {
        QWidget form;
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSizeF(8.25);
        font.setBold(true);
        form.setFont(font);
        view->setParent(&form);
        view->setModel(&model);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setGeometry(10, 10, 246, 238);
        form.resize(270, 260);
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            qWarning("window not active");
        QList<QImage> shots;
        auto shoot = [&] {
            // Pending layout and scroll work is done first, so that the picture shows the finished
            // state.
            QCoreApplication::processEvents();
            shots << view->grab().toImage();
            currents << view->currentIndex().row();
        };
        shoot(); // focused, the first row current
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model.index(3, 0)).center());
        shoot();
        // Scrolling moves the view but not the current row, which is still 3. Page Down therefore
        // starts from row 3 and has to bring the view back from row 120.
        view->scrollTo(model.index(120, 0));
        shoot();
        QTest::keyClick(view, Qt::Key_PageDown);
        QTest::keyClick(view, Qt::Key_Down);
        shoot();
        QTest::keyClick(view, Qt::Key_End);
        shoot();
        view->clearFocus();
        shoot();
        delete view;
        return shots;
    };
    QList<int> plainCurrents, ourCurrents;
    auto *plain = new QListView;
    plain->setUniformItemSizes(true);
    const QList<QImage> expected = pictures(plain, plainCurrents);
    const QList<QImage> got = pictures(new RowListView, ourCurrents);
    // Compared before the pictures: if keyboard or mouse handling differs, this says so more
    // plainly than a differing image.
    QCOMPARE(ourCurrents, plainCurrents);
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i]) {
            expected[i].save(QString("/tmp/plain-%1.png").arg(i));
            got[i].save(QString("/tmp/ours-%1.png").arg(i));
        }
        QVERIFY2(got[i] == expected[i], qPrintable(QString("picture %1 differs").arg(i)));
    }
}

// The rows of a key file from a Windows machine are drawn as its code page says: every high byte
// against the system's own decoder, where the Qt build has one.
void Window::windows1250Table()
{
    // One decoder serves the whole loop, since in this code page a byte is a complete character
    // and leaves nothing over for the next call.
    QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        QSKIP("this Qt build has no Windows-1250 decoder");
    // The five bytes Windows leaves unassigned map to their C1 codes here; decoders differ on them.
    const QList<int> unassigned = {0x81, 0x83, 0x88, 0x90, 0x98};
    // An int counter is needed: an unsigned char could never reach 0x100 and the loop would not
    // end. The five skipped bytes leave 123 of the 128 high ones to compare.
    for (int b = 0x80; b < 0x100; ++b) {
        if (unassigned.contains(b))
            continue;
        const char byte = static_cast<char>(b);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        QCOMPARE(decoded.size(), 1);
        QVERIFY2(decoded.at(0).unicode() == keno::windows1250ToUnicode(static_cast<unsigned char>(b)),
                 qPrintable(QString::number(b, 16)));
    }
}

void Window::sampleCopiedOnlyWithoutData_data()
{
    QTest::addColumn<QString>("own");      // a data file of the user's, or none
    QTest::addColumn<bool>("copied");
    QTest::newRow("no data files") << QString() << true;
    QTest::newRow("a history of the user's") << "KENO.OLD" << false;
    // One data file is enough to hold back the whole sample, the other files included, and its
    // name is matched without regard to case even where the file system tells cases apart.
    QTest::newRow("a key file in another case") << "DKULCS8.TXT" << false;
}

// The sample of minta/ is copied beside the program at its start while none of the data files is
// there, whatever the case of their names; a file of the user's is never replaced.
void Window::sampleCopiedOnlyWithoutData()
{
    QFETCH(QString, own);
    QFETCH(bool, copied);
    AppFolder folder;
    QDir(folder.path()).mkdir("minta");
    // The content of each sample file includes its own name, so a copy under the wrong name would
    // be noticed.
    for (const char *name : {"KENO.OLD", "dkulcs10.txt", "dkulcs9.txt", "dkulcs8.txt", "keno.csv"})
        folder.write(QString("minta/") + name, QByteArray("sample ") + name);
    if (!own.isEmpty())
        folder.write(own, "the user's");
    {
        // Building the window is enough to trigger the copy; it is never shown, and it is gone
        // before the folder is read.
        hatos w(folder.path());
    }
    QStringList want = {"minta"};
    if (!own.isEmpty())
        want << own;
    if (copied)
        want << "KENO.OLD" << "dkulcs10.txt" << "dkulcs9.txt" << "dkulcs8.txt" << "keno.csv";
    // Both lists are sorted because the order of a folder listing is not fixed; the test is about
    // which names are there.
    want.sort();
    QStringList got = folder.entries();
    got.sort();
    QCOMPARE(got, want);
    if (copied)
        QCOMPARE(folder.read("dkulcs9.txt"), QByteArray("sample dkulcs9.txt"));
    else
        QCOMPARE(folder.read(own), QByteArray("the user's"));
}

void Window::sampleMarked_data()
{
    QTest::addColumn<QByteArray>("history"); // KENO.OLD beside the program; empty: the copied sample
    QTest::addColumn<bool>("minta");         // whether the sample folder is there
    QTest::addColumn<bool>("marked");
    const QByteArray sample = QByteArray(sampleHistory);
    QByteArray other = sample;
    // The text ends in 50\r\n, so the third byte from the end is the 0. Writing to other detaches
    // it from the shared data and leaves sample unchanged.
    other[other.size() - 3] = '1'; // the last draw's last number: 51 for 50
    QTest::newRow("the copied sample") << QByteArray() << true << true;
    // The mark depends on the history beginning with the sample, not on being equal to it: with
    // draws added after it, it is still the sample's. A single changed digit or a shorter file
    // makes it the player's own.
    QTest::newRow("the sample brought on by Frissítés") << sample + "   3 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60\r\n" << true << true;
    QTest::newRow("a history of the player's, as long") << other << true << false;
    QTest::newRow("a history of the player's, shorter") << sample.left(sample.indexOf('\n') + 1) << true << false;
    QTest::newRow("no sample folder") << sample << false << false;
}

// While KENO.OLD is the sample's, Label1 says so after the draw number, and its tooltip tells
// where the player's own files belong; the mark fits into the label.
void Window::sampleMarked()
{
    QFETCH(QByteArray, history);
    QFETCH(bool, minta);
    QFETCH(bool, marked);
    AppFolder folder;
    if (minta) {
        QDir(folder.path()).mkdir("minta");
        folder.write("minta/KENO.OLD", sampleHistory);
        folder.write("minta/dkulcs10.txt", sampleKeys);
    }
    // With an own history in the folder nothing is copied from the sample, so the key file has to
    // be written here too. Without one, the window brings both files itself.
    if (!history.isEmpty()) {
        folder.write("dkulcs10.txt", sampleKeys);
        folder.write("KENO.OLD", history);
    }
    hatos w(folder.path());
    w.show();
    // Taken before the scan, because showing the mark may widen the label.
    const QRect formPlace = Label1(w)->geometry();
    scanned(w);
    const QString number = QString::number(w.drawNumber());
    // The expected text is built from the window's own number, so this makes sure that a draw was
    // really read.
    QVERIFY(w.drawNumber() > 0);
    if (marked) {
        QCOMPARE(Label1(w)->text(), number + " (minta)");
        QVERIFY(Label1(w)->toolTip().contains(QDir::toNativeSeparators(folder.path())));
        QVERIFY(Label1(w)->toolTip().contains("KITALÁLT"));
        QVERIFY(Label1(w)->fontMetrics().horizontalAdvance(Label1(w)->text()) <= Label1(w)->contentsRect().width());
        QVERIFY(Label1(w)->geometry().left() > List4(w)->geometry().right());
        QVERIFY(Label1(w)->geometry().right() < w.width());
        // The label grows around its old centre. Integer coordinates can shift that centre by a
        // pixel when the width changes by an odd amount, hence the tolerance of 1.
        QVERIFY(std::abs(Label1(w)->geometry().center().x() - formPlace.center().x()) <= 1);
    } else {
        QCOMPARE(Label1(w)->text(), number);
        QCOMPARE(Label1(w)->toolTip(), QString());
        QCOMPARE(Label1(w)->geometry(), formPlace);
    }
}

QTEST_MAIN(Window)
// The program's own buttons answer Alt and their underlined letter and say in a tooltip what they
// do; the original three keep their captions, with neither. The data folder's tooltip shows on the
// window's background and on Label1, not on every control.
void Window::keysAndTooltips()
{
    AppFolder folder;
    hatos w(folder.path());
    w.setToolTip("Az adatok mappája: " + QDir::toNativeSeparators(folder.path())); // as main.cpp does
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (QPushButton *original : {Command3D2(w), SSCommand1(w), Command3D5(w)}) {
        QVERIFY(!original->text().contains('&'));
        QVERIFY(original->shortcut().isEmpty());
        QCOMPARE(original->toolTip(), QString());
    }
    QPushButton *update = control<QPushButton>(w, "Command3D7");
    QCOMPARE(update->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F));
    QCOMPARE(Command3D6(w)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    QVERIFY(update->toolTip().contains("keno.csv"));
    QVERIFY(Command3D6(w)->toolTip().contains("Alt+S"));
    QPushButton *kulcs = control<QPushButton>(w, "Command3D8");
    QCOMPARE(kulcs->shortcut(), QKeySequence(Qt::ALT | Qt::Key_K));
    QVERIFY(kulcs->toolTip().contains("Alt+K"));
    {
        // Alt+S is Összesítő: with nothing loaded, its box.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        BoxCatcher boxes;
        QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, QString("Nincs betöltött kombináció !"));
    }

    const auto tipAt = [&](QWidget *widget, QPoint at) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);
        return QToolTip::text();
    };
    const QString folderTip = w.toolTip();
    QCOMPARE(tipAt(Command3D2(w), QPoint(5, 5)), QString());
    QCOMPARE(tipAt(Command3D5(w), QPoint(5, 5)), QString());
    QCOMPARE(tipAt(Option1(w)[1], QPoint(3, 3)), QString());
    QCOMPARE(tipAt(update, QPoint(5, 5)), update->toolTip());
    QCOMPARE(tipAt(Label1(w), QPoint(3, 3)), folderTip);
    // The background: below the buttons, right of the lists.
    const QPoint background(Command3D2(w)->geometry().left() - 4, Command3D5(w)->geometry().top() - 4);
    QVERIFY(!w.childAt(background));
    QCOMPARE(tipAt(&w, background), folderTip);
    QToolTip::hideText();
}

#include "test_window.moc"
