// The track-record scan over small fixture histories, the key-file load and its sort, and the
// file sizes and paths a Windows machine brings.

#include "coretest.h"
#include "recordtext.h"

#include "analysis/keyfile.h"
#include "analysis/recordcheck.h"
#include "analysis/records.h"
#include "analysis/scan.h"
#include "textio/cores.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <thread>

#include <algorithm>
#include <array>

using namespace keno;

namespace {

// 20 numbers holding 1..10 in ascending order.
const std::vector<int> holdsOneToTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
const std::vector<int> missesTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
// The same draw as holdsOneToTen, listed in the order drawn.
const std::vector<int> drawnOrder = {29, 4, 10, 22, 1, 30, 7, 25, 3, 28, 9, 21, 6, 27, 2, 24, 8, 26, 5, 23};

const std::string tenRow = "01 02 03 04 05 06 07 08 09 10";

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

struct ScanCase {
    const char *name;
    std::string history;
    std::string keyRow;
    int gameSize;
    int keptDraw;
    std::vector<std::string> rows;
    int drawNumber;
};

std::vector<ScanCase> scanCases()
{
    return {
        {"first hit's gap is its draw number", recordText(55, missesTen) + recordText(56, holdsOneToTen) + recordText(57, missesTen),
         tenRow, 10, 0, {"   56  56", "*  1   1"}, 57},
        {"hits and summary as in the example",
         recordText(717, holdsOneToTen) + recordText(720, missesTen) + recordText(734, holdsOneToTen) + recordText(750, missesTen),
         tenRow, 10, 0, {"  717  717", "  734  17", "*  2   16"}, 750},
        {"consecutive hits give 1", recordText(733, holdsOneToTen) + recordText(734, holdsOneToTen), tenRow, 10, 0,
         {"  733  733", "  734  1", "*  2   0"}, 734},
        {"no hit: summary alone", recordText(748, missesTen) + recordText(749, missesTen) + recordText(750, missesTen),
         tenRow, 10, 0, {"*  0   750"}, 750},
        {"descending history gives negative gaps",
         recordText(750, holdsOneToTen) + recordText(740, missesTen) + recordText(733, holdsOneToTen) + recordText(700, missesTen),
         tenRow, 10, 0, {"  750  750", "  733 -17", "*  2  -33"}, 700},
        {"unsorted row hits", recordText(5, holdsOneToTen), "10 05 01 02 03 04 06 07 08 09", 10, 0, {"    5  5", "*  1   0"}, 5},
        {"record in drawn order hits", recordText(6, drawnOrder), tenRow, 10, 0, {"    6  6", "*  1   0"}, 6},
        {"unsorted row and record hit", recordText(7, drawnOrder), "10 09 08 07 06 05 04 03 02 01", 10, 0,
         {"    7  7", "*  1   0"}, 7},
        {"repeated number in row", recordText(1, missesTen) + recordText(2, holdsOneToTen), "05 05 07 08 09 10 01 02 03 04",
         10, 0, {"    2  2", "*  1   0"}, 2},
        {"row of one number repeated", recordText(1, holdsOneToTen) + recordText(2, missesTen) + recordText(3, {11, 12, 13}),
         "10 10 10 10 10 10 10 10", 8, 0, {"    1  1", "*  1   2"}, 3},
        {"8-number row scanned as 9 misses full records", recordText(3, holdsOneToTen), "01 02 03 04 05 06 07 08", 9, 0,
         {"*  0   3"}, 3},
        {"8-number row scanned as 9 hits a short record", recordText(4, {1, 2, 3, 4, 5, 6, 7, 8, 40, 41}),
         "01 02 03 04 05 06 07 08", 9, 0, {"    4  4", "*  1   0"}, 4},
        {"game size 8 reads 8 numbers",
         recordText(9, {1, 2, 3, 4, 5, 6, 7, 8, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}), tenRow, 8, 0,
         {"    9  9", "*  1   0"}, 9},
        {"game size 9 needs the 9th",
         recordText(9, {1, 2, 3, 4, 5, 6, 7, 8, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}), tenRow, 9, 0,
         {"*  0   9"}, 9},
        {"blank-padded fields read alike", "  12  1  2  3  4  5  6  7  8  9 10 21 22 23 24 25 26 27 28 29 30\r\n",
         " 1  2  3  4  5  6  7  8  9 10", 10, 0, {"   12  12", "*  1   0"}, 12},
        {"damaged record is no draw",
         recordText(20, missesTen) + "xx21" + recordText(0, holdsOneToTen).substr(4) + recordText(22, missesTen), tenRow, 10, 0,
         {"*  0   22"}, 22},
        {"header line and blank line skipped", "Sorsz 01 02 03 04 05 06 07 08 09 10\r\n\r\n" + recordText(30, holdsOneToTen),
         tenRow, 10, 0, {"   30  30", "*  1   0"}, 30},
        {"damaged first record keeps the draw number of before", "????" + recordText(0, holdsOneToTen).substr(4), tenRow, 10,
         77, {"*  0   77"}, 77},
        {"LF line ends", recordText(1, holdsOneToTen, "\n") + recordText(2, missesTen, "\n"), tenRow, 10, 0,
         {"    1  1", "*  1   1"}, 2},
        {"CR line ends", recordText(1, holdsOneToTen, "\r") + recordText(2, missesTen, "\r"), tenRow, 10, 0,
         {"    1  1", "*  1   1"}, 2},
        {"last line without line end", recordText(1, missesTen) + recordText(2, holdsOneToTen, ""), tenRow, 10, 0,
         {"    2  2", "*  1   0"}, 2},
        {"empty history keeps the draw number", "", tenRow, 10, 42, {"*  0   42"}, 42},
        {"field cut short by the record end", replaced(recordText(8, {2, 3, 4, 5, 6, 7, 8, 9, 10}), "\r\n", " 1\r\n"),
         tenRow, 10, 0, {"    8  8", "*  1   0"}, 8},
        {"text past column 64 is not read", replaced(recordText(8, missesTen), "\r\n", " 10\r\n"), tenRow, 10, 0,
         {"*  0   8"}, 8},
        {"three-digit field 100 is not 10", replaced(recordText(8, {1, 2, 3, 4, 5, 6, 7, 8, 9}), "\r\n", "100\r\n"), tenRow,
         10, 0, {"*  0   8"}, 8},
        {"comma splits a record", "  11 01 02,03", "01 02", 8, 0, {"   11  11", "*  1  -8"}, 3},
        {"negative draw numbers", recordText(-5, holdsOneToTen) + recordText(-3, holdsOneToTen), tenRow, 10, 0,
         {"   -5 -5", "   -3  2", "*  2   0"}, -3},
        {"draw numbers across 9,999 to five digits",
         recordText(9998, holdsOneToTen) + recordText(9999, missesTen) + recordText("10000", holdsOneToTen)
             + recordText("10001", holdsOneToTen),
         tenRow, 10, 0, {" 9998  9998", " 10000  2", " 10001  1", "*  3   0"}, 10001},
        {"five-digit draw number with blank-padded fields",
         "10448  1  2  3  4  5  6  7  8  9 10 21 22 23 24 25 26 27 28 29 30\r\n", tenRow, 10, 0,
         {" 10448  10448", "*  1   0"}, 10448},
        // Left-aligned fields: read one column right they happen to be 20 different numbers too,
        // but the usual reading is a proper draw without a split field, so it stands.
        {"left-aligned fields keep the four-digit reading",
         "12345  2  3  6  8  11 16 21 24 27 33 34 35 43 53 62 67 71 72 74\r\n", "02 03 05 06 08 11 16 21 24 27", 10, 0,
         {" 1234  1234", "*  1   0"}, 1234},
        {"five digits whose shifted fields repeat a number keep the usual reading",
         "10445 01 01 15 21 23 27 34 41 43 45 50 51 56 57 60 61 64 65 72 80\r\n", "50 10 11 52 12 32 73 44 14 34", 10, 0,
         {" 1044  1044", "*  1   0"}, 1044},
        // Read the usual way this record is 20 different numbers too (50, 11, 21, 52, ...), but
        // through the split field "5 0".
        {"five digits read as such through a split field",
         "10445 01 12 15 21 23 27 34 41 43 45 50 51 56 57 60 61 64 65 72 80\r\n", "01 12 15 21 23 27 34 41 43 45", 10, 0,
         {" 10445  10445", "*  1   0"}, 10445},
        {"five digits: the usual reading's numbers are no hit",
         "10445 01 12 15 21 23 27 34 41 43 45 50 51 56 57 60 61 64 65 72 80\r\n", "50 11 21 52 12 32 73 44 14 34", 10, 0,
         {"*  0   10445"}, 10445},
        {"UTF-8 byte-order mark before the first record", "\xEF\xBB\xBF" + recordText(3, holdsOneToTen), tenRow, 10, 0,
         {"    3  3", "*  1   0"}, 3},
    };
}

// The file of the case, as a file of the history is read (a mark there is skipped; in memory, not).
bool marked(const ScanCase &c) { return c.history.rfind("\xEF\xBB\xBF", 0) == 0; }

} // namespace

