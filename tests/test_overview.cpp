// The overview of every row at once: small histories against hand-worked tables, agreement with
// the scan's summary row, random histories against a plain per-row reference, and the CSV bytes.

#include "analysis/overview.h"
#include "analysis/keyfile.h"
#include "analysis/scan.h"
#include "fuzz/reference.h"
#include "records.h"
#include "textio/itemreader.h"
#include "textio/numbertext.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using namespace keno;

namespace {

std::string_view view(const QByteArray &b) { return {b.constData(), static_cast<std::size_t>(b.size())}; }

RowBuffer rowsOf(const QByteArray &keyFile)
{
    RowBuffer rows{std::string(view(keyFile))};
    ItemReader reader(rows.bytes());
    while (!reader.atEnd()) {
        const auto item = reader.readItem();
        rows.addSpan(static_cast<std::uint32_t>(item.data() - rows.bytes().data()),
                     static_cast<std::uint32_t>(item.size()));
    }
    sortRows(rows);
    return rows;
}

Overview overviewOf(const QByteArray &history, const RowBuffer &rows, int gameSize, int kept, unsigned threads = 0)
{
    const HistoryIndex index = indexHistory(view(history), kept);
    Overview overview;
    if (!computeOverview(index, rows, gameSize, overview, nullptr, threads))
        qFatal("overview cancelled");
    return overview;
}

// The table as the export writes it, without the line ends.
QStringList csvLines(const Overview &overview, const RowBuffer &rows)
{
    QStringList lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string line = overviewCsvLine(overview, i, rows.row(i));
        lines << QString::fromStdString(line.substr(0, line.size() - 2));
    }
    return lines;
}

const QList<int> a8 = {1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const QList<int> seven = {1, 2, 3, 4, 5, 6, 7, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
const QList<int> none = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60};

} // namespace

class OverviewTest : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void againstReference_data();
    void againstReference();
    void fromFile();
    void csv();
    void headers();
};

void OverviewTest::table_data()
{
    QTest::addColumn<QByteArray>("history");
    QTest::addColumn<QByteArray>("keyFile");
    QTest::addColumn<int>("gameSize");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QStringList>("lines"); // row;full;last;since;longest;levels K-1..0

    QTest::newRow("hits at the first and last record, consecutive hits")
        << (record(5, a8) + record(6, a8) + record(7, seven) + record(12, a8))
        << QByteArray("21 22 23 24 25 26 27 28\r\n01 02 03 04 05 06 07 08\r\n") << 8 << 0
        << QStringList{"01 02 03 04 05 06 07 08;3;12;0;6;1;0;0;0;0;0;0;0",
                       "21 22 23 24 25 26 27 28;4;12;0;5;0;0;0;0;0;0;0;0"};
    QTest::newRow("descending and gappy draw numbers")
        << (record(30, a8) + record(20, a8) + record(25, a8) + record(3, none))
        << QByteArray("01 02 03 04 05 06 07 08\r\n") << 8 << 0
        << QStringList{"01 02 03 04 05 06 07 08;3;25;-22;5;0;0;0;0;0;0;0;1"};
    QTest::newRow("skipped records, repeated numbers")
        << (QByteArray("xxxx") + record(0, a8).mid(4) + "Sorsz\xE1m\r\n\r\n"
            + record(4, {1, 2, 3, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57}))
        << QByteArray("01 01 02 02 03 03 04 04\r\n") << 8 << 77
        << QStringList{"01 01 02 02 03 03 04 04;0;;4;;0;1;0;0;0;0;0;0"};
    QTest::newRow("short row, unsorted row and records")
        << (record(2, {8, 1, 7, 2, 6, 3, 5, 4, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51})
            + record(3, {8, 7, 6, 5, 4, 3, 2, 1, 40, 41}))
        << QByteArray("03 01 02 04 05 06 07 08\r\n") << 9 << 0
        << QStringList{"03 01 02 04 05 06 07 08;1;3;0;;1;0;0;0;0;0;0;0;0"};
    QTest::newRow("empty history")
        << QByteArray() << QByteArray("01 02 03 04 05 06 07 08\r\n") << 8 << 42
        << QStringList{"01 02 03 04 05 06 07 08;0;;42;;0;0;0;0;0;0;0;0"};
    QTest::newRow("no valid record")
        << QByteArray("abcd 01 02\r\nSorsz\xE1m\r\n") << QByteArray("01 02 03 04 05 06 07 08\r\n") << 8 << 7
        << QStringList{"01 02 03 04 05 06 07 08;0;;7;;0;0;0;0;0;0;0;0"};
    QTest::newRow("ten numbers, every level")
        << (record(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30})
            + record(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
            + record(3, {1, 2, 3, 4, 5, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35})
            + record(4, none))
        << QByteArray("01 02 03 04 05 06 07 08 09 10\r\n") << 10 << 0
        << QStringList{"01 02 03 04 05 06 07 08 09 10;1;1;3;;1;0;0;0;1;0;0;0;0;1"};
}

