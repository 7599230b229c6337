// The track-record scan over small fixture histories, and the key-file load.

#include "analysis/keyfile.h"
#include "analysis/scan.h"
#include "records.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <initializer_list>

using namespace keno;

namespace {

// 20 numbers holding 1..10 in ascending order.
const QList<int> holdsOneToTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
const QList<int> missesTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
// The same draw as holdsOneToTen, listed in the order drawn.
const QList<int> drawnOrder = {29, 4, 10, 22, 1, 30, 7, 25, 3, 28, 9, 21, 6, 27, 2, 24, 8, 26, 5, 23};

const QByteArray tenRow = "01 02 03 04 05 06 07 08 09 10";

QStringList strings(const RowBuffer &rows)
{
    QStringList out;
    for (std::size_t i = 0; i < rows.size(); ++i)
        out << QString::fromLatin1(rows.row(i).data(), static_cast<qsizetype>(rows.row(i).size()));
    return out;
}

std::string_view view(const QByteArray &b) { return {b.constData(), static_cast<std::size_t>(b.size())}; }

} // namespace

class Scan : public QObject {
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void missingHistory();
    void keyNumbersOfRow_data();
    void keyNumbersOfRow();
    void keyFileSortedByBytes();
    void keyFileMissing();
    void largeKeyFileSortedInParts();
    void everySliceCount();
};

