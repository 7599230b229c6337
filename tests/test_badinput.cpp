// Hostile files, through the real window: each ends in rows that follow the rules or in a clear
// message box, and the program works normally afterwards.

#include "app/platform.h"
#include "app/qtconvert.h"
#include "records.h"
#include "support.h"
#include "windowdriver.h"

#include <QFontDatabase>
#include <QRandomGenerator>
#include <QTableView>
#include <QToolTip>

#include <cstdio>
#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#endif

namespace {

// Holds every number of tenRow, so a record made from it is a hit for that row.
const QList<int> oneToTwenty = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
// Holds nine of tenRow's numbers but not 10, so a record made from it is a near miss: it moves the
// last draw number on without adding a result row.
const QList<int> noTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
const QByteArray tenRow = "01 02 03 04 05 06 07 08 09 10";

// The seed fixes the bytes, so a failing binary case fails again on the next run.
QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

// What a file of the fixture is: bytes, a folder of that name, or nothing.
enum class Kind { Bytes, Folder, Missing };

// Missing falls through both branches and leaves the name free; bytes is used for Kind::Bytes
// alone.
void place(const AppFolder &folder, const QString &name, Kind kind, const QByteArray &bytes)
{
    if (kind == Kind::Bytes)
        folder.write(name, bytes);
    else if (kind == Kind::Folder)
        QDir(folder.path()).mkdir(name);
}

// Compares the model's raw row bytes, not the shown strings, which are limited in length; rows
// only supplies the count. Equal neighbours pass, so duplicate rows are fine.
bool isSorted(const QStringList &rows, const QAbstractItemView *list)
{
    const RowListModel *model = rowModel(list);
    for (int i = 1; i < rows.size(); ++i)
        if (model->rowBytes(i - 1) > model->rowBytes(i))
            return false;
    return true;
}

} // namespace

// Lets Kind travel through the QVariant behind addColumn and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class BadInput : public QObject {
    Q_OBJECT
private slots:
    void memoryThereIs();
    void files_data();
    void files();
    void keyFileRemovedAfterLoad();
    void namesInOtherCase_data();
    void namesInOtherCase();
    void oversizeKeyFile();
    void keyFileBeyondMemory();
    void handTypedRowsMarked();
};