void OverviewTest::table()
{
    QFETCH(QByteArray, history);
    QFETCH(QByteArray, keyFile);
    QFETCH(int, gameSize);
    QFETCH(int, kept);
    QFETCH(QStringList, lines);

    const RowBuffer rows = rowsOf(keyFile);
    const Overview overview = overviewOf(history, rows, gameSize, kept);
    QCOMPARE(csvLines(overview, rows), lines);

    // "Telitalálat" and "Azóta" are the figures of the scan's summary row for the same row.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ScanResult scan = scanHistory(view(history), rows.row(i), gameSize, kept);
        const OverviewLine &line = overview.lines[i];
        const std::string summary = "* " + NumberText(line.fullHits) + "  " + NumberText(overview.since(line));
        QCOMPARE(QString::fromStdString(std::string(scan.rows.row(scan.rows.size() - 1))), QString::fromStdString(summary));
        QCOMPARE(overview.drawNumber, scan.drawNumber);
        QCOMPARE(scan.rows.size() - 1, std::size_t(line.fullHits));
    }
}

void OverviewTest::againstReference_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("gameSize");
    QTest::addColumn<int>("draws");
    QTest::addColumn<int>("rows");
    QTest::addColumn<unsigned>("threads");
    QTest::addColumn<bool>("wide");
    for (quint32 seed = 1; seed <= 12; ++seed) {
        const int size = 8 + static_cast<int>(seed % 3);
        const int draws = seed % 4 == 0 ? 3 : static_cast<int>(seed * 97 % 1100);
        for (bool wide : {true, false})
            QTest::addRow("seed %u, %s kernel", seed, wide ? "wide" : "plain")
                << seed << size << draws << 300 << unsigned(seed % 2 ? 1 : 4) << wide;
    }
}

// Random histories over few numbers (so full hits are common), with odd records among them, and key
// rows with repeats, short rows and numbers that no field holds.
void OverviewTest::againstReference()
{
    QFETCH(quint32, seed);
    QFETCH(int, gameSize);
    QFETCH(int, draws);
    QFETCH(int, rows);
    QFETCH(unsigned, threads);
    QFETCH(bool, wide);
    if (!allowWideKernel(wide))
        QSKIP("no 512-bit kernel on this processor");
    const auto restore = qScopeGuard([] { allowWideKernel(true); });
    QRandomGenerator random(seed);
    const int spread = 12 + static_cast<int>(random.bounded(20));

    QByteArray history;
    int draw = static_cast<int>(random.bounded(50));
    for (int d = 0; d < draws; ++d) {
        draw += static_cast<int>(random.bounded(7)) - 1;
        switch (random.bounded(20)) {
        case 0: history += "Sorsz 01 02 03\r\n"; continue;
        case 1: history += "\r\n"; continue;
        case 2: history += QByteArray::number(draw).rightJustified(4, ' ') + "  7  8100 99  0\n"; continue;
        case 3: history += QByteArray::number(draw).rightJustified(4, ' ') + " 01 02\r"; continue;
        default: break;
        }
        QList<int> numbers;
        while (numbers.size() < 20) {
            const int n = 1 + static_cast<int>(random.bounded(spread));
            if (!numbers.contains(n) || random.bounded(10) == 0)
                numbers << n;
        }
        history += record(draw, numbers, random.bounded(3) ? "\r\n" : "\n");
    }

    QByteArray keyFile;
    for (int r = 0; r < rows; ++r) {
        const int count = random.bounded(6) == 0 ? gameSize - 1 - static_cast<int>(random.bounded(3)) : gameSize;
        QByteArray row;
        for (int k = 0; k < count; ++k) {
            const int n = random.bounded(30) == 0 ? 99 : 1 + static_cast<int>(random.bounded(spread));
            row += QByteArray::number(n).rightJustified(2, random.bounded(5) ? '0' : ' ') + ' ';
        }
        keyFile += row.trimmed() + "\r\n";
    }

    const int kept = static_cast<int>(random.bounded(100));
    const RowBuffer rowBuffer = rowsOf(keyFile);
    const Overview overview = overviewOf(history, rowBuffer, gameSize, kept, threads);
    QCOMPARE(overview.lines.size(), rowBuffer.size());
    const std::string text(view(history));
    for (std::size_t i = 0; i < rowBuffer.size(); ++i) {
        const reference::OverviewLine want = reference::overviewLine(text, std::string(rowBuffer.row(i)), gameSize, kept);
        const OverviewLine &got = overview.lines[i];
        reference::OverviewLine have;
        have.fullHits = got.fullHits;
        if (got.fullHits)
            have.lastHit = got.lastHit;
        if (got.fullHits >= 2)
            have.longestGap = got.longestGap;
        have.since = overview.since(got);
        for (int j = 0; j < gameSize; ++j)
            have.levels.push_back(got.levels[static_cast<std::size_t>(j)]);
        QVERIFY2(have == want, rowBuffer.row(i).data());
    }
}