using ScanPaths = OnEveryPath;
INSTANTIATE_TEST_SUITE_P(Cpu, ScanPaths, ::testing::ValuesIn(allCpuPaths), cpuPathTestName);

TEST_P(ScanPaths, Records)
{
    TempDir dir;
    for (const ScanCase &c : scanCases()) {
        SCOPED_TRACE(c.name);
        if (!marked(c)) {
            const ScanResult inMemory = scanHistory(c.history, c.keyRow, c.gameSize, c.keptDraw, path());
            EXPECT_EQ(inMemory.rows.toStrings(), c.rows);
            EXPECT_EQ(inMemory.drawNumber, c.drawNumber);
        }
        const auto file = dir.write("KENO.OLD", c.history);
        for (int again = 0; again < 2; ++again) { // a second scan gives the same rows
            for (const HistoryReading reading : {HistoryReading::mapped, HistoryReading::blocks}) {
                ScanResult fromFile;
                FileError error;
                ASSERT_TRUE(scanHistoryFile(file, c.keyRow, c.gameSize, c.keptDraw, fromFile, error, path(), reading));
                EXPECT_EQ(fromFile.rows.toStrings(), c.rows);
                EXPECT_EQ(fromFile.drawNumber, c.drawNumber);
            }
        }
    }
}