void BadInput::files_data()
{
    QTest::addColumn<int>("gameSize");
    QTest::addColumn<Kind>("keyKind");
    QTest::addColumn<QByteArray>("keyFile");
    QTest::addColumn<Kind>("historyKind");
    QTest::addColumn<QByteArray>("history");
    QTest::addColumn<QString>("tooltip");        // "" when any count will do (binary files)
    QTest::addColumn<QStringList>("results");    // List4 after scanning row 0; "*" = any summary alone
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("boxes");      // texts; %1 is the application folder

    const QByteArray goodHistory = record(1, noTen) + record(2, oneToTwenty);

    QTest::newRow("empty key file") << 10 << Kind::Bytes << QByteArray() << Kind::Bytes << goodHistory
                                    << " 0" << QStringList{} << "" << QStringList{};
    QTest::newRow("empty history") << 10 << Kind::Bytes << tenRow << Kind::Bytes << QByteArray()
                                   << " 1" << QStringList{"*  0   0"} << "0" << QStringList{};
    QTest::newRow("binary key file") << 10 << Kind::Bytes << noise(1 << 16, 1) << Kind::Bytes << goodHistory
                                     << "" << QStringList{"*"} << "2" << QStringList{};
    QTest::newRow("binary history") << 10 << Kind::Bytes << tenRow << Kind::Bytes << noise(1 << 20, 2)
                                    << " 1" << QStringList{"*"} << "" << QStringList{};
    QTest::newRow("NUL bytes inside lines")
        << 10 << Kind::Bytes << (tenRow + QByteArray("\0kedvenc\r\n", 10)) << Kind::Bytes
        << (record(3, oneToTwenty).replace(" 10 ", QByteArray(" 1\0 ", 4)) + record(4, oneToTwenty))
        << " 1" << QStringList{"    4  4", "*  1   0"} << "4" << QStringList{};
    QTest::newRow("20 MB key line without line end")
        << 10 << Kind::Bytes << (tenRow + QByteArray(20 << 20, 'x')) << Kind::Bytes << goodHistory
        << " 1" << QStringList{"    2  2", "*  1   0"} << "2" << QStringList{};
    QTest::newRow("20 MB history line without line end")
        << 10 << Kind::Bytes << tenRow << Kind::Bytes
        << (record(5, noTen) + record(7, oneToTwenty, " 33") + QByteArray(20 << 20, '7'))
        << " 1" << QStringList{"    7  7", "*  1   0"} << "7" << QStringList{};
    QTest::newRow("CR-only line ends")
        << 10 << Kind::Bytes << (tenRow + "\r02 03\r") << Kind::Bytes
        << (record(1, oneToTwenty, "\r") + record(2, noTen, "\r") + record(3, oneToTwenty, "\r"))
        << " 2" << QStringList{"    1  1", "    3  2", "*  2   0"} << "3" << QStringList{};
    // Fixed columns cut longer numbers: "10000 20000" reads 10, 0, 20, 0, then 0 past the end.
    QTest::newRow("five-digit numbers")
        << 8 << Kind::Bytes << QByteArray("10000 20000\r\n") << Kind::Bytes
        << (record(3, {10, 20, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48})
            + record(4, {10, 20}) + "   5 10000 20000\r\n")
        << " 1" << QStringList{"    4  4", "    5  1", "*  2   0"} << "5" << QStringList{};
    // A draw number of five digits moves the fields one column right; one of six digits is read
    // from its first four, with the fields where they stand.
    QTest::newRow("negative and over-long draw numbers")
        << 10 << Kind::Bytes << tenRow << Kind::Bytes
        << (record("-123", oneToTwenty) + record("12345", oneToTwenty) + record("123456", oneToTwenty))
        << " 1" << QStringList{" -123 -123", " 12345  12468", " 1234 -11111", "*  3   0"} << "1234" << QStringList{};
    QTest::newRow("tabs")
        << 10 << Kind::Bytes << QByteArray("01\t02 03 04 05 06 07 08 09 10\r\n") << Kind::Bytes
        << (QByteArray("\t  7\t01") + record(0, oneToTwenty.mid(1)).mid(4))
        << " 1" << QStringList{"    7  7", "*  1   0"} << "7" << QStringList{};
    // Notepad's "UTF-8 with BOM" and "Unicode" (UTF-16) read like their 8-bit twins.
    const QByteArray bom = "\xEF\xBB\xBF";
    QTest::newRow("UTF-8 byte-order marks")
        << 10 << Kind::Bytes << (bom + tenRow + "\r\n") << Kind::Bytes << (bom + record(1, noTen) + record(2, oneToTwenty))
        << " 1" << QStringList{"    2  2", "*  1   0"} << "2" << QStringList{};
    auto utf16 = [](const QByteArray &text, bool little) {
        QByteArray out = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (char c : text)
            out += little ? QByteArray(1, c) + '\0' : QByteArray(1, '\0') + c;
        return out;
    };
    QTest::newRow("UTF-16 little-endian")
        << 10 << Kind::Bytes << utf16(tenRow + "\r\n", true) << Kind::Bytes << utf16(record(1, noTen) + record(2, oneToTwenty), true)
        << " 1" << QStringList{"    2  2", "*  1   0"} << "2" << QStringList{};
    QTest::newRow("UTF-16 big-endian, odd length")
        << 10 << Kind::Bytes << utf16(tenRow, false) << Kind::Bytes << (utf16(record(5, oneToTwenty), false) + '\0')
        << " 1" << QStringList{"    5  5", "*  1   0"} << "5" << QStringList{};
    QTest::newRow("folder in place of the history")
        << 10 << Kind::Bytes << tenRow << Kind::Folder << QByteArray()
        << " 1" << QStringList{} << "0" << QStringList{"Nem olvasható file: %1KENO.OLD !\nez egy mappa, nem file\nEzen a néven egy közönséges file-nak kell állnia: nevezze át vagy tegye el, ami most ott van, aztán próbálja újra."};
    QTest::newRow("folder in place of the key file")
        << 10 << Kind::Folder << QByteArray() << Kind::Bytes << goodHistory
        << " 0" << QStringList{} << "" << QStringList{"Nem olvasható file: %1dkulcs10.txt !\nez egy mappa, nem file\nEzen a néven egy közönséges file-nak kell állnia: nevezze át vagy tegye el, ami most ott van, aztán próbálja újra."};
    QTest::newRow("missing key file and history")
        << 9 << Kind::Missing << QByteArray() << Kind::Missing << QByteArray()
        << " 0" << QStringList{} << "" << QStringList{"Nem olvasható file: %1dkulcs9.txt !\nnincs ilyen file\nNézze meg, hogy a file ott van-e, ahol a program keresi, és elérhető-e a meghajtója; a dkulcs file-t a Kulcs… gomb elkészíti, a KENO.OLD-ot a Frissítés."};
}

