// The window: its start-up state, the key-file load and the scan, driven through the real widgets.

#include "support.h"
#include "windowdriver.h"

#include "textio/messages.h"

#include <QEventLoop>
#include <QScrollBar>

namespace {

const QByteArray history =
    "   1 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n"
    "   2 11 12 13 14 15 16 17 18 19 20 31 32 33 34 35 36 37 38 39 40\r\n"
    "   3 01 02 03 04 05 06 07 08 09 11 41 42 43 44 45 46 47 48 49 50\r\n"
    "   9 01 02 03 04 05 06 07 08 09 10 51 52 53 54 55 56 57 58 59 60\r\n"
    "  12 61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80\r\n";

} // namespace

class Window : public QObject {
    Q_OBJECT
private slots:
    void initialState();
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
    void missingKeyFile();
    void scanNeedsSelection();
    void scanListsHitsInFileOrder();
    void drawNumberSurvivesLoadAndScans();
    void sizeChangedWithoutReload();
    void missingHistory();
    void exitEndsProgram();
    void screenshot();
};

void Window::initialState()
{
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    QCOMPARE(w.windowTitle(), QString::fromUtf8(" Legtöbbet húzott szám 10-, 9-s, 8-s")
                                  + QString(28, ' ') + "Korvanex/2012");
    QVERIFY(w.Option1[0]->isChecked());
    QVERIFY(!w.Option1[1]->isChecked() && !w.Option1[2]->isChecked());
    QCOMPARE(w.gameSize(), 10);
    QCOMPARE(w.List1->model()->rowCount(), 0);
    QCOMPARE(w.List4->model()->rowCount(), 0);
    QCOMPARE(w.Label1->text(), QString());
    QCOMPARE(w.DrawNumber, 0);
    QCOMPARE(w.List1->toolTip(), QString());
    QCOMPARE(w.List4->toolTip(), QString(" Click a listára, majd  L  vagy  l  megnyomására ment.  "));
    QCOMPARE(w.Command3D2->text(), QString("Betölt"));
    QCOMPARE(w.SSCommand1->text(), QString("Életút"));
    QCOMPARE(w.Command3D5->text(), QString("Kilép"));
    QCOMPARE(w.Option1[0]->text(), QString("10"));
    QCOMPARE(w.Option1[1]->text(), QString("9"));
    QCOMPARE(w.Option1[2]->text(), QString("8"));
    QCOMPARE(w.List1->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(w.List4->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(w.Label1->alignment(), Qt::AlignCenter);

    QVERIFY(w.font().bold());
    QCOMPARE(w.font().pointSizeF(), 8.25);
    QCOMPARE(w.List1->font(), w.font());
    QCOMPARE(w.palette().color(QPalette::Window), QColor(224, 224, 224));
    QCOMPARE(w.Label1->palette().color(QPalette::Window), QColor(224, 224, 224));
    for (QRadioButton *option : w.Option1) {
        QCOMPARE(option->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(option->palette().color(QPalette::Window), QColor(224, 224, 224));
    }
    QVERIFY(!w.windowIcon().isNull());
    QVERIFY(w.windowIcon().availableSizes().contains(QSize(32, 32)));
}

void Window::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("List1") << "List1" << QRect(15, 9, 246, 238);
    QTest::newRow("List4") << "List4" << QRect(277, 9, 128, 238);
    QTest::newRow("Label1") << "Label1" << QRect(446, 11, 66, 17);
    QTest::newRow("Option1 0") << "Option1_0" << QRect(414, 68, 37, 17);
    QTest::newRow("Option1 1") << "Option1_1" << QRect(459, 68, 37, 17);
    QTest::newRow("Option1 2") << "Option1_2" << QRect(504, 68, 37, 17);
    QTest::newRow("Command3D2") << "Command3D2" << QRect(424, 93, 105, 24);
    QTest::newRow("SSCommand1") << "SSCommand1" << QRect(424, 129, 105, 24);
    QTest::newRow("Command3D5") << "Command3D5" << QRect(424, 220, 105, 24);
}

void Window::geometry()
{
    QFETCH(QString, name);
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    QCOMPARE(w.size(), QSize(545, 256));
    QCOMPARE(w.minimumSize(), QSize(545, 256));
    QCOMPARE(w.maximumSize(), QSize(545, 256));
    auto *control = w.findChild<QWidget *>(name);
    QVERIFY(control);
    QFETCH(QRect, rect);
    QCOMPARE(control->geometry(), rect);
}

void Window::optionGroup()
{
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    for (int size : {9, 8, 10, 8, 9}) {
        chooseSize(w, size);
        QCOMPARE(w.gameSize(), size);
        int checked = 0;
        for (QRadioButton *option : w.Option1)
            checked += option->isChecked();
        QCOMPARE(checked, 1);
        QVERIFY(w.Option1[static_cast<std::size_t>(10 - size)]->isChecked());
    }
    // Element 0 is the leftmost although it is "10".
    QVERIFY(w.Option1[0]->x() < w.Option1[1]->x() && w.Option1[1]->x() < w.Option1[2]->x());
}

void Window::loadSortsRows()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "21 22 23\r\n01 02 03\r\n11 12 13\r\n01 02\r\n");
    hatos w(folder.path());
    w.show();
    click(w.Command3D2);
    QCOMPARE(rowsOf(w.List1), (QStringList{"01 02", "01 02 03", "11 12 13", "21 22 23"}));
    QCOMPARE(w.List1->toolTip(), QString(" 4"));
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
    for (int s : {10, 9, 8})
        folder.write(QString("dkulcs%1.txt").arg(s), QString("file %1\r\n").arg(s).toLatin1());
    hatos w(folder.path());
    w.show();
    chooseSize(w, size);
    click(w.Command3D2);
    QCOMPARE(rowsOf(w.List1), QStringList{QString("file %1").arg(size)});
    QCOMPARE(w.List1->toolTip(), QString(" 1"));
}