// Each path's scan of a file against the plain one's: random histories of usual records, five-digit
// ones (their fields in ascending order, in any order, with a repeat), records one or two bytes
// longer or shorter, blank-padded fields, every line end, so that the records cross the blocks of
// the read at every place. Rows of every size, numbers missing from every draw among them.
TEST_P(ScanPaths, SameAsPlain)
{
    TempDir dir;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed * 104729);
        const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const int spread = 20 + bounded(20);
        std::string history;
        while (history.size() < 300000) {
            std::vector<int> numbers;
            while (numbers.size() < 20) {
                const int n = 1 + bounded(spread);
                if (std::find(numbers.begin(), numbers.end(), n) == numbers.end() || bounded(60) == 0)
                    numbers.push_back(n);
            }
            if (bounded(4))
                std::sort(numbers.begin(), numbers.end());
            const char *ends[] = {"\r\n", "\n", "\r"};
            const char *end = ends[bounded(7) == 0 ? 1 + bounded(2) : 0];
            const int draw = bounded(40000);
            std::string text = draw >= 10000 ? recordText(std::to_string(draw), numbers, end) : recordText(draw, numbers, end);
            switch (bounded(24)) {
            case 0: text.insert(10, " "); break;
            case 1: text.erase(10, 1); break;
            case 2: text.insert(text.size() - std::strlen(end), "1"); break;
            case 3: text[5] = ' '; break;
            case 4: text.insert(3, ","); break;
            case 5: text[static_cast<std::size_t>(bounded(4))] = " -+0x"[bounded(5)]; break; // draw numbers as " 1 2", "-123", "0x12"
            case 6: text[static_cast<std::size_t>(4 + 3 * bounded(21))] = "0\t"[bounded(2)]; break; // no blank before a field
            default: break;
            }
            history += text;
        }
        const auto file = dir.write("KENO.OLD", history);
        for (int r = 0; r < 6; ++r) {
            const int gameSize = 8 + r % 3;
            std::string row;
            for (int k = 0; k < gameSize - (r == 5 ? 6 : 0); ++k)
                row += std::to_string(10 + bounded(r == 4 ? 80 : spread - 9)) + ' ';
            ScanResult plain, here, hereInBlocks;
            FileError error;
            ASSERT_TRUE(scanHistoryFile(file, row, gameSize, 0, plain, error, CpuPath::plain, HistoryReading::blocks));
            ASSERT_TRUE(scanHistoryFile(file, row, gameSize, 0, here, error, path(), HistoryReading::mapped));
            ASSERT_TRUE(scanHistoryFile(file, row, gameSize, 0, hereInBlocks, error, path(), HistoryReading::blocks));
            EXPECT_EQ(here.rows.toStrings(), plain.rows.toStrings()) << row;
            EXPECT_EQ(here.drawNumber, plain.drawNumber);
            EXPECT_EQ(hereInBlocks.rows.toStrings(), plain.rows.toStrings()) << row;
            EXPECT_EQ(hereInBlocks.drawNumber, plain.drawNumber);
            EXPECT_EQ(scanHistory(history, row, gameSize, 0, path()).rows.toStrings(), plain.rows.toStrings()) << row;
        }
    }
}

// Each path's runs of records against the scan of the same text record by record, with field
// values at the edges of what a five-digit record's proof takes: 0, 1, 80, 81 and 99 first or
// last, fields in ascending order with a repeat side by side or one out of order, blank tens
// (a number below 10 after another one), and rows holding 0, 80, 81 and 99 (a short row reads
// 0 for its missing numbers). Most rows are taken from a record, so that there are hits.
TEST_P(ScanPaths, FieldValuesAtTheEdges)
{
    TempDir dir;
    std::mt19937 random(4242);
    const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int edges[] = {0, 1, 9, 10, 79, 80, 81, 99};
    std::string history;
    std::vector<std::vector<int>> drawn;
    int fives = 0;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> numbers;
        while (numbers.size() < 20) {
            const int n = bounded(3) == 0 ? edges[bounded(8)] : 1 + bounded(80);
            if (std::find(numbers.begin(), numbers.end(), n) == numbers.end() || bounded(40) == 0)
                numbers.push_back(n);
        }
        std::sort(numbers.begin(), numbers.end());
        if (bounded(10) == 0)
            std::swap(numbers[static_cast<std::size_t>(bounded(20))], numbers[static_cast<std::size_t>(bounded(20))]);
        if (bounded(4) == 0) // only the edges' own values at the ends
            numbers.front() = edges[bounded(3)], numbers.back() = edges[5 + bounded(3)];
        const bool five = bounded(2) == 0;
        fives += five;
        std::string text = five ? recordText(std::to_string(10000 + bounded(90000)), numbers) : recordText(1 + bounded(9999), numbers);
        if (bounded(3) == 0)
            for (std::size_t f = five ? 6 : 5; f + 1 < text.size(); f += 3)
                if (text[f] == '0' && bounded(2) == 0)
                    text[f] = ' ';
        history += text;
        drawn.push_back(numbers);
    }
    ASSERT_GT(fives, 2000);
    const auto file = dir.write("KENO.OLD", history);
    int hits = 0;
    for (int r = 0; r < 40; ++r) {
        const int gameSize = 8 + r % 3;
        const std::vector<int> &from = drawn[static_cast<std::size_t>(bounded(static_cast<int>(drawn.size())))];
        std::string row;
        for (int k = 0; k < gameSize - (r % 7 == 0 ? 3 : 0); ++k) {
            const int n = r % 5 == 0 ? edges[bounded(8)] : from[static_cast<std::size_t>(bounded(20))];
            row += (n < 10 ? "0" : "") + std::to_string(n) + ' ';
        }
        SCOPED_TRACE(row);
        const ScanResult expected = scanHistory(history, row, gameSize, 0, CpuPath::plain);
        hits += static_cast<int>(expected.rows.size()) - 1;
        for (const HistoryReading reading : {HistoryReading::mapped, HistoryReading::blocks}) {
            ScanResult fromFile;
            FileError error;
            ASSERT_TRUE(scanHistoryFile(file, row, gameSize, 0, fromFile, error, path(), reading));
            EXPECT_EQ(fromFile.rows.toStrings(), expected.rows.toStrings());
            EXPECT_EQ(fromFile.drawNumber, expected.drawNumber);
        }
    }
    EXPECT_GT(hits, 40);
}