// Each case goes through load, scan and box checks, then the same window must handle a good pair
// of files. That second half shows that a failed load leaves nothing behind.
void BadInput::files()
{
    QFETCH(int, gameSize);
    QFETCH(Kind, keyKind);
    QFETCH(QByteArray, keyFile);
    QFETCH(Kind, historyKind);
    QFETCH(QByteArray, history);
    QFETCH(QString, tooltip);
    QFETCH(QStringList, results);
    QFETCH(QString, label);
    QFETCH(QStringList, boxes);

    AppFolder folder;
    const QString keyName = QString("dkulcs%1.txt").arg(gameSize);
    place(folder, keyName, keyKind, keyFile);
    place(folder, "KENO.OLD", historyKind, history);
    hatos w(folder.path());
    w.show();
    chooseSize(w, gameSize);

    QStringList seen;
    {
        // Must exist before the first click, because an open message box would otherwise hold the
        // click and the test would hang.
        BoxCatcher catcher;
        click(Command3D2(w));
        const QStringList rows = rowsOf(List1(w));
        // The tooltip is a blank and the row count; binary files have no fixed count, so there it
        // is checked against the list itself.
        QCOMPARE(List1(w)->toolTip(), tooltip.isEmpty() ? QString(" %1").arg(rows.size()) : tooltip);
        QVERIFY(isSorted(rows, List1(w)));
        for (const QString &row : rows)
            QVERIFY(row.size() <= qtconvert::shownCharacters);
        if (!rows.isEmpty()) {
            clickRow(List1(w), 0);
            click(SSCommand1(w));
            const QStringList got = rowsOf(List4(w));
            if (results == QStringList{"*"}) {
                // For noise only the shape is known: a scan that succeeds ends in a summary row.
                QVERIFY(!got.isEmpty());
                QVERIFY(got.last().startsWith("* "));
            } else {
                QCOMPARE(got, results);
            }
            if (!label.isEmpty())
                QCOMPARE(Label1(w)->text(), label);
        }
        for (const auto &box : catcher.seen) {
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.title, QString("Korvanex/2012"));
            seen << box.text;
        }
    }
    QStringList expectedBoxes;
    for (const QString &text : boxes)
        expectedBoxes << text.arg(QDir::toNativeSeparators(folder.path() + "/"));
    // The whole list is compared in order, so a box too many fails the case just as a missing one
    // does.
    QCOMPARE(seen, expectedBoxes);
    // A wait cursor set during a load or scan must be gone again, on the failure paths too.
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // Good files in their place: everything works as before.
    QDir(folder.file(keyName)).removeRecursively();
    // A name may be a folder or a file by now, so each is removed both ways; the results are
    // ignored because at most one removal applies.
    QDir(folder.file("KENO.OLD")).removeRecursively();
    QFile::remove(folder.file(keyName));
    QFile::remove(folder.file("KENO.OLD"));
    folder.write("dkulcs10.txt", tenRow + "\r\n");
    chooseSize(w, 10);
    folder.write("KENO.OLD", record(1, noTen) + record(2, oneToTwenty) + record(3, noTen));
    BoxCatcher none;
    click(Command3D2(w));
    QCOMPARE(rowsOf(List1(w)), QStringList{QString(tenRow)});
    clickRow(List1(w), 0);
    click(SSCommand1(w));
    // Only draw 2 of the three hits, and one draw follows it, hence 1 and 1 in the summary.
    QCOMPARE(rowsOf(List4(w)), (QStringList{"    2  2", "*  1   1"}));
    QCOMPARE(Label1(w)->text(), QString("3"));
    QCOMPARE(none.seen.size(), std::size_t(0));
}