void OverviewTest::fromFile()
{
    const QByteArray history = record(5, a8) + record(6, seven) + record(9, a8);
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("KENO.OLD").toStdString();
    std::ofstream(file, std::ios::binary).write(history.constData(), history.size());
    HistoryIndex index;
    FileError error;
    QVERIFY(indexHistoryFile(file, 0, index, error));
    const HistoryIndex inMemory = indexHistory(view(history), 0);
    QCOMPARE(index.draws, inMemory.draws);
    QCOMPARE(index.bits, inMemory.bits);
    QCOMPARE(index.drawNumber, 9);

    QVERIFY(!indexHistoryFile(dir.filePath("none").toStdString(), 0, index, error));
    QVERIFY(!error.reason.empty());
}

void OverviewTest::csv()
{
    const QByteArray keyFile = "01 02 03 04 05 06 07 08 kedvenc \xC5\x91\r\n"  // UTF-8
                               "02 03 04 05 06 07 08 09 \xF5r\xFC\r\n"          // Windows-1250
                               "03 04 05 06 07 08 09 10 \"a;b\"\r\n";
    const RowBuffer rows = rowsOf(keyFile);
    const Overview overview = overviewOf(record(3, a8), rows, 8, 0);
    std::string bytes = overviewCsvHeader(8);
    for (std::size_t i = 0; i < rows.size(); ++i)
        bytes += overviewCsvLine(overview, i, rows.row(i));
    const std::string expected =
        "\xEF\xBB\xBF" "Kombin\xC3\xA1" "ci\xC3\xB3;Telital\xC3\xA1lat;Utols\xC3\xB3 telital\xC3\xA1lat;Az\xC3\xB3ta;"
        "Leghosszabb sz\xC3\xBCnet;7 tal\xC3\xA1lat;6 tal\xC3\xA1lat;5 tal\xC3\xA1lat;4 tal\xC3\xA1lat;"
        "3 tal\xC3\xA1lat;2 tal\xC3\xA1lat;1 tal\xC3\xA1lat;0 tal\xC3\xA1lat\r\n"
        "01 02 03 04 05 06 07 08 kedvenc \xC5\x91;1;3;0;;0;0;0;0;0;0;0;0\r\n"
        "02 03 04 05 06 07 08 09 \xC5\x91r\xC3\xBC;0;;3;;1;0;0;0;0;0;0;0\r\n"
        "\"03 04 05 06 07 08 09 10 \"\"a;b\"\"\";0;;3;;0;1;0;0;0;0;0;0\r\n";
    QCOMPARE(QByteArray::fromStdString(bytes), QByteArray::fromStdString(expected));
}

void OverviewTest::headers()
{
    const auto ten = overviewHeaders(10);
    QCOMPARE(ten.size(), std::size_t(15));
    QCOMPARE(QString::fromStdString(ten[5]), QString("9 találat"));
    QCOMPARE(QString::fromStdString(ten.back()), QString("0 találat"));
    QCOMPARE(overviewHeaders(9).size(), std::size_t(14));
}

QTEST_APPLESS_MAIN(OverviewTest)
#include "test_overview.moc"