// The vector checks of a record's fields against the plain one, on records of the usual shape
// with numbers of 0..99, repeats among them, blank tens.
using FieldCheckPaths = OnEveryPath;
INSTANTIATE_TEST_SUITE_P(Cpu, FieldCheckPaths, ::testing::Values(CpuPath::avx2, CpuPath::avx512), cpuPathTestName);

TEST_P(FieldCheckPaths, SameAsPlain)
{
    const auto check = kernelsFor(path()).fieldsTwentyDifferent;
    std::mt19937 random(7);
    int different = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<int> numbers;
        const int spread = round % 3 == 0 ? 100 : 81;
        while (numbers.size() < 20) {
            const int n = static_cast<int>(random() % static_cast<unsigned>(spread));
            if (round % 5 == 0 || std::find(numbers.begin(), numbers.end(), n) == numbers.end())
                numbers.push_back(n);
        }
        if (round % 4 == 1) // ascending, as most histories list them (repeats side by side)
            std::sort(numbers.begin(), numbers.end());
        std::string record = recordText(1234, numbers, "");
        if (round % 2)
            for (std::size_t f = 5; f + 1 < record.size(); f += 3)
                if (record[f] == '0')
                    record[f] = ' ';
        record.resize(80, ' ');
        const bool plain = twentyDifferent(record.data(), 0, pairValues());
        different += plain;
        EXPECT_EQ(check(record.data()), plain) << record;
    }
    EXPECT_GT(different, 1000);
}

// A large history of five-digit records, each its 20 numbers in ascending order, as most histories
// list them; draw numbers from 10,000 on.
struct LargeHistory {
    std::vector<std::string> records;
    std::vector<std::vector<int>> numbers;

    LargeHistory(int count, std::uint32_t seed)
    {
        std::mt19937 random(seed);
        for (int i = 0; i < count; ++i) {
            std::vector<int> drawn;
            while (drawn.size() < 20) {
                const int n = 1 + static_cast<int>(random() % 80);
                if (std::find(drawn.begin(), drawn.end(), n) == drawn.end())
                    drawn.push_back(n);
            }
            std::sort(drawn.begin(), drawn.end());
            add(std::to_string(10000 + i % 90000), drawn);
        }
    }
    void add(const std::string &draw, const std::vector<int> &drawn)
    {
        records.push_back(recordText(draw, drawn));
        numbers.push_back(drawn);
    }
    void set(std::size_t i, const std::vector<int> &drawn)
    {
        records[i] = recordText(records[i].substr(0, records[i].find(' ')), drawn);
        numbers[i] = drawn;
    }
    std::string text() const
    {
        std::string all;
        for (const std::string &r : records)
            all += r;
        return all;
    }
};

// The row of game size K of a record's numbers: its K numbers from the first on.
std::string rowOf(const std::vector<int> &drawn, int gameSize, int first)
{
    std::string row;
    for (int k = 0; k < gameSize; ++k) {
        const int n = drawn[static_cast<std::size_t>((first + k) % 20)];
        row += (n < 10 ? "0" : "") + std::to_string(n) + ' ';
    }
    return row;
}

// Windows reads the history in blocks, without a mapping: there the fields are always proved in
// the loop, and no helper starts.
#if defined(_WIN32)
constexpr bool historyMapped = false;
#else
constexpr bool historyMapped = true;
#endif