void BadInput::keyFileRemovedAfterLoad()
{
    AppFolder folder;
    folder.write("dkulcs10.txt", tenRow + "\r\n");
    folder.write("KENO.OLD", record(6, oneToTwenty));
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    // Checked, because with the file still there the scan below would prove nothing.
    QVERIFY(QFile::remove(folder.file("dkulcs10.txt")));
    // The list holds the rows; the scan needs no key file.
    clickRow(List1(w), 0);
    BoxCatcher boxes;
    click(SSCommand1(w));
    QCOMPARE(rowsOf(List4(w)), (QStringList{"    6  6", "*  1   0"}));
    QCOMPARE(boxes.seen.size(), std::size_t(0));
}

void BadInput::namesInOtherCase_data()
{
    QTest::addColumn<QStringList>("files");    // written with the row or the history
    QTest::addColumn<QStringList>("results"); // List4 after a scan; empty: the key file is not found
    QTest::newRow("upper case") << QStringList{"DKULCS10.TXT", "KENO.OLD"} << QStringList{"    2  2", "*  1   0"};
    QTest::newRow("mixed case") << QStringList{"Dkulcs10.Txt", "Keno.old"} << QStringList{"    2  2", "*  1   0"};
    // Neither name is exactly dkulcs10.txt, so there is no ground for choosing between them.
    QTest::newRow("two matches count as missing") << QStringList{"DKULCS10.TXT", "Dkulcs10.txt", "KENO.OLD"} << QStringList{};
}

void BadInput::namesInOtherCase()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, results);
    AppFolder folder;
    for (const QString &name : files)
        folder.write(name, name.startsWith("K", Qt::CaseInsensitive) ? record(1, noTen) + record(2, oneToTwenty) : tenRow + "\r\n");
    if (folder.entries().size() < files.size())
        QSKIP("this file system ignores the case of names itself (Windows): two names that differ in case are one");
    hatos w(folder.path());
    w.show();
    BoxCatcher boxes;
    click(Command3D2(w));
    if (results.isEmpty()) {
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, "Nem olvasható file: " + QDir::toNativeSeparators(folder.file("dkulcs10.txt")) + " !\nnincs ilyen file\n"
                                         "Nézze meg, hogy a file ott van-e, ahol a program keresi, és elérhető-e a meghajtója; a dkulcs file-t a Kulcs… gomb elkészíti, a KENO.OLD-ot a Frissítés.");
        return;
    }
    clickRow(List1(w), 0);
    click(SSCommand1(w));
    QCOMPARE(rowsOf(List4(w)), results);
    QCOMPARE(boxes.seen.size(), std::size_t(0));
    // Saved lists keep their lower-case names.
    QTest::keyClick(List4(w), 'L');
    QVERIFY(QFileInfo::exists(folder.file("lista001.txt")));
}