void Window::reloadReplaces()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02\r\n03 04\r\n");
    folder.write("dkulcs9.txt", "05 06\r\n");
    hatos w(folder.path());
    w.show();
    click(w.Command3D2);
    clickRow(w.List1, 1);
    click(w.Command3D2);
    QCOMPARE(rowsOf(w.List1), (QStringList{"01 02", "03 04"}));
    QCOMPARE(w.List1->toolTip(), QString(" 2"));
    QVERIFY(w.List1->selectionModel()->selectedIndexes().isEmpty());
    chooseSize(w, 9);
    click(w.Command3D2);
    QCOMPARE(rowsOf(w.List1), QStringList{"05 06"});
    QCOMPARE(w.List1->toolTip(), QString(" 1"));
}

void Window::commaAndEmptyLine()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "11 12\r\n\r\n01 02,03 04\n09 10");
    hatos w(folder.path());
    w.show();
    click(w.Command3D2);
    QCOMPARE(rowsOf(w.List1), (QStringList{"", "01 02", "03 04", "09 10", "11 12"}));
    QCOMPARE(w.List1->toolTip(), QString(" 5"));
}

void Window::nonAsciiRows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("UTF-8") << QByteArray("01 02 kedvenc \xC5\x91\xC5\xB1\r\n") << QStringList{"01 02 kedvenc őű"};
    QTest::newRow("Windows-1250") << QByteArray("01 02 kedvenc \xF5\xFB\r\n02 \xE9\r\n")
                                  << QStringList{"01 02 kedvenc őű", "02 é"};
}

void Window::nonAsciiRows()
{
    AppFolder folder;
    QFETCH(QByteArray, bytes);
    folder.write("dkulcs10.txt", bytes);
    hatos w(folder.path());
    w.show();
    click(w.Command3D2);
    QFETCH(QStringList, rows);
    QCOMPARE(rowsOf(w.List1), rows);
}

