// The overview of every row at once: small histories against hand-worked tables, agreement with
// the scan's summary row, random histories against a plain per-row reference, and the CSV bytes.

#include "coretest.h"
#include "keyrows.h"
#include "recordtext.h"

#include "analysis/chance.h"
#include "analysis/historyindex.h"
#include "analysis/numberstable.h"
#include "analysis/rowseries.h"
#include "analysis/keyfile.h"
#include "analysis/overview.h"
#include "analysis/overviewcsv.h"
#include "analysis/overviewkernel.h"
#include "analysis/scan.h"
#include "fuzz/reference.h"
#include "textio/itemreader.h"
#include "textio/messages.h"
#include "textio/numbertext.h"

#include <algorithm>
#include <random>

using namespace keno;

namespace {

// EXPECT rather than ASSERT: the fatal assertions of googletest return without a value and so
// compile only in functions that return void. After a failure the caller goes on with whatever the
// overview holds.
Overview overviewOf(const std::string &history, const RowBuffer &rows, int gameSize, int kept,
                    const OverviewOptions &options = {})
{
    const HistoryIndex index = indexHistory(history, kept);
    Overview overview;
    EXPECT_TRUE(computeOverview(index, rows, gameSize, overview, nullptr, options));
    return overview;
}

// The table as the export writes it, without the line ends.
std::vector<std::string> csvLines(const Overview &overview, const RowBuffer &rows)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string line = overviewCsvLine(overview, i, rows.row(i));
        // The last two bytes are the CR LF, which the expected lines of the tables leave out.
        lines.push_back(line.substr(0, line.size() - 2));
    }
    return lines;
}

std::string record(int draw, const std::vector<int> &numbers, const char *lineEnd = "\r\n")
{
    return recordText(draw, numbers, lineEnd);
}

// A number already as wide as the field or wider comes back unchanged: 7 in width 2 gives "07",
// 123 stays "123".
std::string rightJustified(int n, std::size_t width, char fill)
{
    std::string text = std::to_string(n);
    if (text.size() < width)
        text.insert(0, width - text.size(), fill);
    return text;
}

// Against the row 01 to 08 the three draws give fixed counts: a8 holds all eight numbers, seven
// lacks the 8, none shares no number. All three hold exactly 20 numbers. Changing one changes
// hand-worked results in several tests.
const std::vector<int> a8 = {1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const std::vector<int> seven = {1, 2, 3, 4, 5, 6, 7, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
const std::vector<int> none = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60};

// One history and key list with the lines the CSV must show. kept is the draw number that stands
// when the history has no valid record: with kept 42 and an empty history "since" is 42, but with
// kept 77 and a record numbered 4 it is 4.
struct TableCase {
    const char *name;
    std::string history;
    std::string keyFile;
    int gameSize;
    int kept;
    // The last, since and longest fields follow the hits: last is empty without a full hit,
    // longest is empty with fewer than two, and since is then counted from 0.
    std::vector<std::string> lines; // row;full;last;since;longest;levels K-1..0
};

// The lines are expected in ascending row order, not in the key file's order: the first case lists
// 21 to 28 before 01 to 08 and gets them back the other way round. A new case must list its lines
// sorted.
std::vector<TableCase> tableCases()
{
    // In the first case 01 to 08 hits at 5, 6 and 12: three hits, longest gap 12 - 6 = 6, and draw
    // 7 counts at level 7. In the second the order of records rules: hits at 30, 20, 25 give gaps
    // -10 and 5, so the longest is 5, and since is 3 - 25 = -22. In the left-aligned record 12345
    // the first four digits are the draw and the 5 becomes a number, so since is 10445 - 1234 =
    // 9211.
    return {
        {"hits at the first and last record, consecutive hits",
         record(5, a8) + record(6, a8) + record(7, seven) + record(12, a8),
         "21 22 23 24 25 26 27 28\r\n01 02 03 04 05 06 07 08\r\n", 8, 0,
         {"01 02 03 04 05 06 07 08;3;12;0;6;1;0;0;0;0;0;0;0",
          "21 22 23 24 25 26 27 28;4;12;0;5;0;0;0;0;0;0;0;0"}},
        {"descending and gappy draw numbers",
         record(30, a8) + record(20, a8) + record(25, a8) + record(3, none),
         "01 02 03 04 05 06 07 08\r\n", 8, 0,
         {"01 02 03 04 05 06 07 08;3;25;-22;5;0;0;0;0;0;0;0;1"}},
        {"skipped records, repeated numbers",
         "xxxx" + record(0, a8).substr(4) + "Sorsz\xE1m\r\n\r\n"
             + record(4, {1, 2, 3, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57}),
         "01 01 02 02 03 03 04 04\r\n", 8, 77,
         {"01 01 02 02 03 03 04 04;0;;4;;0;1;0;0;0;0;0;0"}},
        {"short row, unsorted row and records",
         record(2, {8, 1, 7, 2, 6, 3, 5, 4, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51})
             + record(3, {8, 7, 6, 5, 4, 3, 2, 1, 40, 41}),
         "03 01 02 04 05 06 07 08\r\n", 9, 0,
         {"03 01 02 04 05 06 07 08;1;3;0;;1;0;0;0;0;0;0;0;0"}},
        {"empty history", "", "01 02 03 04 05 06 07 08\r\n", 8, 42,
         {"01 02 03 04 05 06 07 08;0;;42;;0;0;0;0;0;0;0;0"}},
        {"no valid record", "abcd 01 02\r\nSorsz\xE1m\r\n", "01 02 03 04 05 06 07 08\r\n", 8, 7,
         {"01 02 03 04 05 06 07 08;0;;7;;0;0;0;0;0;0;0;0"}},
        {"draw numbers across 9,999, a left-aligned record and five-digit records",
         record(9998, a8) + recordText("10000", a8) + "12345  2  3  6  8  11 16 21 24 27 33 34 35 43 53 62 67 71 72 74\r\n"
             + "10445 01 01 15 21 23 27 34 41 43 45 50 51 56 57 60 61 64 65 72 80\r\n"
             + "10445 01 12 15 21 23 27 34 41 43 45 50 51 56 57 60 61 64 65 72 80\r\n",
         "01 02 03 04 05 06 07 08\r\n02 03 05 06 08 11 16 21\r\n01 12 15 21 23 27 34 41\r\n", 8, 0,
         {"01 02 03 04 05 06 07 08;2;10000;445;2;0;0;1;0;0;1;1;0",
          "01 12 15 21 23 27 34 41;1;10445;0;;0;0;0;2;2;0;0;0",
          "02 03 05 06 08 11 16 21;1;1234;9211;;0;2;0;1;0;0;1;0"}},
        {"ten numbers, every level",
         record(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30})
             + record(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
             + record(3, {1, 2, 3, 4, 5, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35})
             + record(4, none),
         "01 02 03 04 05 06 07 08 09 10\r\n", 10, 0,
         {"01 02 03 04 05 06 07 08 09 10;1;1;3;;1;0;0;0;1;0;0;0;0;1"}},
    };
}

} // namespace