void Scan::scan_data()
{
    QTest::addColumn<QByteArray>("history");
    QTest::addColumn<QByteArray>("keyRow");
    QTest::addColumn<int>("gameSize");
    QTest::addColumn<int>("keptDraw");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("drawNumber");

    QTest::newRow("first hit's gap is its draw number")
        << (record(55, missesTen) + record(56, holdsOneToTen) + record(57, missesTen))
        << tenRow << 10 << 0 << QStringList{"   56  56", "*  1   1"} << 57;
    QTest::newRow("hits and summary as in the example")
        << (record(717, holdsOneToTen) + record(720, missesTen) + record(734, holdsOneToTen) + record(750, missesTen))
        << tenRow << 10 << 0 << QStringList{"  717  717", "  734  17", "*  2   16"} << 750;
    QTest::newRow("consecutive hits give 1")
        << (record(733, holdsOneToTen) + record(734, holdsOneToTen))
        << tenRow << 10 << 0 << QStringList{"  733  733", "  734  1", "*  2   0"} << 734;
    QTest::newRow("no hit: summary alone")
        << (record(748, missesTen) + record(749, missesTen) + record(750, missesTen))
        << tenRow << 10 << 0 << QStringList{"*  0   750"} << 750;
    QTest::newRow("descending history gives negative gaps")
        << (record(750, holdsOneToTen) + record(740, missesTen) + record(733, holdsOneToTen) + record(700, missesTen))
        << tenRow << 10 << 0 << QStringList{"  750  750", "  733 -17", "*  2  -33"} << 700;
    QTest::newRow("unsorted row hits")
        << record(5, holdsOneToTen) << QByteArray("10 05 01 02 03 04 06 07 08 09") << 10 << 0
        << QStringList{"    5  5", "*  1   0"} << 5;
    QTest::newRow("record in drawn order hits")
        << record(6, drawnOrder) << tenRow << 10 << 0 << QStringList{"    6  6", "*  1   0"} << 6;
    QTest::newRow("unsorted row and record hit")
        << record(7, drawnOrder) << QByteArray("10 09 08 07 06 05 04 03 02 01") << 10 << 0
        << QStringList{"    7  7", "*  1   0"} << 7;
    QTest::newRow("repeated number in row")
        << (record(1, missesTen) + record(2, holdsOneToTen))
        << QByteArray("05 05 07 08 09 10 01 02 03 04") << 10 << 0 << QStringList{"    2  2", "*  1   0"} << 2;
    QTest::newRow("8-number row scanned as 9 misses full records")
        << record(3, holdsOneToTen) << QByteArray("01 02 03 04 05 06 07 08") << 9 << 0
        << QStringList{"*  0   3"} << 3;
    QTest::newRow("8-number row scanned as 9 hits a short record")
        << record(4, {1, 2, 3, 4, 5, 6, 7, 8, 40, 41}) << QByteArray("01 02 03 04 05 06 07 08") << 9 << 0
        << QStringList{"    4  4", "*  1   0"} << 4;
    QTest::newRow("game size 8 reads 8 numbers")
        << record(9, {1, 2, 3, 4, 5, 6, 7, 8, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51})
        << tenRow << 8 << 0 << QStringList{"    9  9", "*  1   0"} << 9;
    QTest::newRow("game size 9 needs the 9th")
        << record(9, {1, 2, 3, 4, 5, 6, 7, 8, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51})
        << tenRow << 9 << 0 << QStringList{"*  0   9"} << 9;
    QTest::newRow("blank-padded fields read alike")
        << QByteArray("  12  1  2  3  4  5  6  7  8  9 10 21 22 23 24 25 26 27 28 29 30\r\n")
        << QByteArray(" 1  2  3  4  5  6  7  8  9 10") << 10 << 0 << QStringList{"   12  12", "*  1   0"} << 12;
    QTest::newRow("damaged record is no draw")
        << (record(20, missesTen) + QByteArray("xx21") + record(0, holdsOneToTen).mid(4) + record(22, missesTen))
        << tenRow << 10 << 0 << QStringList{"*  0   22"} << 22;
    QTest::newRow("header line and blank line skipped")
        << (QByteArray("Sorsz 01 02 03 04 05 06 07 08 09 10\r\n\r\n") + record(30, holdsOneToTen))
        << tenRow << 10 << 0 << QStringList{"   30  30", "*  1   0"} << 30;
    QTest::newRow("damaged first record keeps the draw number of before")
        << (QByteArray("????") + record(0, holdsOneToTen).mid(4))
        << tenRow << 10 << 77 << QStringList{"*  0   77"} << 77;
    QTest::newRow("LF line ends")
        << (record(1, holdsOneToTen, "\n") + record(2, missesTen, "\n"))
        << tenRow << 10 << 0 << QStringList{"    1  1", "*  1   1"} << 2;
    QTest::newRow("CR line ends")
        << (record(1, holdsOneToTen, "\r") + record(2, missesTen, "\r"))
        << tenRow << 10 << 0 << QStringList{"    1  1", "*  1   1"} << 2;
    QTest::newRow("last line without line end")
        << (record(1, missesTen) + record(2, holdsOneToTen, ""))
        << tenRow << 10 << 0 << QStringList{"    2  2", "*  1   0"} << 2;
    QTest::newRow("empty history keeps the draw number")
        << QByteArray() << tenRow << 10 << 42 << QStringList{"*  0   42"} << 42;
    QTest::newRow("field cut short by the record end")
        << record(8, {2, 3, 4, 5, 6, 7, 8, 9, 10}).replace("\r\n", " 1\r\n") << tenRow << 10 << 0
        << QStringList{"    8  8", "*  1   0"} << 8;
    QTest::newRow("text past column 64 is not read")
        << record(8, missesTen).replace("\r\n", " 10\r\n") << tenRow << 10 << 0
        << QStringList{"*  0   8"} << 8;
    QTest::newRow("three-digit field 100 is not 10")
        << record(8, {1, 2, 3, 4, 5, 6, 7, 8, 9}).replace("\r\n", "100\r\n") << tenRow << 10 << 0
        << QStringList{"*  0   8"} << 8;
    QTest::newRow("comma splits a record")
        << QByteArray("  11 01 02,03") << QByteArray("01 02") << 8 << 0 << QStringList{"   11  11", "*  1  -8"} << 3;
    QTest::newRow("negative draw numbers")
        << (record(-5, holdsOneToTen) + record(-3, holdsOneToTen))
        << tenRow << 10 << 0 << QStringList{"   -5 -5", "   -3  2", "*  2   0"} << -3;
}

void Scan::scan()
{
    QFETCH(QByteArray, history);
    QFETCH(QByteArray, keyRow);
    QFETCH(int, gameSize);
    QFETCH(int, keptDraw);
    QFETCH(QStringList, rows);
    QFETCH(int, drawNumber);

    const ScanResult inMemory = scanHistory(view(history), view(keyRow), gameSize, keptDraw);
    QCOMPARE(strings(inMemory.rows), rows);
    QCOMPARE(inMemory.drawNumber, drawNumber);

    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("KENO.OLD").toStdString();
    std::ofstream(file, std::ios::binary).write(history.constData(), history.size());
    ScanResult fromFile;
    FileError error;
    QVERIFY(scanHistoryFile(file, view(keyRow), gameSize, keptDraw, fromFile, error));
    QCOMPARE(strings(fromFile.rows), rows);
    QCOMPARE(fromFile.drawNumber, drawNumber);

    // A second scan gives the same rows.
    ScanResult again;
    QVERIFY(scanHistoryFile(file, view(keyRow), gameSize, keptDraw, again, error));
    QCOMPARE(strings(again.rows), rows);
}