// The plain path's runs of records through a large mapped history, where the fields of five-digit
// records are proved on a helper thread while the loop goes on, against the scan record by record:
// a five-digit record that is no draw of 20 different numbers (two fields the same side by side,
// first or last, one far from the other out of order, a field of 0 or 81) early, where the helper
// has just taken over, in the middle, near the end and last of all, and then read the four-digit
// way; records listed in the order drawn; usual records among the five-digit ones; a line that is
// no draw, or the last record cut short, at the end. The rows are those of the records around the
// one that fails, and one with a 0.
TEST(ScanPlainPath, FiveDigitRecordsProvedAside)
{
    if (!cpuPathAvailable(CpuPath::plain))
        GTEST_SKIP();
    TempDir dir;
    constexpr int count = 80000; // 5.4 MB: the helper takes over after about 16,000 records
    const LargeHistory base(count, 99);
    struct Case {
        const char *name;
        std::function<void(LargeHistory &)> change;
        std::size_t watched; // the rows are taken from the records around this one
        std::function<void(std::string &)> cut = {};
    };
    const auto repeatAt = [](std::size_t at, int from, int to) {
        return [=](LargeHistory &h) {
            std::vector<int> drawn = h.numbers[at];
            drawn[static_cast<std::size_t>(to)] = drawn[static_cast<std::size_t>(from)];
            h.set(at, drawn);
        };
    };
    const auto fieldAt = [](std::size_t at, int field, int value) {
        return [=](LargeHistory &h) {
            std::vector<int> drawn = h.numbers[at];
            drawn[static_cast<std::size_t>(field)] = value;
            h.set(at, drawn);
        };
    };
    const Case cases[] = {
        {"every record proved", [](LargeHistory &) {}, 40000},
        {"fields 1 and 2 the same, early", repeatAt(30, 0, 1), 30},
        {"fields 19 and 20 the same, where the helper has just taken over", repeatAt(16500, 18, 19), 16500},
        {"field 16 the same as field 3, in the middle", repeatAt(41234, 2, 15), 41234},
        {"field 1 is 0, in the middle", fieldAt(52000, 0, 0), 52000},
        {"field 20 is 81, near the end", fieldAt(count - 40, 19, 81), count - 40},
        {"fields 10 and 11 the same, last of all", repeatAt(count - 1, 9, 10), count - 1},
        {"the same at two places far apart", [&](LargeHistory &h) { repeatAt(20000, 4, 5)(h), repeatAt(70000, 4, 5)(h); }, 70000},
        {"records in the order drawn, one repeating a number",
         [&](LargeHistory &h) {
             std::mt19937 random(5);
             for (std::size_t i = 0; i < h.records.size(); ++i) {
                 std::vector<int> drawn = h.numbers[i];
                 std::shuffle(drawn.begin(), drawn.end(), random);
                 h.set(i, drawn);
             }
             repeatAt(60000, 3, 17)(h);
         },
         60000},
        {"usual records among the five-digit ones",
         [](LargeHistory &h) {
             for (std::size_t i = 20000; i < h.records.size(); i += 1 + i % 7)
                 h.records[i] = recordText(static_cast<int>(i % 10000), h.numbers[i]);
         },
         50000},
        {"a line that is no draw after the last record", [](LargeHistory &) {}, count - 1,
         [](std::string &t) { t += "Vége: 80000 húzás\r\n"; }},
        {"the last record cut short", [](LargeHistory &) {}, count - 1, [](std::string &t) { t.resize(t.size() - 9); }},
        {"the last record without its line end", [](LargeHistory &) {}, count - 1, [](std::string &t) { t.resize(t.size() - 2); }},
        {"the last record cut right after its first 64 bytes", [](LargeHistory &) {}, count - 1,
         [](std::string &t) { t.resize(t.size() - 3); }},
    };
    const bool helped = usableCores() > 1 && historyMapped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LargeHistory h = base;
        c.change(h);
        std::string history = h.text();
        if (c.cut)
            c.cut(history);
        const auto file = dir.write("KENO.OLD", history);
        const std::uint64_t started = plainFieldProofsAside().helpers;
        const std::vector<int> &watched = h.numbers[c.watched], &before = h.numbers[c.watched - 1];
        const std::pair<std::string, int> rows[] = {
            {rowOf(watched, 10, 0), 10}, {rowOf(watched, 8, 12), 8}, {rowOf(before, 9, 3), 9}, {"00 " + rowOf(watched, 7, 5), 8}};
        int hits = 0;
        for (const auto &[row, gameSize] : rows) {
            SCOPED_TRACE(row);
            const ScanResult expected = scanHistory(history, row, gameSize, 0, CpuPath::plain);
            hits += static_cast<int>(expected.rows.size()) - 1;
            ScanResult mapped;
            FileError error;
            ASSERT_TRUE(scanHistoryFile(file, row, gameSize, 0, mapped, error, CpuPath::plain, HistoryReading::mapped));
            EXPECT_EQ(mapped.rows.toStrings(), expected.rows.toStrings());
            EXPECT_EQ(mapped.drawNumber, expected.drawNumber);
        }
        EXPECT_GT(hits, 0);
        if (helped) {
            EXPECT_GT(plainFieldProofsAside().helpers, started) << "the fields were not proved aside";
        }
    }
    if (!helped)
        std::cout << (historyMapped ? "one core" : "Windows reads the history in blocks")
                  << ": the fields were proved where the records were taken, not aside\n";
}