TEST(Overview, Table)
{
    // The game size sets the number of levels, not the length of the row. In the short-row case
    // eight numbers play a game of nine: a full record reaches level 8, while the record with
    // missing fields counts as the full hit, because the missing ninth number matches a missing
    // field.
    for (const TableCase &c : tableCases()) {
        SCOPED_TRACE(c.name);
        const RowBuffer rows = rowsOf(c.keyFile);
        const Overview overview = overviewOf(c.history, rows, c.gameSize, c.kept);
        EXPECT_EQ(csvLines(overview, rows), c.lines);

        // "Telitalálat" and "Azóta" are the figures of the scan's summary row for the same row.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The scan reads the same history text without the index, so a fault in indexing or
            // counting shows as a difference here. Its rows are one per full hit and then the
            // summary, hence the size less one.
            const ScanResult scan = scanHistory(c.history, rows.row(i), c.gameSize, c.kept);
            const OverviewLine &line = overview.lines[i];
            const std::string summary = "* " + NumberText(line.fullHits) + "  " + NumberText(overview.since(line));
            EXPECT_EQ(std::string(scan.rows.row(scan.rows.size() - 1)), summary);
            EXPECT_EQ(overview.drawNumber, scan.drawNumber);
            EXPECT_EQ(scan.rows.size() - 1, std::size_t(line.fullHits));
        }
    }
}

using OverviewPaths = OnEveryPath;
// Each TEST_P of this suite runs once for every entry of allCpuPaths, and path() names the entry
// of the current run.
INSTANTIATE_TEST_SUITE_P(Kernel, OverviewPaths, ::testing::ValuesIn(allCpuPaths), cpuPathTestName);

