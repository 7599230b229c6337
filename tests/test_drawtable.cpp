// The Húzások tab's core: small histories whose lines are worked out by hand, the per-draw counts
// on every path against a plain per-row, per-draw reference, the export's bytes, and what the
// Frissítés box says about the new draws.

#include "coretest.h"
#include "keyrows.h"
#include "recordtext.h"

#include "analysis/drawtable.h"
#include "analysis/historyindex.h"
#include "analysis/keyfile.h"
#include "analysis/overview.h"
#include "analysis/payoutkernel.h"

#include <algorithm>
#include <random>

using namespace keno;

namespace {

std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int n = from; n <= to; ++n)
        v.push_back(n);
    return v;
}

std::string rowText(const std::vector<int> &numbers)
{
    std::string row;
    for (const int n : numbers)
        row += (row.empty() ? "" : " ") + std::string(n < 10 ? "0" : "") + std::to_string(n);
    return row + "\r\n";
}

// The hits of every row in every counted draw, the plain way.
std::vector<std::vector<int>> hitsOf(const HistoryIndex &index, const RowBuffer &rows, int gameSize)
{
    std::vector<std::vector<int>> hits(index.counted, std::vector<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto numbers = keyNumbers(rows.row(r), gameSize);
        for (std::size_t d = 0; d < index.counted; ++d)
            for (int k = 0; k < gameSize; ++k)
                hits[d][r] += index.holds(numbers[static_cast<std::size_t>(k)], d);
    }
    return hits;
}

struct Expected {
    int best;
    std::uint32_t bestRows;
    std::array<std::uint32_t, 5> rows;
};

struct HandCase {
    const char *name;
    int gameSize;
    std::vector<std::vector<int>> rows;
    std::vector<std::pair<int, std::vector<int>>> draws; // draw number, numbers
    std::vector<Expected> lines;                         // in file order
};

std::vector<HandCase> handCases()
{
    const auto low = range(1, 20), high = range(61, 80);
    return {
        {"no row hits: Legjobb 0, every row at it", 10, {range(1, 10), range(11, 20)}, {{5, high}},
         {{0, 2, {0, 0, 0, 0, 0}}}},
        {"a row equal to the draw's numbers, and one of them beside", 8, {range(1, 8), range(2, 9)},
         {{7, low}, {8, range(3, 22)}},
         {{8, 2, {2, 0, 0, 0, 0}}, {7, 1, {0, 1, 1, 0, 0}}}},
        {"two rows at the best level, one below", 10,
         {{1, 2, 3, 4, 5, 6, 7, 41, 42, 43}, {1, 2, 3, 4, 5, 6, 7, 44, 45, 46}, {1, 2, 3, 47, 48, 49, 50, 51, 52, 53}},
         {{100, low}}, {{7, 2, {0, 0, 0, 2, 0}}}},
        {"N = 0", 9, {range(1, 9)}, {}, {}},
        {"a descending history stays in file order", 9, {range(1, 9)},
         {{10112, low}, {10111, high}, {10110, {1, 2, 3, 4, 5, 6, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 60, 59, 58}}},
         {{9, 1, {1, 0, 0, 0, 0}}, {0, 1, {0, 0, 0, 0, 0}}, {6, 1, {0, 0, 0, 1, 0}}}},
        {"a row's number twice counts twice", 8, {{1, 1, 2, 3, 4, 5, 6, 7}}, {{3, low}}, {{8, 1, {1, 0, 0, 0, 0}}}},
        {"a short list far from every draw: the levels below K - 4", 10, {{1, 2, 61, 62, 63, 64, 65, 66, 67, 68}},
         {{1, range(1, 20)}, {2, range(3, 22)}, {3, range(2, 21)}}, {{2, 1, {}}, {0, 1, {}}, {1, 1, {}}}},
    };
}

} // namespace