// The same with records that the loop takes beside the usual CR LF ones, so that they cross the
// ends of the stretches that the helper proves at every place: lone LF and CR line ends, text
// after the 64 bytes of a record (read past, up to the line end), usual records among the
// five-digit ones, a record longer than a stretch (300,000 bytes) in the middle and one last.
TEST(ScanPlainPath, OddRecordsProvedAside)
{
    if (!cpuPathAvailable(CpuPath::plain))
        GTEST_SKIP();
    TempDir dir;
    const LargeHistory base(100000, 3);
    std::mt19937 random(11);
    const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string history;
    for (std::size_t i = 0; i < base.records.size(); ++i) {
        std::string record = base.records[i];
        if (i < 20000) { // the helper takes over in here
            history += record;
            continue;
        }
        if (bounded(5) == 0)
            record = recordText(static_cast<int>(i % 10000), base.numbers[i]);
        record.resize(record.size() - 2);
        if (bounded(4) == 0)
            record += std::string(1 + static_cast<std::size_t>(bounded(120)), " 1234567"[bounded(8)]);
        if (i == 60000 || i + 1 == base.records.size())
            record += std::string(300000, ' ') + "9";
        const char *ends[] = {"\r\n", "\n", "\r"};
        history += record + ends[bounded(3)];
    }
    const auto file = dir.write("KENO.OLD", history);
    const FieldProofsAside before = plainFieldProofsAside();
    constexpr int rows = 4;
    for (int r = 0; r < rows; ++r) {
        const int gameSize = 8 + r % 3;
        const std::string row = rowOf(base.numbers[static_cast<std::size_t>(20000 + bounded(80000))], gameSize, bounded(20));
        SCOPED_TRACE(row);
        const ScanResult expected = scanHistory(history, row, gameSize, 0, CpuPath::plain);
        EXPECT_GT(expected.rows.size(), 1u);
        ScanResult mapped;
        FileError error;
        ASSERT_TRUE(scanHistoryFile(file, row, gameSize, 0, mapped, error, CpuPath::plain, HistoryReading::mapped));
        EXPECT_EQ(mapped.rows.toStrings(), expected.rows.toStrings());
        EXPECT_EQ(mapped.drawNumber, expected.drawNumber);
    }
    // Each scan proves aside all but the first 20,000 records or so, taken before the helper
    // starts: none of the others ends the run.
    if (usableCores() > 1 && historyMapped) {
        const FieldProofsAside after = plainFieldProofsAside();
        EXPECT_EQ(after.helpers - before.helpers, std::uint64_t{rows});
        EXPECT_GT(after.bytes - before.bytes, rows * (history.size() - 20000 * 67)) << "a record ended the run";
    }
}

// Where lines that are no draws end the runs of records often (one every 17,500 records here, a
// little after a run's helper would start), the helper's thread is not started for each run:
// after a run that ended soon after its helper started, the rest of the scan keeps the proof in
// the loop. The rows are those of the scan record by record.
TEST(ScanPlainPath, ShortRunsStartOneHelper)
{
    if (!cpuPathAvailable(CpuPath::plain))
        GTEST_SKIP();
    TempDir dir;
    const LargeHistory base(175000, 21);
    std::string history;
    for (std::size_t i = 0; i < base.records.size(); ++i) {
        if (i % 17500 == 17499)
            history += "Sorsz\r\n";
        history += base.records[i];
    }
    const auto file = dir.write("KENO.OLD", history);
    for (const int first : {0, 7}) {
        const std::string row = rowOf(base.numbers[90000], 10, first);
        SCOPED_TRACE(row);
        const FieldProofsAside before = plainFieldProofsAside();
        ScanResult mapped;
        FileError error;
        ASSERT_TRUE(scanHistoryFile(file, row, 10, 0, mapped, error, CpuPath::plain, HistoryReading::mapped));
        const ScanResult expected = scanHistory(history, row, 10, 0, CpuPath::plain);
        EXPECT_EQ(mapped.rows.toStrings(), expected.rows.toStrings());
        EXPECT_EQ(mapped.drawNumber, expected.drawNumber);
        EXPECT_LE(plainFieldProofsAside().helpers - before.helpers, std::uint64_t{1});
    }
}

// A history cut short while the plain path's scan reads it through its mapping, and its helper
// proves the fields of its five-digit records: each scan gives the rows of the whole file or, read
// once more, those of what is left, and never stops the program (SIGBUS on either thread).
TEST(ScanPlainPath, CutWhileProvedAside)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows reads the history in blocks, without a mapping: not tested there";
#else
    if (!cpuPathAvailable(CpuPath::plain))
        GTEST_SKIP();
    TempDir dir;
    const std::string history = LargeHistory(150000, 7).text(); // 10 MB
    const std::size_t left = 1'500'003; // in the middle of a record
    const std::string row = "02 11 17 23 38 41 50 66 70 79";
    const auto whole = scanHistory(history, row, 10, 0, CpuPath::plain).rows.toStrings();
    const auto cut = scanHistory(history.substr(0, left), row, 10, 0, CpuPath::plain).rows.toStrings();
    ASSERT_NE(whole, cut);
    int wholeSeen = 0, cutSeen = 0;
    for (int i = 0; i < 24; ++i) {
        const auto file = dir.write("KENO.OLD", history);
        std::thread cutter([&file, i, left] {
            std::this_thread::sleep_for(std::chrono::microseconds(100 * i));
            std::filesystem::resize_file(file, left);
        });
        ScanResult result;
        FileError error;
        const bool read = scanHistoryFile(file, row, 10, 0, result, error, CpuPath::plain, HistoryReading::mapped);
        cutter.join();
        ASSERT_TRUE(read) << error.reason;
        const auto rows = result.rows.toStrings();
        EXPECT_TRUE(rows == whole || rows == cut) << "after " << 100 * i << " us";
        wholeSeen += rows == whole;
        cutSeen += rows == cut;
    }
    std::cout << "whole " << wholeSeen << ", cut " << cutSeen << '\n';
#endif
}