// Random histories over few numbers (so full hits are common), with odd records among them, and key
// rows with repeats, short rows and numbers that no field holds.
TEST_P(OverviewPaths, AgainstReference)
{
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        {
            SCOPED_TRACE("seed " + std::to_string(seed));
            // Seeds 1, 2 and 3 give game sizes 9, 10 and 8, and so on in turn. Every fourth seed
            // has a history of just three lines, the others from 97 (seed 1) to 1067 (seed 11).
            const int gameSize = 8 + static_cast<int>(seed % 3);
            const int draws = seed % 4 == 0 ? 3 : static_cast<int>(seed * 97 % 1100);
            const int rowCount = 300;
            const unsigned threads = seed % 2 ? 1 : 4;
            std::mt19937 random(seed);
            // The generator is captured by reference, so each call moves it on and the result lies
            // in 0 to n - 1. The inputs depend on the order of these calls: one call added or
            // moved changes everything generated after it for that seed.
            const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            const int spread = 12 + bounded(20);

            std::string history;
            int draw = bounded(50);
            for (int d = 0; d < draws; ++d) {
                // The step runs from -1 to 5, so draw numbers also repeat and go backwards, and
                // gaps of zero or less come up.
                draw += bounded(7) - 1;
                // One line in five is odd: a heading, an empty line, a short record with numbers
                // run together, or one ended by a bare CR. The continue leaves the switch and goes
                // on with the next line of the outer loop.
                switch (bounded(20)) {
                case 0: history += "Sorsz 01 02 03\r\n"; continue;
                case 1: history += "\r\n"; continue;
                case 2: history += rightJustified(draw, 4, ' ') + "  7  8100 99  0\n"; continue;
                case 3: history += rightJustified(draw, 4, ' ') + " 01 02\r"; continue;
                default: break;
                }
                std::vector<int> numbers;
                while (numbers.size() < 20) {
                    const int n = 1 + bounded(spread);
                    // One repeat in ten is let through. This also ends the loop: the spread may be
                    // as low as 12, and twelve different numbers could not fill 20 fields.
                    if (std::find(numbers.begin(), numbers.end(), n) == numbers.end() || bounded(10) == 0)
                        numbers.push_back(n);
                }
                history += record(draw, numbers, bounded(3) ? "\r\n" : "\n");
            }

            std::string keyFile;
            for (int r = 0; r < rowCount; ++r) {
                // One row in six is one to three numbers short of the game size.
                const int count = bounded(6) == 0 ? gameSize - 1 - bounded(3) : gameSize;
                std::string row;
                for (int k = 0; k < count; ++k) {
                    // 99 lies above the largest spread of 31, so no record made by record() here
                    // holds it.
                    const int n = bounded(30) == 0 ? 99 : 1 + bounded(spread);
                    row += rightJustified(n, 2, bounded(5) ? '0' : ' ') + ' ';
                }
                // Blanks are cut at both ends, so a row whose first number was padded with a blank
                // starts with a bare digit and the columns of the whole row shift by one.
                while (!row.empty() && row.back() == ' ')
                    row.pop_back();
                while (!row.empty() && row.front() == ' ')
                    row.erase(0, 1);
                keyFile += row + "\r\n";
            }

            const int kept = bounded(100);
            const RowBuffer rows = rowsOf(keyFile);
            // Every third seed also with level 3 from the triple counts, as a large list takes it.
            for (const std::size_t tripleRows : {defaultTripleRows, std::size_t{seed % 3 == 1 ? 1u : 0u}}) {
                // Zero stands for "no second round" on the seeds that run with the default limit
                // alone. The seeds that do take the triples are 1, 4, 7 and 10, all with game size
                // 9; sizes 8 and 10 get theirs in RowsSharingTheirFirstThree.
                if (tripleRows == 0)
                    continue;
                SCOPED_TRACE("triples from " + std::to_string(tripleRows) + " rows");
                // The limit on draws goes down to 1 together with the limit on rows, so that a
                // short history does not keep the triples out.
                const Overview overview = overviewOf(history, rows, gameSize, kept, {threads, path(), tripleRows, tripleRows == 1 ? 1 : defaultTripleDraws});
                // Must stop the test on a mismatch, since the loop below indexes overview.lines by
                // row.
                ASSERT_EQ(overview.lines.size(), rows.size());
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const reference::OverviewLine want = reference::overviewLine(history, std::string(rows.row(i)), gameSize, kept);
                    const OverviewLine &got = overview.lines[i];
                    reference::OverviewLine have;
                    have.fullHits = got.fullHits;
                    // lastHit has a meaning only after a full hit and longestGap only after two.
                    // Otherwise the reference line keeps its own "nothing" value, and a leftover
                    // number in the overview's field is not compared.
                    if (got.fullHits)
                        have.lastHit = got.lastHit;
                    if (got.fullHits >= 2)
                        have.longestGap = got.longestGap;
                    have.since = overview.since(got);
                    // levels[j] counts the draws with exactly j numbers held. Entries from
                    // gameSize up are left out, as a full hit is counted in fullHits instead.
                    for (int j = 0; j < gameSize; ++j)
                        have.levels.push_back(got.levels[static_cast<std::size_t>(j)]);
                    EXPECT_TRUE(have == want) << rows.row(i);
                }
            }
        }
    }
}

// A history longer than one pass of the index: full hits on both sides of the pass boundary and in
// the last, short pass.
TEST_P(OverviewPaths, AcrossPasses)
{
    const std::size_t draws = passDraws + 700;
    // The first draw, the last of the first pass, the first of the second and the very last one. A
    // pass that loses or doubles a draw at its edge changes the count of 4.
    const std::vector<std::size_t> hitsAt = {0, passDraws - 1, passDraws, passDraws + 699};
    std::string history;
    for (std::size_t d = 0; d < draws; ++d) {
        const bool hit = std::find(hitsAt.begin(), hitsAt.end(), d) != hitsAt.end();
        // The remainder keeps draw numbers within 1 to 9000, so that they fit the four-digit field
        // however long the history is.
        history += record(static_cast<int>(d % 9000 + 1), hit ? a8 : seven);
    }
    const RowBuffer rows = rowsOf("01 02 03 04 05 06 07 08\r\n");
    const Overview overview = overviewOf(history, rows, 8, 0, {1, path()});
    const OverviewLine &line = overview.lines[0];
    EXPECT_EQ(line.fullHits, 4u);
    EXPECT_EQ(line.lastHit, static_cast<std::int32_t>((passDraws + 699) % 9000 + 1));
    // Every draw that is not a hit is seven, which holds 1 to 7 but not 8, so all of them land on
    // level 7 and nowhere else.
    EXPECT_EQ(line.levels[7], draws - 4);
    EXPECT_EQ(overview.counted, draws);
}