// A sparse file of 5 GiB: refused at once with the reason, and the next load works.
void BadInput::oversizeKeyFile()
{
    AppFolder folder;
    {
        QFile big(folder.file("dkulcs10.txt"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(qint64(5) << 30));
    }
    hatos w(folder.path());
    w.show();
    {
        BoxCatcher boxes;
        click(Command3D2(w));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].text, "Nem olvasható file: " + QDir::toNativeSeparators(folder.file("dkulcs10.txt")) + " !\nnagyobb, mint 4 GiB\n"
                                         "Ez nem a program fileja: nézze meg, mi áll ezen a néven, és tegye a helyére a jó file-t.");
    }
    QCOMPARE(List1(w)->toolTip(), QString(" 0"));
    folder.write("dkulcs10.txt", tenRow + "\r\n");
    click(Command3D2(w));
    QCOMPARE(rowsOf(List1(w)), QStringList{QString(tenRow)});
}

// Under an address-space limit, a key file of empty lines whose rows would not fit is refused
// before they are allocated, and the program goes on.
void BadInput::keyFileBeyondMemory()
{
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__)
    AppFolder folder;
    folder.write("dkulcs10.txt", QByteArray(64 << 20, '\n'));
    hatos w(folder.path());
    w.show();
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        QCOMPARE(std::fscanf(statm, "%ld", &pages), 1);
        std::fclose(statm);
    }
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (512u << 20); // 64 Mi rows would need 1 GiB more
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    QStringList texts;
    {
        BoxCatcher boxes;
        click(Command3D2(w));
        for (const auto &box : boxes.seen)
            texts << box.text;
    }
    QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
    QCOMPARE(texts, QStringList{"Nem olvasható file: " + QDir::toNativeSeparators(folder.file("dkulcs10.txt")) + " !\nnincs elég memória\n"
                                 "Zárjon be más programokat vagy ablakokat, aztán próbálja újra."});
    QCOMPARE(List1(w)->toolTip(), QString(" 0"));
    folder.write("dkulcs10.txt", tenRow + "\r\n");
    click(Command3D2(w));
    QCOMPARE(rowsOf(List1(w)), QStringList{QString(tenRow)});
#else
    QSKIP("needs an address-space limit the sanitizers leave alone");
#endif
}

// The memory the loads and the overview are bounded by, as the system tells it (MemAvailable and
// the address-space limit on Linux, GlobalMemoryStatusEx on Windows): there, and not endless.
void BadInput::memoryThereIs()
{
    const std::uint64_t available = platform::availableMemoryBytes();
    QVERIFY(available > (std::uint64_t{16} << 20));
    QVERIFY(available < UINT64_MAX);
}