TEST(Scan, MissingHistory)
{
    TempDir dir;
    for (const auto &file : {dir.file("KENO.OLD"), dir.path()}) {
        ScanResult result;
        result.drawNumber = 99;
        FileError error;
        EXPECT_FALSE(scanHistoryFile(file, "01 02", 10, 5, result, error));
        EXPECT_EQ(error.path, file);
        EXPECT_TRUE(result.rows.empty());
        EXPECT_EQ(result.drawNumber, 99);
    }
}

TEST(Scan, KeyNumbersOfRow)
{
    struct Case {
        std::string row;
        int gameSize;
        std::array<std::int32_t, 10> numbers;
    };
    const Case cases[] = {
        {tenRow, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {" 7 80", 10, {7, 80}},
        {"01X02X03", 8, {1, 2, 3}},
        {"01 02 03 04 05 06 07 08 kedvenc", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"01 02 0", 9, {1, 2}},
        {"", 10, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(keyNumbers(c.row, c.gameSize), c.numbers);
    }
}

// A row typed by hand reads other numbers than its text shows; the reading stays, the row is told.
TEST(KeyFile, RowReadAgainstItsText)
{
    using Fault = RowCheck::Fault;
    struct Case {
        int gameSize;
        std::string row;
        Fault fault;
        std::string tip;
    };
    const std::string anyRow = "írjon 8 különböző számot 1 és 80 között, két jegyű számokkal: 01 05 12 …";
    const Case cases[] = {
        {10, "01 05 12 23 34 45 56 67 70 80", Fault::None, ""},
        {8, "01 02 03 04 05 06 07 08 kedvenc", Fault::None, ""}, // a note after the row
        {8, " 1 05 12 23 34 45 56 67", Fault::None, ""},          // blank-padded reads right
        {8, "01\t05\t12\t23\t34\t45\t56\t67", Fault::None, ""},  // so does a tab between
        {8, "1 5 12 23 34 45 56 67", Fault::Columns,
         "Így olvasva: 01 01 02 03 04 05 06 00 – írja két jegyű számokkal: 01 05 12 23 34 45 56 67"},
        {8, "01  05 12 23 34 45 56 67", Fault::Columns,
         "Így olvasva: 01 00 01 02 03 04 05 06 – írja két jegyű számokkal: 01 05 12 23 34 45 56 67"},
        {8, "1 5 12 23 34 45 56 67 70", Fault::Count, "Így olvasva: 01 01 02 03 04 05 06 07 – 9 szám áll benne, 8 kell; " + anyRow},
        {9, "01 05 12 23 34 45 56 67", Fault::Count,
         "Így olvasva: 01 05 12 23 34 45 56 67 00 – 8 szám áll benne, 9 kell; írjon 9 különböző számot 1 és 80 között, két "
         "jegyű számokkal: 01 05 12 …"},
        {8, "01 02 03 04 05 06 07 08 09", Fault::Count, "Így olvasva: 01 02 03 04 05 06 07 08 – 9 szám áll benne, 8 kell; " + anyRow},
        {8, "", Fault::Count, "Így olvasva: 00 00 00 00 00 00 00 00 – 0 szám áll benne, 8 kell; " + anyRow},
        {10, "01 05 12 23 34 45 56 67 70 99", Fault::Range,
         "Így olvasva: 01 05 12 23 34 45 56 67 70 99 – nem 1 és 80 közötti szám áll benne: 99; írjon 10 különböző számot 1 "
         "és 80 között, két jegyű számokkal: 01 05 12 …"},
        {8, "00 05 12 23 34 45 56 67", Fault::Range,
         "Így olvasva: 00 05 12 23 34 45 56 67 – nem 1 és 80 közötti szám áll benne: 00; " + anyRow},
        {8, "01 02 03 04 05 06 07 0812345678901", Fault::Range,
         "Így olvasva: 01 02 03 04 05 06 07 08 – nem 1 és 80 közötti szám áll benne: 0812345678901; " + anyRow},
        {8, "01 05 12 12 34 45 56 67", Fault::Twice,
         "Így olvasva: 01 05 12 12 34 45 56 67 – kétszer áll benne: 12; " + anyRow},
        {8, "01 02 03 x4 05 06 07 08", Fault::Count, "Így olvasva: 01 02 03 00 05 06 07 08 – 3 szám áll benne, 8 kell; " + anyRow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const RowCheck check = checkRow(c.row, c.gameSize);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(rowFault(c.row, c.gameSize), c.fault);
        EXPECT_EQ(check.read, keyNumbers(c.row, c.gameSize));
        EXPECT_EQ(rowCheckTip(check, c.gameSize), c.tip);
    }
}

TEST(KeyFile, SortedByBytes)
{
    TempDir dir;
    const auto file = dir.write("dkulcs8.txt", "10 20\r\n01 02\r\n\r\n01 02 03\n01,02 03 04\r\nZ\r\n");
    RowBuffer rows;
    FileError error;
    ASSERT_TRUE(loadKeyFile(file, rows, error));
    EXPECT_EQ(rows.toStrings(), (std::vector<std::string>{"", "01", "01 02", "01 02 03", "02 03 04", "10 20", "Z"}));
    EXPECT_EQ(keyFileName(10), "dkulcs10.txt");
    EXPECT_EQ(keyFileName(9), "dkulcs9.txt");
    EXPECT_EQ(keyFileName(8), "dkulcs8.txt");
}

TEST(KeyFile, Refused)
{
    TempDir dir;
    RowBuffer rows;
    rows.append("old");
    FileError error;
    EXPECT_FALSE(loadKeyFile(dir.file("dkulcs10.txt"), rows, error));
    EXPECT_TRUE(rows.empty());
    // Rows that would not fit into the memory allowed, with the buffer the reading needs: refused
    // before they are allocated.
    const auto empties = dir.write("dkulcs9.txt", std::string(1000, '\n'));
    EXPECT_FALSE(loadKeyFile(empties, rows, error, keyFileMemory(1000, 999)));
    EXPECT_FALSE(error.reason.empty());
    EXPECT_TRUE(loadKeyFile(empties, rows, error, keyFileMemory(1000, 1000) + readBufferMemory));
    EXPECT_EQ(rows.size(), 1000u);
}

// Large lists are sorted in slices side by side and merged; the order must be the same.
TEST(KeyFile, LargeFileSortedInParts)
{
    TempDir dir;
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
    const auto file = dir.write("dkulcs10.txt", text);
    std::sort(expected.begin(), expected.end());
    RowBuffer rows;
    FileError error;
    ASSERT_TRUE(loadKeyFile(file, rows, error));
    EXPECT_EQ(rows.toStrings(), expected);
}

// Sorted in any number of slices, odd ones too, the order is that of std::sort on the bytes, ties
// and rows that begin one another included.
TEST(KeyFile, EverySliceCount)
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
        // Some share their first 70 bytes and more, past where the sort compares in chunks.
        if ((state >> 40) % 11 == 0)
            row = std::string(70 + (state >> 44) % 3, 'q') + row;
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
        EXPECT_EQ(rows.toStrings(), expected) << parts << " slices";
    }
}

// Enough rows to be sorted in buckets of their first two bytes, in runs of buckets of at most a
// quarter of the rows: one bucket of more than that (a run of its own), many small ones, empty rows and rows of one byte or of NUL
// bytes that share a bucket with longer ones; the order is still that of std::sort on the bytes.
TEST(KeyFile, ManyRowsInBuckets)
{
    std::string text;
    std::uint64_t state = 7;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::string row;
        switch ((state >> 33) % 7) {
        case 0:
        case 1: row = "01 02 0"; break; // the large bucket, over a quarter of the rows
        case 2: row = std::string(1, static_cast<char>((state >> 40) % 256)); break;
        case 3: row = std::string((state >> 40) % 3, '\0'); break;
        default: row = std::string(1, static_cast<char>('0' + (state >> 40) % 9)) + std::string(1, static_cast<char>((state >> 44) % 256)); break;
        }
        for (unsigned n = (state >> 58) % 6; n > 0; --n)
            row += "0 1\xF5"[(state >> (n * 4)) % 4];
        text += row + "\n";
    }
    std::vector<std::string> expected;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        spans.emplace_back(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start));
        expected.push_back(text.substr(start, end - start));
    }
    std::sort(expected.begin(), expected.end());
    for (std::size_t parts : {0, 1, 3, 16}) {
        RowBuffer rows{std::string(text)};
        for (const auto &[offset, length] : spans)
            rows.addSpan(offset, length);
        sortRows(rows, parts);
        EXPECT_EQ(rows.toStrings(), expected) << parts << " slices";
    }
}