// Each path against the plain one on the same inputs, line for line: histories of several tiles
// and a pass boundary, dense enough for every level up to ten, five-digit draw numbers among the
// records, rows of 8, 9 and 10 numbers; and the bit count of two bitsets behind the pair counts.
TEST_P(OverviewPaths, SameAsPlain)
{
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed * 7919);
        const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const int gameSize = 8 + static_cast<int>(seed % 3);
        // 20 to 33. It must not go below 20: the loop that fills a record takes no repeats, and
        // with fewer different numbers it would not end.
        const int spread = 20 + bounded(14);
        // Seed 1 alone reaches into a second pass; the others have 1000 to 12,999 draws.
        const std::size_t draws = seed == 1 ? passDraws + 3000 : 1000 + static_cast<std::size_t>(bounded(12000));
        std::string history;
        for (std::size_t d = 0; d < draws; ++d) {
            std::vector<int> numbers;
            while (numbers.size() < 20) {
                const int n = 1 + bounded(spread);
                if (std::find(numbers.begin(), numbers.end(), n) == numbers.end())
                    numbers.push_back(n);
            }
            // One record in three stays unsorted, so the result may not depend on the order of
            // numbers within a record.
            if (bounded(3))
                std::sort(numbers.begin(), numbers.end());
            // Three draws in four are numbered from 1, the fourth from 10000, so neighbours jump
            // up and down by about 10,000 and both negative gaps and five-digit numbers occur all
            // through the history.
            const int draw = static_cast<int>(d % 20000) + (bounded(4) ? 1 : 10000);
            history += draw >= 10000 ? recordText(std::to_string(draw), numbers) : record(draw, numbers);
        }
        std::string keyFile;
        for (int r = 0; r < 200; ++r) {
            std::string row;
            for (int k = 0; k < gameSize; ++k)
                row += rightJustified(1 + bounded(spread), 2, '0') + ' ';
            keyFile += row.substr(0, row.size() - 1) + "\r\n";
        }
        const RowBuffer rows = rowsOf(keyFile);
        const Overview plain = overviewOf(history, rows, gameSize, 0, {3, CpuPath::plain});
        const Overview here = overviewOf(history, rows, gameSize, 0, {3, path()});
        ASSERT_EQ(here.lines.size(), plain.lines.size());
        // Set once some row has two full hits or more. Without one, the comparison of longestGap
        // would hold for lines that never had a gap.
        bool fullHits = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const OverviewLine &a = here.lines[i], &b = plain.lines[i];
            // The fields are compared as they stand, also for rows without a hit, so each path has
            // to leave the same lastHit and longestGap there as the plain one does.
            EXPECT_TRUE(a.fullHits == b.fullHits && a.lastHit == b.lastHit && a.longestGap == b.longestGap && a.levels == b.levels)
                << rows.row(i);
            fullHits = fullHits || b.fullHits > 1;
        }
        EXPECT_TRUE(fullHits);
        EXPECT_EQ(here.drawNumber, plain.drawNumber);
        EXPECT_EQ(here.counted, plain.counted);

        const HistoryIndex index = indexHistory(history, 0);
        for (int a = 0; a < 40; ++a) {
            const int b = bounded(indexedValues);
            // bitsOf is asked for pass 0, so no more than the words of one pass may be read, and
            // fewer when the history itself is shorter than a pass.
            const std::size_t words = std::min(passWords, index.words);
            const std::uint64_t want = kernelsFor(CpuPath::plain).countBoth(index.bitsOf(a, 0), index.bitsOf(b, 0), words);
            EXPECT_EQ(kernelsFor(path()).countBoth(index.bitsOf(a, 0), index.bitsOf(b, 0), words), want);
        }
    }
}

// Sorted rows that share their first three numbers in runs, which the AVX2 path counts from the
// three numbers' sum taken once a run (with level 3 from the triple counts, as a large list):
// runs of one to six rows and one of 70 that crosses a block of 64 rows, rows whose other numbers
// repeat the shared ones, short rows; a dense history over two passes, so that every level, high
// words and full hits come in each tile. Line for line as the plain path, with and without the
// triples.
TEST_P(OverviewPaths, RowsSharingTheirFirstThree)
{
    std::mt19937 random(4242);
    const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // A draw leaves out just 4 of the 24 numbers, so a row of eight different ones is a full hit
    // in C(16,4) of C(24,4) cases, 1820 of 10,626 or about 17%, and one of ten in about 9%. The
    // spread must stay at 20 or more for the loop below to end.
    const int spread = 24;
    std::string history;
    for (std::size_t d = 0; d < passDraws + 2000; ++d) {
        std::vector<int> numbers;
        while (numbers.size() < 20) {
            const int n = 1 + bounded(spread);
            if (std::find(numbers.begin(), numbers.end(), n) == numbers.end())
                numbers.push_back(n);
        }
        history += record(static_cast<int>(d % 9000 + 1), numbers);
    }
    for (const int gameSize : {8, 9, 10}) {
        SCOPED_TRACE("game size " + std::to_string(gameSize));
        std::string keyFile;
        // Adds length rows that start with the same three numbers. The second row repeats the
        // first shared number right after them: "01 02 03" is followed by 01 again. Runs of one or
        // two rows have no short row.
        const auto addRun = [&](const std::string &prefix, int length) {
            for (int r = 0; r < length; ++r) {
                std::string row = prefix;
                const int count = r == 2 ? gameSize - 4 : gameSize - 3; // the third row of a run is short
                for (int k = 0; k < count; ++k)
                    row += ' ' + rightJustified(r == 1 && k == 0 ? std::stoi(prefix.substr(0, 2)) : 1 + bounded(spread), 2, '0');
                keyFile += row + "\r\n";
            }
        };
        // A run of 70 cannot fit into one block of 64 rows wherever it starts.
        addRun("01 02 03", 70);
        int first = 4;
        for (const int length : {1, 2, 3, 4, 5, 4, 1, 6}) {
            // The prefixes are 04 05 07, 05 06 08 and so on up to 11 12 14. They are all different
            // and ascending, so sorting the rows neither joins two runs nor splits one.
            addRun(rightJustified(first, 2, '0') + ' ' + rightJustified(first + 1, 2, '0') + ' ' + rightJustified(first + 3, 2, '0'), length);
            ++first;
        }
        addRun("20 20 21", 5); // a number twice among the shared three
        const RowBuffer rows = rowsOf(keyFile);
        // The plain result does not depend on the triples here, so it is taken once per game size
        // and serves both rounds below.
        const Overview plain = overviewOf(history, rows, gameSize, 0, {2, CpuPath::plain});
        for (const std::size_t tripleRows : {std::size_t{1}, defaultTripleRows}) {
            SCOPED_TRACE("triples from " + std::to_string(tripleRows) + " rows");
            // With both limits at 1 the triples are taken even for this list of about a hundred
            // rows; the second round leaves the defaults in place.
            const Overview here = overviewOf(history, rows, gameSize, 0, {2, path(), tripleRows, tripleRows == 1 ? 1 : defaultTripleDraws});
            ASSERT_EQ(here.lines.size(), plain.lines.size());
            std::uint32_t fullHits = 0, high = 0;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const OverviewLine &a = here.lines[i], &b = plain.lines[i];
                EXPECT_TRUE(a.fullHits == b.fullHits && a.lastHit == b.lastHit && a.longestGap == b.longestGap && a.levels == b.levels)
                    << rows.row(i);
                fullHits += b.fullHits;
                high += b.levels[static_cast<std::size_t>(gameSize - 1)];
            }
            // Guards against an empty comparison: the two sums are taken from the plain path and
            // show that full hits and the level just below them really came up.
            EXPECT_GT(fullHits, 100u);
            EXPECT_GT(high, 1000u);
        }
    }
}