TEST(DrawTable, HandWorked)
{
    for (const HandCase &c : handCases()) {
        SCOPED_TRACE(c.name);
        std::string history, keys;
        for (const auto &[draw, numbers] : c.draws)
            history += recordText(draw, numbers);
        for (const auto &row : c.rows)
            keys += rowText(row);
        const HistoryIndex index = indexHistory(history, 0);
        const RowBuffer rows = rowsOf(keys);
        DrawTable table;
        Overview overview;
        ASSERT_TRUE(computeOverview(index, rows, c.gameSize, overview, nullptr, {1, CpuPath::plain}, &table));
        EXPECT_EQ(table.gameSize, c.gameSize);
        EXPECT_EQ(table.rowCount, c.rows.size());
        ASSERT_EQ(table.lines.size(), c.lines.size());
        for (std::size_t d = 0; d < c.lines.size(); ++d) {
            SCOPED_TRACE("draw " + std::to_string(d));
            EXPECT_EQ(table.lines[d].draw, c.draws[d].first);
            EXPECT_EQ(table.lines[d].best, c.lines[d].best);
            EXPECT_EQ(table.lines[d].bestRows, c.lines[d].bestRows);
            EXPECT_EQ(table.lines[d].rows, c.lines[d].rows);
            const LevelRows at = rowsAtLevel(index, rows, c.gameSize, d, c.lines[d].best);
            EXPECT_EQ(at.count, c.lines[d].bestRows);
            EXPECT_EQ(at.rows.size(), at.count);
        }
    }
}

// Random histories over few numbers (so that every level comes up), game sizes 8, 9, 10, rows
// with a number twice and short rows, from no draw to past one pass of the index, 1 or 4 threads,
// rows shared out a few at a time; every stretch of draws a Frissítés may ask for.
class DrawTablePaths : public OnEveryPath {};