void Scan::missingHistory()
{
    QTemporaryDir dir;
    for (const std::filesystem::path &file : {std::filesystem::path(dir.filePath("KENO.OLD").toStdString()),
                                             std::filesystem::path(dir.path().toStdString())}) {
        ScanResult result;
        result.drawNumber = 99;
        FileError error;
        QVERIFY(!scanHistoryFile(file, "01 02", 10, 5, result, error));
        QCOMPARE(error.path, file);
        QVERIFY(result.rows.empty());
        QCOMPARE(result.drawNumber, 99);
    }
}

void Scan::keyNumbersOfRow_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<int>("gameSize");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("ten") << tenRow << 10 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("blank-padded") << QByteArray(" 7 80") << 10 << QList<int>{7, 80, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("separator column not read") << QByteArray("01X02X03") << 8 << QList<int>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("text after the numbers") << QByteArray("01 02 03 04 05 06 07 08 kedvenc") << 8
                                            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
    QTest::newRow("cut short") << QByteArray("01 02 0") << 9 << QList<int>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("empty") << QByteArray() << 10 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void Scan::keyNumbersOfRow()
{
    QFETCH(QByteArray, row);
    QFETCH(int, gameSize);
    QFETCH(QList<int>, numbers);
    const auto got = keyNumbers(view(row), gameSize);
    QCOMPARE(QList<int>(got.begin(), got.end()), numbers);
}

void Scan::keyFileSortedByBytes()
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("dkulcs8.txt").toStdString();
    std::ofstream(file, std::ios::binary) << "10 20\r\n01 02\r\n\r\n01 02 03\n01,02 03 04\r\nZ\r\n";
    RowBuffer rows;
    FileError error;
    QVERIFY(loadKeyFile(file, rows, error));
    QCOMPARE(strings(rows), (QStringList{"", "01", "01 02", "01 02 03", "02 03 04", "10 20", "Z"}));
}

void Scan::keyFileMissing()
{
    QTemporaryDir dir;
    RowBuffer rows;
    rows.append("old");
    FileError error;
    QVERIFY(!loadKeyFile(dir.filePath("dkulcs10.txt").toStdString(), rows, error));
    QVERIFY(rows.empty());
    QCOMPARE(keyFileName(10), std::string("dkulcs10.txt"));
    QCOMPARE(keyFileName(9), std::string("dkulcs9.txt"));
    QCOMPARE(keyFileName(8), std::string("dkulcs8.txt"));
}

// Large lists are sorted in slices side by side and merged; the order must be the same.
void Scan::largeKeyFileSortedInParts()
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("dkulcs10.txt").toStdString();
    std::vector<std::string> expected;
    std::string text;
    std::uint64_t state = 12345;
    for (int i = 0; i < 300001; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Short rows from a small alphabet, so many share long beginnings and some are equal.
        std::string row;
        for (unsigned n = (state >> 60) % 7; n > 0; --n)
            row += "01 "[(state >> (n * 5)) % 3];
        expected.push_back(row);
        text += row;
        text += (i % 3) ? "\r\n" : ",";
    }
    std::ofstream(file, std::ios::binary) << text;
    std::sort(expected.begin(), expected.end());
    RowBuffer rows;
    FileError error;
    QVERIFY(loadKeyFile(file, rows, error));
    QCOMPARE(rows.size(), expected.size());
    QVERIFY(rows.toStrings() == expected);
}

// Sorted in any number of slices, odd ones too, the order is that of std::sort on the bytes, ties
// and rows that begin one another included.
void Scan::everySliceCount()
{
    std::string text;
    std::uint64_t state = 99;
    for (int i = 0; i < 5003; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Rows that tie on their first eight bytes, rows of NUL bytes that tie with shorter rows
        // on them, and short rows that begin one another.
        std::string row = (state >> 20) % 3 == 0 ? std::string("01 02 03 0") : std::string();
        if ((state >> 24) % 7 == 0)
            row += std::string((state >> 30) % 10, '\0');
        for (unsigned n = (state >> 58) % 9; n > 0; --n)
            row += "0 1\xF5"[(state >> (n * 4)) % 4];
        text += row + "\n";
    }
    for (std::size_t parts = 1; parts <= 17; ++parts) {
        RowBuffer rows{std::string(text)};
        std::vector<std::string> expected;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            rows.addSpan(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start));
            expected.push_back(text.substr(start, end - start));
        }
        std::sort(expected.begin(), expected.end());
        sortRows(rows, parts);
        QVERIFY2(rows.toStrings() == expected, qPrintable(QString::number(parts)));
    }
}

QTEST_APPLESS_MAIN(Scan)
#include "test_scan.moc"