TEST(Overview, FromFile)
{
    const std::string history = record(5, a8) + record(6, seven) + record(9, a8);
    TempDir dir;
    const auto file = dir.write("KENO.OLD", history);
    HistoryIndex index;
    FileError error;
    // The rest reads the index, so the test stops if the file could not be read. The same text
    // indexed from memory is the yardstick for the draw list and for every bit.
    ASSERT_TRUE(indexHistoryFile(file, 0, index, error));
    const HistoryIndex inMemory = indexHistory(history, 0);
    EXPECT_EQ(index.drawList(), inMemory.drawList());
    EXPECT_EQ(index.drawList(), (std::vector<std::int32_t>{5, 6, 9}));
    for (int v = 0; v < indexedValues; ++v)
        for (std::size_t d = 0; d < 3; ++d)
            EXPECT_EQ(index.holds(v, d), inMemory.holds(v, d));
    // 8 is in a8 but not in seven, so it is held by draw 0 and not by draw 1. The second argument
    // is the position in the history, not the draw number.
    EXPECT_TRUE(index.holds(8, 0));
    EXPECT_FALSE(index.holds(8, 1));
    EXPECT_EQ(index.drawNumber, 9);

    // A file that does not exist must give false and a reason, not an empty history.
    EXPECT_FALSE(indexHistoryFile(dir.file("none"), 0, index, error));
    EXPECT_FALSE(error.reason.empty());
}

// The index stops as soon as it would outgrow the memory allowed, however short its records are
// (every line whose draw number converts is a draw, even "1").
// The triple counts against a count of each draw's triples, over two passes of the index, on every
// path's bit count: any order of the three values, and values that no draw holds (0, 26, 99).
TEST_P(OverviewPaths, TripleCounts)
{
    std::mt19937 random(77);
    const int spread = 25;
    // A flat table of a million counters, addressed by the three values in ascending order as (a *
    // 100 + b) * 100 + c: the triple 3, 7, 12 is counted at 30712.
    std::vector<std::uint32_t> want(100 * 100 * 100, 0);
    std::string history;
    for (std::size_t d = 0; d < passDraws + 300; ++d) {
        std::vector<int> numbers;
        while (numbers.size() < 20) {
            const int n = 1 + static_cast<int>(random() % spread);
            if (std::find(numbers.begin(), numbers.end(), n) == numbers.end())
                numbers.push_back(n);
        }
        history += record(static_cast<int>(d % 9000 + 1), numbers);
        // Sorted only after the record is written, so the index still gets the numbers in random
        // order. The loops below then meet each of the draw's C(20,3) = 1140 triples once, in
        // ascending order as the table's address needs.
        std::sort(numbers.begin(), numbers.end());
        for (std::size_t i = 0; i < numbers.size(); ++i)
            for (std::size_t j = i + 1; j < numbers.size(); ++j)
                for (std::size_t k = j + 1; k < numbers.size(); ++k)
                    ++want[static_cast<std::size_t>((numbers[i] * 100 + numbers[j]) * 100 + numbers[k])];
    }
    const HistoryIndex index = indexHistory(history, 0);
    const TripleCounts triples = countTriples(index, kernelsFor(path()), 3);
    // C(25,3) = 2300: one counter for each triple of the values that occur in the history. Values
    // that no draw holds take no counter, and of() must answer 0 for them.
    EXPECT_EQ(triples.counts.size(), std::size_t{spread * (spread - 1) * (spread - 2) / 6});
    // The step visits 0 to 27 and then jumps by 72 to 99, which ends the loop after the next step.
    // This covers the 25 drawn values, their neighbours on both sides and the far end without a
    // million lookups.
    for (int a = 0; a < 100; a += a < 27 ? 1 : 72)
        for (int b = 0; b < 100; b += b < 27 ? 1 : 72)
            for (int c = 0; c < 100; c += c < 27 ? 1 : 72)
                if (a != b && b != c && a != c) {
                    // of() gets the values in all six orders, while the reference knows just the
                    // ascending one.
                    std::array<int, 3> t{a, b, c};
                    std::sort(t.begin(), t.end());
                    ASSERT_EQ(triples.of(a, b, c), want[static_cast<std::size_t>((t[0] * 100 + t[1]) * 100 + t[2])])
                        << a << " " << b << " " << c;
                }
}

TEST(Overview, IndexWithinMemoryBound)
{
    TempDir dir;
    std::string ones;
    for (std::size_t i = 0; i < passDraws + 10; ++i)
        ones += "1\n";
    const auto file = dir.write("KENO.OLD", ones);
    HistoryIndex index;
    FileError error;
    // The limit is what passDraws draws need, ten fewer than the file holds, so indexing has to
    // fail with the reason for lack of memory.
    EXPECT_FALSE(indexHistoryFile(file, 0, index, error, nullptr, historyIndexMemory(passDraws)));
    EXPECT_EQ(error.reason, text::reasonNoMemory);
    // The same file passes with a limit of exactly its own need: the bound itself is still
    // allowed.
    ASSERT_TRUE(indexHistoryFile(file, 0, index, error, nullptr, historyIndexMemory(passDraws + 10)));
    EXPECT_EQ(index.counted, passDraws + 10);
    // A line "1" has no numbers, and its empty fields count as the value 0. Each draw adds one to
    // drawsWith[0], not one per empty field.
    EXPECT_EQ(index.drawsWith[0], passDraws + 10);
}