TEST_P(DrawTablePaths, AgainstReference)
{
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const int gameSize = 8 + static_cast<int>(seed % 3);
        const int draws = seed == 1 ? 0 : seed == 2 ? static_cast<int>(passDraws) + 77 : seed % 5 == 0 ? 64 : 1 + bounded(1500);
        const int rowCount = seed == 2 ? 20 : seed == 3 ? 1 : 50 + bounded(300);
        const int spread = 20 + bounded(30);
        std::string history;
        for (int d = 0; d < draws; ++d) {
            std::vector<int> numbers;
            while (numbers.size() < 20) {
                const int n = 1 + bounded(spread);
                if (std::find(numbers.begin(), numbers.end(), n) == numbers.end())
                    numbers.push_back(n);
            }
            history += recordText(d % 9000 + 1, numbers);
        }
        std::string keys;
        for (int r = 0; r < rowCount; ++r) {
            std::vector<int> row;
            const int count = bounded(8) == 0 ? gameSize - 1 : gameSize;
            for (int k = 0; k < count; ++k)
                row.push_back(1 + bounded(spread + 10));
            keys += rowText(row);
        }
        const RowBuffer rows = rowsOf(keys);
        const HistoryIndex index = indexHistory(history, 0);
        const auto hits = hitsOf(index, rows, gameSize);
        const unsigned threads = seed % 2 ? 1 : 4;
        const PayoutOptions options{threads, path(), threads == 1 ? 1024 : 3 + seed};

        DrawTable alone, table;
        ASSERT_TRUE(computeDrawTable(index, rows, gameSize, alone, nullptr, options));
        // The overview's pass with the table beside it: the same table, and the overview's lines
        // as without it.
        Overview plainOverview, overview;
        ASSERT_TRUE(computeOverview(index, rows, gameSize, plainOverview, nullptr, {threads, CpuPath::plain}));
        ASSERT_TRUE(computeOverview(index, rows, gameSize, overview, nullptr, {threads, path()}, &table));
        ASSERT_EQ(overview.lines.size(), plainOverview.lines.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(overview.lines[r].levels, plainOverview.lines[r].levels) << rows.row(r);
            ASSERT_EQ(overview.lines[r].fullHits, plainOverview.lines[r].fullHits) << rows.row(r);
            ASSERT_EQ(overview.lines[r].lastHit, plainOverview.lines[r].lastHit) << rows.row(r);
            ASSERT_EQ(overview.lines[r].longestGap, plainOverview.lines[r].longestGap) << rows.row(r);
        }
        ASSERT_EQ(table.lines.size(), index.counted);
        ASSERT_EQ(alone.lines.size(), index.counted);
        for (std::size_t d = 0; d < index.counted; ++d) {
            ASSERT_EQ(alone.lines[d].best, table.lines[d].best) << "draw " << d;
            ASSERT_EQ(alone.lines[d].bestRows, table.lines[d].bestRows) << "draw " << d;
            ASSERT_EQ(alone.lines[d].rows, table.lines[d].rows) << "draw " << d;
        }
        for (std::size_t d = 0; d < index.counted; ++d) {
            std::array<std::uint32_t, 11> level{};
            for (const int h : hits[d])
                ++level[static_cast<std::size_t>(h)];
            int best = gameSize;
            while (best > 0 && level[static_cast<std::size_t>(best)] == 0)
                --best;
            ASSERT_EQ(table.lines[d].best, best) << "draw " << d;
            ASSERT_EQ(table.lines[d].bestRows, level[static_cast<std::size_t>(best)]) << "draw " << d;
            for (std::size_t i = 0; i < 5; ++i)
                ASSERT_EQ(table.lines[d].rows[i], level[static_cast<std::size_t>(gameSize) - i]) << "draw " << d << " column " << i;
        }
        // Every level over stretches that start and end inside words and passes.
        std::vector<int> all;
        for (int j = gameSize; j >= 0; --j)
            all.push_back(j);
        const std::size_t starts[] = {0, 1, 63, 64, 65, 300, passDraws - 1, passDraws};
        for (const std::size_t first : starts) {
            if (first > index.counted)
                continue;
            const std::size_t last = std::min<std::size_t>(index.counted, first + 1 + static_cast<std::size_t>(bounded(400)));
            std::vector<std::uint32_t> counts;
            ASSERT_TRUE(countDrawLevels(index, rows, gameSize, all, first, last, counts, nullptr, options));
            ASSERT_EQ(counts.size(), (last - first) * all.size());
            for (std::size_t d = first; d < last; ++d)
                for (std::size_t l = 0; l < all.size(); ++l)
                    ASSERT_EQ(counts[(d - first) * all.size() + l],
                              static_cast<std::uint32_t>(std::count(hits[d].begin(), hits[d].end(), all[l])))
                        << "stretch " << first << ".." << last << " draw " << d << " level " << all[l];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernel, DrawTablePaths, ::testing::ValuesIn(allCpuPaths), cpuPathTestName);

TEST(DrawTable, Cancelled)
{
    std::string history;
    for (int d = 1; d <= 200; ++d)
        history += recordText(d, range(1, 20));
    const HistoryIndex index = indexHistory(history, 0);
    const RowBuffer rows = rowsOf(rowText(range(1, 10)) + rowText(range(5, 14)));
    Progress progress;
    progress.cancel = true;
    DrawTable table;
    EXPECT_FALSE(computeDrawTable(index, rows, 10, table, &progress));
    EXPECT_FALSE(checkNewDraws(index, rows, 10, 150, nullptr, 1, &progress));
}

TEST(DrawTable, CsvBytes)
{
    const std::string history = recordText(10111, range(61, 80)) + recordText(10112, {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 80});
    const HistoryIndex index = indexHistory(history, 0);
    const RowBuffer rows = rowsOf(rowText(range(1, 10)) + rowText(range(2, 11)) + rowText(range(71, 80)));
    DrawTable table;
    ASSERT_TRUE(computeDrawTable(index, rows, 10, table));
    EXPECT_EQ(drawsCsvHeader(10), "\xEF\xBB\xBFH\xC3\xBAz\xC3\xA1s;Sz\xC3\xA1mok;Legjobb;10;9;8;7;6;Nyerem\xC3\xA9ny\r\n");
    EXPECT_EQ(drawsCsvHeader(8), "\xEF\xBB\xBFH\xC3\xBAz\xC3\xA1s;Sz\xC3\xA1mok;Legjobb;8;7;6;5;4;Nyerem\xC3\xA9ny\r\n");
    EXPECT_EQ(drawsCsvLine(table, index, 1, Money{1234567}),
              "10112;01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 80;10;2;0;0;0;0;1234567\r\n");
    EXPECT_EQ(drawsCsvLine(table, index, 0, std::nullopt),
              "10111;61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80;10;1;0;0;0;0;\r\n");
    EXPECT_EQ(drawNumbers(index, 5), std::vector<int>{});
}

TEST(DrawTable, NewDraws)
{
    // Draws 1-3 old; the new ones: 4 (a row at 7), 5 (two rows at 8), 6 (one row at 8).
    std::string history;
    for (int d = 1; d <= 3; ++d)
        history += recordText(d, range(1, 20));
    history += recordText(4, {1, 2, 3, 4, 5, 6, 7, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73});
    history += recordText(5, {21, 22, 23, 24, 25, 26, 27, 28, 1, 2, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70});
    history += recordText(6, {31, 32, 33, 34, 35, 36, 37, 38, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72});
    const HistoryIndex index = indexHistory(history, 0);
    const RowBuffer rows = rowsOf(rowText(range(1, 10)) + rowText(range(21, 30)) + rowText({21, 22, 23, 24, 25, 26, 27, 28, 79, 80})
                                  + rowText(range(31, 40)));
    Multipliers levels{};
    levels[0] = 2, levels[7] = 50, levels[8] = 1000;
    const auto check = checkNewDraws(index, rows, 10, 3, &levels, 200);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->best, 8);
    EXPECT_EQ(check->rows, 2u);
    EXPECT_EQ(check->draw, 5);
    // Draw 4: a row at 7 (50), three at 0 (3 × 2); draw 5: two at 8 (2000), one at 2, one at 0 (2);
    // draw 6: one at 8 (1000), three at 0 (6).
    Money units = 0;
    const auto hits = hitsOf(index, rows, 10);
    for (std::size_t d = 3; d < 6; ++d)
        for (const int h : hits[d])
            units += levels[static_cast<std::size_t>(h)];
    EXPECT_EQ(units, 50 + 6 + 2000 + 2 + 1000 + 6);
    EXPECT_EQ(check->won, units * 200);
    const auto without = checkNewDraws(index, rows, 10, 3, nullptr, 1);
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->won);
    EXPECT_EQ(without->best, 8);
    // No new draw, or no rows: nothing to say.
    EXPECT_FALSE(checkNewDraws(index, rows, 10, 6, &levels, 200));
    EXPECT_FALSE(checkNewDraws(index, RowBuffer{}, 10, 3, &levels, 200));
}