// What a Windows machine brings: a folder with accents in its name, reached through the wide
// character paths, and a history larger than 2 GiB, read in blocks to its end.
TEST(Files, FolderWithAccents)
{
    TempDir dir;
    const std::filesystem::path folder = dir.path() / std::filesystem::path(u8"J\u00e1t\u00e9k") / std::filesystem::path(u8"Ken\u00f3");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "KENO.OLD", std::ios::binary) << recordText(4, holdsOneToTen);
    std::ofstream(folder / "DKULCS10.TXT", std::ios::binary) << tenRow << "\r\n";
    RowBuffer rows;
    FileError error;
    ASSERT_TRUE(loadKeyFile(findIgnoringCase(folder, "dkulcs10.txt"), rows, error)) << error.reason;
    ASSERT_EQ(rows.toStrings(), std::vector<std::string>{tenRow});
    ScanResult result;
    ASSERT_TRUE(scanHistoryFile(findIgnoringCase(folder, historyFileName), rows.row(0), 10, 0, result, error)) << error.reason;
    EXPECT_EQ(result.rows.toStrings(), (std::vector<std::string>{"    4  4", "*  1   0"}));
}

TEST(Files, HistoryLargerThan2GiB)
{
    TempDir dir;
    const auto file = dir.file("KENO.OLD");
    {
        // A first record, a hole of zero bytes past 2 GiB (one NUL-filled item), and a last record.
        std::ofstream out(file, std::ios::binary);
        out << recordText(1, holdsOneToTen);
        out.seekp((std::streamoff{1} << 31) + 4096);
        out << "\r\n" << recordText(9, holdsOneToTen);
    }
    std::error_code ec;
    ASSERT_GT(std::filesystem::file_size(file, ec), std::uintmax_t{1} << 31);
    ScanResult result;
    FileError error;
    ASSERT_TRUE(scanHistoryFile(file, tenRow, 10, 0, result, error)) << error.reason;
    EXPECT_EQ(result.rows.toStrings(), (std::vector<std::string>{"    1  1", "    9  8", "*  2   0"}));
}