TEST(Overview, Csv)
{
    // Both encodings must come out as UTF-8: the bytes F5 and FC of the second row become C5 91
    // and C3 BC in the expected text.
    const std::string keyFile = "01 02 03 04 05 06 07 08 kedvenc \xC5\x91\r\n"  // UTF-8
                                "02 03 04 05 06 07 08 09 \xF5r\xFC\r\n"          // Windows-1250
                                "03 04 05 06 07 08 09 10 \"a;b\"\r\n";
    const RowBuffer rows = rowsOf(keyFile);
    const Overview overview = overviewOf(record(3, a8), rows, 8, 0);
    std::string bytes = overviewCsvHeader(8);
    for (std::size_t i = 0; i < rows.size(); ++i)
        bytes += overviewCsvLine(overview, i, rows.row(i));
    // The header opens with the UTF-8 byte order mark. A field with a semicolon or quotes is put
    // in quotes and its own quotes are doubled. The literal is split after \xA1 because the c that
    // follows is a hexadecimal digit and would be read as part of the escape.
    const std::string expected =
        "\xEF\xBB\xBF" "Kombin\xC3\xA1" "ci\xC3\xB3;Telital\xC3\xA1lat;Utols\xC3\xB3 telital\xC3\xA1lat;Az\xC3\xB3ta;"
        "Leghosszabb sz\xC3\xBCnet;7 tal\xC3\xA1lat;6 tal\xC3\xA1lat;5 tal\xC3\xA1lat;4 tal\xC3\xA1lat;"
        "3 tal\xC3\xA1lat;2 tal\xC3\xA1lat;1 tal\xC3\xA1lat;0 tal\xC3\xA1lat\r\n"
        "01 02 03 04 05 06 07 08 kedvenc \xC5\x91;1;3;0;;0;0;0;0;0;0;0;0\r\n"
        "02 03 04 05 06 07 08 09 \xC5\x91r\xC3\xBC;0;;3;;1;0;0;0;0;0;0;0\r\n"
        "\"03 04 05 06 07 08 09 10 \"\"a;b\"\"\";0;;3;;0;1;0;0;0;0;0;0\r\n";
    EXPECT_EQ(bytes, expected);
}

// P(K, m) against the product formula in 128 bits, every K of the game and every m; each K's
// column adds up to C(80, 20) exactly, and the known odds come out.
TEST(Chance, ExactFractions)
{
    // The __extension__ keeps pedantic builds from warning about the 128-bit type, which is not
    // standard C++.
    __extension__ typedef unsigned __int128 Wide;
    // After step i the value is C(n - k + i, i), a whole number, so each division is exact as long
    // as the multiplication comes first. For C(80,20) the last product is about 7.07e19, beyond 64
    // bits, though the result fits.
    const auto choose = [](int n, int k) {
        Wide c = 1;
        for (int i = 1; i <= k; ++i)
            c = c * static_cast<unsigned>(n - k + i) / static_cast<unsigned>(i);
        return c;
    };
    EXPECT_EQ(chanceDenominator(), static_cast<std::uint64_t>(choose(80, 20)));
    EXPECT_EQ(chanceDenominator(), 3535316142212174320ull);
    for (int K : {8, 9, 10}) {
        Wide sum = 0;
        for (int m = 0; m <= K; ++m) {
            // The ways to draw m of the row's K numbers and the other 20 - m from the 80 - K that
            // are not in it. Over all m these add up to every possible draw, which is why the sum
            // must equal the denominator.
            const Wide want = choose(K, m) * choose(80 - K, 20 - m);
            EXPECT_EQ(chanceNumerator(K, m), static_cast<std::uint64_t>(want)) << K << " " << m;
            sum += chanceNumerator(K, m);
        }
        EXPECT_EQ(static_cast<std::uint64_t>(sum), chanceDenominator()) << K;
    }
    EXPECT_NEAR(1 / chance(10, 10), 8'911'711.18, 0.01);
    EXPECT_NEAR(1 / chance(8, 8), 230'114.61, 0.01);
    EXPECT_NEAR(chance(10, 5), 0.0514, 0.00005);
}

TEST(Chance, Texts)
{
    std::vector<std::string> line;
    for (int m = 10; m >= 0; --m)
        line.push_back(chanceText(expectedDraws(10, m, 9999)));
    // Two significant digits below 10 and whole numbers from 10 up, with a decimal comma: 9999
    // draws at one in 8,911,711 give 0.00112, shown as "0,0011".
    EXPECT_EQ(line, (std::vector<std::string>{"0,0011", "0,061", "1,4", "16", "115", "514", "1473", "2674", "2952", "1796", "458"}));
    EXPECT_EQ(chanceText(0.5), "0,50");
    EXPECT_EQ(chanceText(1.0), "1,0");
    // One decimal would round this up to 10,0, so it has to take the whole-number form; 9.94
    // rounds to 9,9 and keeps its decimal.
    EXPECT_EQ(chanceText(9.96), "10");
    EXPECT_EQ(chanceText(9.94), "9,9");
    EXPECT_EQ(chanceText(10.4), "10");
}

// A row's draw-by-draw counts: their histogram is the overview's levels, and the draws that held
// every number are the scan's full hits, over odd records and repeated numbers.
TEST(RowSeries, AgainstOverviewAndScan)
{
    std::mt19937 random(11);
    const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string history;
    for (int d = 0; d < 2000; ++d) {
        // Every 37th line is a heading and not a draw, so positions in the series count valid
        // records, not lines of the history.
        if (d % 37 == 0) {
            history += "Sorsz 01 02 03\r\n";
            continue;
        }
        std::vector<int> numbers;
        while (numbers.size() < 20) {
            const int n = 1 + bounded(25);
            if (std::find(numbers.begin(), numbers.end(), n) == numbers.end() || bounded(10) == 0)
                numbers.push_back(n);
        }
        // Numbers go up to 1000 in the first half and from 10000 in the second, so one gap is
        // about 9000 wide.
        history += record(d < 1000 ? d + 1 : d + 9000, numbers); // across 9,999 too
    }
    // The second row holds 01 twice, and both count towards its eight: a draw with 1 to 7 is a
    // full hit for it.
    const RowBuffer rows = rowsOf("01 02 03 04 05 06 07 08\r\n01 01 02 03 04 05 06 07\r\n03 05 07 09 11 13 15 17\r\n");
    const HistoryIndex index = indexHistory(history, 0);
    Overview overview;
    ASSERT_TRUE(computeOverview(index, rows, 8, overview));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<std::uint8_t> series;
        ASSERT_TRUE(rowSeries(index, rows.row(i), 8, series));
        ASSERT_EQ(series.size(), index.counted);
        // Eleven places, for counts of 0 to 10. The ASSERT_LE below has to come before the
        // increment, as the series value is used as the index.
        std::array<std::uint32_t, 11> levels{};
        std::vector<std::string> hits;
        std::int32_t last = 0;
        for (std::size_t d = 0; d < series.size(); ++d) {
            ASSERT_LE(series[d], 8);
            ++levels[series[d]];
            if (series[d] == 8) {
                // Builds the scan's own row: the draw number in four places, then the gap since
                // the hit before it. The first gap is counted from 0, hence the start value of
                // last.
                hits.push_back(" " + rightAligned4(index.draw(d)) + " " + NumberText(index.draw(d) - last));
                last = index.draw(d);
            }
        }
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(levels[static_cast<std::size_t>(j)], overview.lines[i].levels[static_cast<std::size_t>(j)]) << i << " " << j;
        EXPECT_EQ(levels[8], overview.lines[i].fullHits);
        std::vector<std::string> scanRows = scanHistory(history, rows.row(i), 8, 0).rows.toStrings();
        // The summary row is dropped, which leaves one row per full hit.
        scanRows.pop_back();
        EXPECT_EQ(hits, scanRows) << i;
    }
}