// The rows at a level, looked for on several threads: the first of them in the rows' order and
// all of them counted, across the stretches the rows are shared out in.
TEST(DrawTable, RowsAtLevelInOrder)
{
    std::string keys;
    for (int r = 0; r < 70000; ++r)
        keys += rowText(r % 3 ? range(1, 10) : range(11, 20));
    const RowBuffer rows = rowsOf(keys);
    const HistoryIndex index = indexHistory(recordText(1, range(1, 20)) + recordText(2, range(5, 24)), 0);
    const LevelRows ten = rowsAtLevel(index, rows, 10, 0, 10);
    EXPECT_EQ(ten.count, 70000u);
    ASSERT_EQ(ten.rows.size(), bestRowsShown);
    for (std::size_t k = 0; k < ten.rows.size(); ++k)
        EXPECT_EQ(ten.rows[k], k);
    // Draw 2: rows 01..10 hold 6 of it, rows 11..20 hold all ten; the sorted rows put 01..10 first.
    const LevelRows six = rowsAtLevel(index, rows, 10, 1, 6, 5);
    const std::size_t low = 70000 - 23334; // the rows r with r % 3 != 0
    EXPECT_EQ(six.count, low);
    EXPECT_EQ(six.rows, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    const LevelRows all = rowsAtLevel(index, rows, 10, 1, 10, 3);
    EXPECT_EQ(all.count, 70000u - low);
    EXPECT_EQ(all.rows, (std::vector<std::size_t>{low, low + 1, low + 2}));
    EXPECT_EQ(rowsAtLevel(index, rows, 10, 2, 10).count, 0u); // no such draw
}
