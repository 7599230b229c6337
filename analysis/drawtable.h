#pragma once
// The Húzások tab: every counted draw with what the list did in it. For the list's game size K,
// the most hits any row had in the draw (Legjobb), how many rows had exactly K, K - 1, ..., K - 4
// hits, and, with a paytable, the list's total win in the draw. The counts come from the bit-sliced
// counters of the Nyeremény pass's inner loop (countDrawLevels in payoutkernel.h), summed across
// the rows a word of 64 draws at a time, so nothing here loops over rows and draws.
//
// The same counts over the draws a Frissítés appended give the lines the update's box adds about
// the list (checkNewDraws).

#include "analysis/historyindex.h"
#include "analysis/payout.h"
#include "analysis/payoutkernel.h"
#include "textio/progress.h"
#include "textio/rowbuffer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keno {

// The level columns: K, K - 1, ..., K - 4.
inline constexpr std::size_t drawLevelColumns = 5;
// The rows of the best level a draw's view lists at most.
inline constexpr std::size_t bestRowsShown = 100;

struct DrawLine {
    std::int32_t draw = 0;                               // Húzás
    std::uint8_t best = 0;                               // Legjobb: the most hits of a row, 0..K
    std::uint32_t bestRows = 0;                          // rows that had `best` hits
    std::array<std::uint32_t, drawLevelColumns> rows{}; // rows[i]: rows with exactly K - i hits
};

struct DrawTable {
    int gameSize = 10;
    std::size_t rowCount = 0;
    std::vector<DrawLine> lines; // every counted draw, in file order
};

// Memory computeDrawTable takes for that many rows and counted draws, with what the tab keeps
// beside it (the order shown, a sort key, the Nyeremény column).
std::uint64_t drawTableMemory(std::size_t rows, std::size_t counted);

// Every counted draw of the index against the rows, in a pass of its own (the overview's pass
// computes the same beside its lines: computeOverview in overview.h). False when cancelled
// (progress is only asked).
bool computeDrawTable(const HistoryIndex &index, const RowBuffer &rows, int gameSize, DrawTable &out,
                      const Progress *progress = nullptr, const PayoutOptions &options = {});

// The table from each counted draw's counts of the levels K, ..., K - 4 ([draw * 5 + i]): the
// best level of each draw, where no row came that close from a pass over the levels below.
bool finishDrawTable(const HistoryIndex &index, const RowBuffer &rows, int gameSize, const std::vector<std::uint32_t> &top,
                     DrawTable &out, const Progress *progress = nullptr, const PayoutOptions &options = {});

// Memory the overview's pass takes for the counters of the table on that many threads, for that
// many rows and words of the index.
std::uint64_t drawCountersMemory(std::size_t rows, std::size_t words, unsigned threads);

// The 20 numbers of counted draw i, ascending.
std::vector<int> drawNumbers(const HistoryIndex &index, std::size_t i);
// "01 05 17 ...": two digits each, one blank between.
std::string drawNumbersText(const HistoryIndex &index, std::size_t i);

// The rows that had `level` hits in counted draw i: how many, and the first `limit` of them in
// the rows' order.
struct LevelRows {
    std::size_t count = 0;
    std::vector<std::size_t> rows;
};
LevelRows rowsAtLevel(const HistoryIndex &index, const RowBuffer &rows, int gameSize, std::size_t i, int level,
                      std::size_t limit = bestRowsShown);

// The export, huzasok###.csv: the UTF-8 byte-order mark and the head line
// "Húzás;Számok;Legjobb;10;9;8;7;6;Nyeremény" (the level columns of the game size), and a line a
// draw; ';' between fields, CR LF line ends. won: the list's win in the draw in forints, none
// without a usable paytable.
std::string drawsCsvHeader(int gameSize);
std::string drawsCsvLine(const DrawTable &table, const HistoryIndex &index, std::size_t line, std::optional<Money> won);

// What the list did in the draws a Frissítés appended (the counted draws from `firstNew` on).
struct NewDrawsCheck {
    int best = 0;                // the most hits of a row over the new draws
    std::uint32_t rows = 0;      // rows that had them, in the first new draw where that happened
    std::int32_t draw = 0;       // that draw's number
    std::optional<Money> won;    // with a paytable: the list's total over the new draws, in forints
};
// Nothing without rows or new draws, or when cancelled. levels and stake: the paytable's of the
// game size, when there is a usable one.
std::optional<NewDrawsCheck> checkNewDraws(const HistoryIndex &index, const RowBuffer &rows, int gameSize,
                                           std::size_t firstNew, const Multipliers *levels, std::int64_t stake,
                                           const Progress *progress = nullptr, const PayoutOptions &options = {});

} // namespace keno