// The numbers table is the track record of the 80 one-number rows: for every number its draws,
// last draw, draws since and longest gap are what the scan gives for that number alone, and its
// count is the index's.
TEST(Numbers, AgainstOneNumberScans)
{
    std::mt19937 random(5);
    const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string randomHistory;
    for (int d = 0; d < 1500; ++d) {
        if (d % 41 == 0) {
            randomHistory += "Sorsz\xE1m\r\n";
            continue;
        }
        std::vector<int> numbers;
        while (numbers.size() < 20) {
            const int n = bounded(9) == 0 ? 0 : 1 + bounded(90); // 0 and numbers over 80 too
            if (std::find(numbers.begin(), numbers.end(), n) == numbers.end() || bounded(8) == 0)
                numbers.push_back(n);
        }
        randomHistory += record(d + 1, numbers);
    }
    std::vector<std::string> histories = {randomHistory};
    for (const TableCase &c : tableCases())
        histories.push_back(c.history);
    // Gaps are all negative here: 20 - 30 and 10 - 20 for a number in every draw, so the longest
    // must be -10 and not 0.
    histories.push_back(record(30, a8) + record(20, seven) + record(10, a8)); // numbered downwards
    histories.push_back(record(9999, a8) + recordText("10000", seven) + recordText("10001", a8)); // five digits
    for (const std::string &history : histories) {
        // The same kept number, 17, goes to the scan below, so that "since" agrees also for the
        // histories without a valid record.
        const HistoryIndex index = indexHistory(history, 17);
        const NumbersTable table = numbersTable(index);
        EXPECT_EQ(table.counted, index.counted);
        for (int v = 1; v <= 80; ++v) {
            const NumberLine &line = table.lines[static_cast<std::size_t>(v - 1)];
            ASSERT_EQ(line.number, v);
            EXPECT_EQ(line.drawn, index.drawsWith[static_cast<std::size_t>(v)]);
            const std::string row = (v < 10 ? "0" : "") + std::to_string(v);
            // A row of one number at game size 1 makes every draw that holds the number a full
            // hit, so the scan lists exactly its draws.
            const ScanResult scan = scanHistory(history, row, 1, 17);
            const std::vector<std::string> rows = scan.rows.toStrings();
            ASSERT_EQ(rows.size() - 1, line.drawn) << v;
            EXPECT_EQ(rows.back(), "* " + NumberText(line.drawn) + "  " + NumberText(line.since)) << v;
            if (line.drawn) {
                // The row before the summary is the number's last draw. The gap at its end is cut
                // off by the width of a NumberText, and stoi skips the leading blank.
                EXPECT_EQ(std::stoi(rows[rows.size() - 2].substr(0, rows[rows.size() - 2].size() - NumberText(0).size())), *line.lastDraw);
            } else {
                EXPECT_FALSE(line.lastDraw);
            }
            std::optional<std::int64_t> longest;
            // Starts at the second hit, because the first row's gap is counted from 0 and lies
            // between no two draws, and stops before the summary. With fewer than two hits longest
            // stays empty, as it must in the table.
            for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
                // Six characters are the blank, four places of the draw number and a blank. With a
                // five-digit number the cut falls on the blank after it, which stoll skips, so the
                // gap is read whole either way.
                const std::int64_t gap = std::stoll(rows[i].substr(6));
                longest = longest ? std::max(*longest, gap) : gap;
            }
            EXPECT_EQ(line.longestGap, longest) << v;
        }
    }
}