void Window::missingKeyFile()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02\r\n");
    hatos w(folder.path());
    w.show();
    chooseSize(w, 9);
    BoxCatcher boxes;
    click(w.Command3D2);
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].text,
             "Nem olvasható file: " + QDir::toNativeSeparators(folder.file("dkulcs9.txt")) + " !");
    QCOMPARE(w.List1->model()->rowCount(), 0);
    QCOMPARE(w.List1->toolTip(), QString(" 0"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The next load works.
    chooseSize(w, 10);
    click(w.Command3D2);
    QCOMPARE(rowsOf(w.List1), QStringList{"01 02"});
}

void Window::scanNeedsSelection()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    click(w.Command3D2);
    clickRow(w.List1, 0);
    click(w.SSCommand1);
    const QStringList before = rowsOf(w.List4);
    QCOMPARE(w.Label1->text(), QString("12"));

    click(w.Command3D2); // the load drops the selection
    {
        BoxCatcher boxes;
        click(w.SSCommand1);
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, QString("Nincs listasor kijelölve !"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
    }
    QCOMPARE(w.List4->model()->rowCount(), 0);
    QCOMPARE(w.Label1->text(), QString("12"));
    QCOMPARE(w.DrawNumber, 12);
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
    w.show();
    click(w.Command3D2);
    clickRow(w.List1, 0);
    click(w.SSCommand1);
    QCOMPARE(rowsOf(w.List4), (QStringList{"   30  30", "   20 -10", "   25  5", "*  3   0"}));
    QCOMPARE(w.Label1->text(), QString("25"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The selection and the list are left as they were; a second scan gives the same rows.
    QCOMPARE(w.List1->selectionModel()->selectedIndexes().size(), 1);
    click(w.SSCommand1);
    QCOMPARE(rowsOf(w.List4), (QStringList{"   30  30", "   20 -10", "   25  5", "*  3   0"}));

    clickRow(w.List1, 1);
    click(w.SSCommand1);
    QCOMPARE(rowsOf(w.List4), QStringList{"*  0   25"});
}

void Window::drawNumberSurvivesLoadAndScans()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    click(w.Command3D2);
    clickRow(w.List1, 0);
    click(w.SSCommand1);
    QCOMPARE(rowsOf(w.List4), (QStringList{"    1  1", "    9  8", "*  2   3"}));
    QCOMPARE(w.Label1->text(), QString("12"));

    click(w.Command3D2);
    QCOMPARE(w.List4->model()->rowCount(), 0); // a load clears the results
    QCOMPARE(w.Label1->text(), QString("12")); // but not the label

    // A history of one damaged record: no draw is read, so the kept number stands.
    folder.write("KENO.OLD", "xxxx 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n");
    clickRow(w.List1, 0);
    click(w.SSCommand1);
    QCOMPARE(rowsOf(w.List4), QStringList{"*  0   12"});
    QCOMPARE(w.Label1->text(), QString("12"));

    folder.write("KENO.OLD", QByteArray());
    click(w.SSCommand1);
    QCOMPARE(rowsOf(w.List4), QStringList{"*  0   12"});
    QCOMPARE(w.DrawNumber, 12);
}

void Window::sizeChangedWithoutReload()
{
    AppFolder folder;
    // Nine numbers of the row are in draw 3, the tenth is not.
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    click(w.Command3D2);
    chooseSize(w, 9);
    clickRow(w.List1, 0);
    click(w.SSCommand1);
    QCOMPARE(rowsOf(w.List4), (QStringList{"    1  1", "    3  2", "    9  6", "*  3   3"}));
}

void Window::missingHistory()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n");
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    click(w.Command3D2);
    clickRow(w.List1, 0);
    click(w.SSCommand1);
    QVERIFY(QFile::remove(folder.file("KENO.OLD")));
    BoxCatcher boxes;
    boxes.onBox = [&] { QCOMPARE(w.Label1->text(), QString("12")); };
    click(w.SSCommand1);
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].text,
             "Nem olvasható file: " + QDir::toNativeSeparators(folder.file("KENO.OLD")) + " !");
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
    QCOMPARE(w.List4->model()->rowCount(), 0);
    QCOMPARE(w.Label1->text(), QString("12"));
    QCOMPARE(w.DrawNumber, 12);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void Window::exitEndsProgram()
{
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QEventLoop loop;
    bool ended = false;
    QTimer::singleShot(0, &w, [&] { click(w.Command3D5); });
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    ended = loop.exec() == 0;
    QVERIFY(ended);
    QVERIFY(!w.isVisible());
}

void Window::screenshot()
{
    AppFolder folder;
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/dkulcs10.txt"), folder.file("dkulcs10.txt"));
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/KENO.OLD"), folder.file("KENO.OLD"));
    hatos w(folder.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    click(w.Command3D2);
    QVERIFY(w.List1->model()->rowCount() > 0);
    clickRow(w.List1, 3);
    click(w.SSCommand1);
    QVERIFY(w.List4->model()->rowCount() >= 2);
    QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
    const QString file = QStringLiteral(KENO_SCREENSHOTS "/hatos.png");
    QVERIFY(w.grab().save(file));
    QVERIFY(QFileInfo(file).size() > 0);
}

QTEST_MAIN(Window)
#include "test_window.moc"