// Rows typed by hand read other numbers than their text shows. The reading, the rows' texts, their
// order and the count stay as they are, and Betölt says nothing; List1 and the overview's
// Kombináció column mark each such row, and its tooltip tells how it reads and how to write it.
void BadInput::handTypedRowsMarked()
{
    AppFolder folder;
    folder.write("dkulcs8.txt", "1 5 12 23 34 45 56 67\r\n01 05 12 23 34 45 56 67\r\n01 05 12 23 34 45 56 99\r\n"
                                "01 05 12 23 34 45 56\r\n01 02 03 04 05 06 07 08 kedvenc\r\n");
    folder.write("KENO.OLD", record(1, oneToTwenty));
    hatos w(folder.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    chooseSize(w, 8);
    BoxCatcher boxes;
    click(Command3D2(w));
    QCOMPARE(rowsOf(List1(w)), (QStringList{"01 02 03 04 05 06 07 08 kedvenc", "01 05 12 23 34 45 56", "01 05 12 23 34 45 56 67",
                                            "01 05 12 23 34 45 56 99", "1 5 12 23 34 45 56 67"}));
    QCOMPARE(List1(w)->toolTip(), QString(" 5"));
    const QString handTyped = "Így olvasva: 01 01 02 03 04 05 06 00 – írja két jegyű számokkal: 01 05 12 23 34 45 56 67";
    const auto anyRow = QString("írjon 8 különböző számot 1 és 80 között, két jegyű számokkal: 01 05 12 …");
    const QStringList tips = {QString(), "Így olvasva: 01 05 12 23 34 45 56 00 – 7 szám áll benne, 8 kell; " + anyRow, QString(),
                              "Így olvasva: 01 05 12 23 34 45 56 99 – nem 1 és 80 közötti szám áll benne: 99; " + anyRow, handTyped};
    const QAbstractItemModel *rows = List1(w)->model();
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QModelIndex index = rows->index(r, 0);
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), tips[r]);
        QCOMPARE(index.data(Qt::BackgroundRole).isValid(), !tips[r].isEmpty());
    }
    // The mark is seen beside the row's text, and its tooltip is the row's; elsewhere the list's count.
    const QImage shown = List1(w)->viewport()->grab().toImage();
    QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
    QVERIFY(w.grab().save(QStringLiteral(KENO_SCREENSHOTS "/hatos-jelolt-sorok.png")));
    const auto colourAt = [&](int row) {
        const QRect place = List1(w)->visualRect(rows->index(row, 0));
        return shown.pixelColor(QPoint(place.right() - 4, place.center().y()) * shown.devicePixelRatio());
    };
    // (Where every letter is drawn as a box, as under Wine's offscreen platform, the text covers
    // the row: its colour is looked at where letters have their widths.)
    if (!QFontDatabase::families().isEmpty()) {
        QCOMPARE(colourAt(4).rgb(), QColor(255, 214, 140).rgb());
        QVERIFY(colourAt(2).rgb() != QColor(255, 214, 140).rgb());
    }
    const auto tipOver = [&](int row) {
        QToolTip::hideText();
        const QPoint at = List1(w)->visualRect(rows->index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, List1(w)->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List1(w)->viewport(), &help);
        return QToolTip::text();
    };
    QCOMPARE(tipOver(4), handTyped);
    QCOMPARE(tipOver(2), QString(" 5"));
    QToolTip::hideText();
    QVERIFY(boxes.seen.empty());

    // The scan reads the row as before: its fixed columns.
    clickRow(List1(w), 4);
    click(SSCommand1(w));
    QCOMPARE(rowsOf(List4(w)), QStringList{"*  0   1"});

    // Another game size chosen, the rows read by it: an eight-number row is one number short for 9.
    chooseSize(w, 9);
    QVERIFY(rows->index(0, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(rows->index(2, 0).data(Qt::ToolTipRole).toString().contains("8 szám áll benne, 9 kell"));
    chooseSize(w, 8);
    QVERIFY(!rows->index(0, 0).data(Qt::BackgroundRole).isValid());

    // The overview counts the numbers as read, and marks the same rows in its Kombináció column
    // (the column that stays in place is a view of the same lines).
    click(Command3D6(w));
    QTRY_VERIFY_WITH_TIMEOUT(Command3D6(w)->isEnabled() && w.findChild<QWidget *>("osszesito"), 20000);
    auto *table = control<QTableView>(*w.findChild<QWidget *>("osszesito"), "Table");
    const QAbstractItemModel *lines = table->model();
    QCOMPARE(lines->rowCount(), 5);
    for (int r = 0; r < lines->rowCount(); ++r) {
        QCOMPARE(lines->index(r, 0).data().toString(), rowsOf(List1(w))[r]);
        QCOMPARE(lines->index(r, 0).data(Qt::ToolTipRole).toString(), tips[r]);
        QCOMPARE(lines->index(r, 0).data(Qt::BackgroundRole).isValid(), !tips[r].isEmpty());
        QVERIFY(!lines->index(r, 1).data(Qt::BackgroundRole).isValid());
    }
    QVERIFY(boxes.seen.empty());
}

// Creates the QApplication that the windows need and runs the slots; the moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(BadInput)
#include "test_badinput.moc"