// A long history (two passes of the index, shared out over the cores): every number's line
// against its draws counted one by one.
TEST(Numbers, LongHistory)
{
    std::mt19937 random(11);
    const int draws = 130'000;
    std::string history;
    // A record takes 66 bytes: four for the draw number, 20 times three for the numbers and two
    // for the line end.
    history.reserve(static_cast<std::size_t>(draws) * 66);
    // 81 lists, so that a number is its own index; the list at 0 stays empty.
    std::array<std::vector<std::int32_t>, 81> drawsOf;
    for (int d = 0; d < draws; ++d) {
        // Where the numbering starts again the gap is 1 - 9000 = -8999.
        const std::int32_t number = d % 9000 + 1; // numbered round and round: gaps below 0 too
        std::vector<int> numbers;
        while (numbers.size() < 20) {
            // Every third draw comes from 1 to 40 alone, so the numbers above 40 are drawn less
            // often and have longer gaps.
            const int n = 1 + static_cast<int>(random() % (d % 3 == 0 ? 40u : 80u));
            if (std::find(numbers.begin(), numbers.end(), n) == numbers.end())
                numbers.push_back(n);
        }
        for (int n : numbers)
            drawsOf[static_cast<std::size_t>(n)].push_back(number);
        history += record(number, numbers);
    }
    const HistoryIndex index = indexHistory(history, 0);
    ASSERT_EQ(index.counted, static_cast<std::size_t>(draws));
    const NumbersTable table = numbersTable(index);
    for (int v = 1; v <= 80; ++v) {
        const NumberLine &line = table.lines[static_cast<std::size_t>(v - 1)];
        const std::vector<std::int32_t> &seen = drawsOf[static_cast<std::size_t>(v)];
        ASSERT_EQ(line.number, v);
        ASSERT_EQ(line.drawn, seen.size()) << v;
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(line.lastDraw, seen.back()) << v;
        EXPECT_EQ(line.since, std::int64_t{table.drawNumber} - seen.back()) << v;
        std::optional<std::int64_t> longest;
        // The smallest 64-bit value stands in before the first gap, so that a first gap below zero
        // is taken too. A start at 0 would hide it.
        for (std::size_t i = 1; i < seen.size(); ++i)
            longest = std::max(longest.value_or(INT64_MIN), std::int64_t{seen[i]} - seen[i - 1]);
        EXPECT_EQ(line.longestGap, longest) << v;
    }
}

TEST(Numbers, DeviationAndExpected)
{
    // The deviation is (4 * drawn - draws) / sqrt(3 * draws), the distance from a quarter of the
    // draws in standard deviations. For 195 of 768 that is 12 / 48 = 0.25, and halves round away
    // from zero on both sides.
    EXPECT_EQ(deviationText(1, 4), "0,0");
    EXPECT_EQ(deviationText(749, 3000), "0,0");  // -0.04: no minus sign
    EXPECT_EQ(deviationText(195, 768), "0,3");   // exactly 0.25
    EXPECT_EQ(deviationText(189, 768), "-0,3");  // exactly -0.25
    EXPECT_EQ(deviationText(2400, 10000), "-2,3"); // -400 / 173.2
    // Without draws there is nothing to divide by, so the text is empty, while the expected count
    // of no draws is still written as 0,0.
    EXPECT_EQ(deviationText(0, 0), "");
    EXPECT_EQ(numbersExpectedText(149), "37,3"); // 37.25
    EXPECT_EQ(numbersExpectedText(10114), "2528,5");
    EXPECT_EQ(numbersExpectedText(0), "0,0");
}

TEST(Numbers, Csv)
{
    const HistoryIndex index = indexHistory(record(5, a8) + record(9, seven), 0);
    const NumbersTable table = numbersTable(index);
    std::string bytes = numbersCsvHeader();
    // Lines are addressed by number less one: these are the numbers 1, 8 and 80.
    for (std::size_t i : {0u, 7u, 79u})
        bytes += numbersCsvLine(table, i);
    // Number 1 is in both draws: 0.5 expected, deviation 6 / sqrt(6) = 2.45, gap 9 - 5 = 4. Number
    // 8 came once, in draw 5, so since is 4 and the gap field is empty. Number 80 never came: no
    // last draw, since is the whole 9, and the deviation is -2 / 2.45.
    EXPECT_EQ(bytes, "\xEF\xBB\xBFSz\xC3\xA1m;H\xC3\xBAzva;V\xC3\xA1rhat\xC3\xB3;Elt\xC3\xA9r\xC3\xA9s;Utols\xC3\xB3 h\xC3\xBAz\xC3\xA1s;"
                     "Az\xC3\xB3ta;Leghosszabb sz\xC3\xBCnet\r\n"
                     "1;2;0,5;2,4;9;0;4\r\n"
                     "8;1;0,5;0,8;5;4;\r\n"
                     "80;0;0,5;-0,8;;9;\r\n");
}

TEST(Overview, Headers)
{
    const auto ten = overviewHeaders(10);
    // Five fixed columns and one for each level below the full hit: 5 + 10 for a game of ten, 5 +
    // 9 for nine. The levels run downwards, so column 5 is gameSize - 1.
    ASSERT_EQ(ten.size(), std::size_t(15));
    EXPECT_EQ(ten[5], "9 találat");
    EXPECT_EQ(ten.back(), "0 találat");
    EXPECT_EQ(overviewHeaders(9).size(), std::size_t(14));
}
