#pragma once
// The Nyeremény tab's figures: what playing each row of the list on every counted draw with the
// player's paytable (paytable.h) would have cost and paid back, the same for the whole list played
// together, and what chance pays on average. The per-row and per-draw work is in payoutkernel.h;
// this is the arithmetic on its results and the texts of the window and the export.
//
// Amounts are kept as 128-bit integers: a row's wins reach N × 100,000,000 × 1,000,000 forints,
// the list's that many times its rows. The line "Várható" is computed exactly, in integers, and
// rounded once.

#include "analysis/overview.h"
#include "analysis/paytable.h"
#include "textio/unwritten.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keno {

__extension__ typedef __int128 Money;

// One line of the table.
struct PayoutFigures {
    Money stake = 0;                          // Tét
    Money won = 0;                            // Nyeremény
    Money balance() const { return won - stake; } // Egyenleg
    std::optional<std::int64_t> returnTenths; // Visszafizetés, in tenths of a percent; none: Tét is 0
    std::int64_t winning = 0;                 // Nyertes húzás (for Várható in tenths, see winningTenths)
    bool winningTenths = false;
    std::optional<Money> biggest;             // Legnagyobb nyeremény
    std::optional<std::int64_t> longestDry;   // Leghosszabb nyeretlen sorozat
};

// What the pass over the rows gives (computePayout in payoutkernel.h), beside the overview.
struct Payout {
    int gameSize = 10;
    std::size_t counted = 0;     // N
    std::int64_t stake = 1;      // of the paytable
    Multipliers levels{};        // M(K, h), h = 0..K
    // A row, in the rows' order: the longest run of counted draws without a win (written by the
    // pass's threads, row by row: resize() leaves it unwritten).
    std::vector<std::uint32_t, UnwrittenAllocator<std::uint32_t>> longestDry;
    // Every counted draw in file order: the sum of M(K, h) over the rows (to be multiplied by the stake).
    std::vector<std::uint64_t> drawTotals;
};

// M(K, h) summed over a row's draws, from its level counts: its wins in units of the stake.
std::uint64_t rowWinUnits(const OverviewLine &line, int gameSize, const Multipliers &levels);

// The draws a row won in, and the largest multiplier among the levels it reached.
std::int64_t rowWinningDraws(const OverviewLine &line, int gameSize, const Multipliers &levels);
std::int64_t rowBiggestMultiplier(const OverviewLine &line, int gameSize, const Multipliers &levels);

// The three at once, for every row of an overview, shared out over the cores.
struct RowWins {
    std::uint64_t units = 0;   // rowWinUnits
    std::uint32_t winning = 0; // rowWinningDraws
    std::uint32_t biggest = 0; // rowBiggestMultiplier
};
// Written row by row by the threads: resize() leaves the room unwritten.
using RowWinsList = std::vector<RowWins, UnwrittenAllocator<RowWins>>;
RowWinsList everyRowWins(const Overview &overview, int gameSize, const Multipliers &levels, unsigned threads = 0);
// The same into `wins`, whose room is used again (a table computed anew takes no new memory).
void everyRowWins(const Overview &overview, int gameSize, const Multipliers &levels, RowWinsList &wins,
                  unsigned threads = 0);

PayoutFigures rowFigures(const Payout &payout, const OverviewLine &line, std::size_t row);
// The same from those three figures of row `row`.
PayoutFigures rowFigures(const Payout &payout, std::uint64_t winUnits, std::int64_t winningDraws,
                         std::int64_t biggestMultiplier, std::size_t row);
// "Összesen": the rows of the overview played together.
PayoutFigures totalFigures(const Payout &payout, const Overview &overview);
// The same from every row's figures (everyRowWins).
PayoutFigures totalFigures(const Payout &payout, const RowWinsList &rows);
// "Várható": N × stake × Σ P(K, h) M(K, h), exactly before its one rounding.
PayoutFigures expectedFigures(int gameSize, std::size_t counted, std::int64_t stake, const Multipliers &levels);

// A row's wins draw by draw in units of the stake, from its hits in each draw (rowSeries), for
// the balance picture.
std::vector<std::uint64_t> rowWinSeries(const std::vector<std::uint8_t> &hits, const Multipliers &levels);

// The average win of one draw in forints, for drawing chance's line (not for the table's figures).
double expectedWinPerDraw(int gameSize, std::int64_t stake, const Multipliers &levels);

// Texts. In the window: thousands grouped with a thin space (U+2009), "1 234 567", "-5 000"; in
// the export: digits only. Tenths with a decimal comma: "57,6".
std::string amountText(Money value);
std::string plainAmount(Money value);
std::string tenthsText(std::int64_t tenths);

// The figures of one line as the table shows them, column by column after Kombináció (7 texts).
std::vector<std::string> payoutTexts(const PayoutFigures &figures);

// The export, nyeremeny###.csv: the UTF-8 byte-order mark and the head line; a line of a row
// (its text as osszesito###.csv has it); the Összesen and Várható lines. Each ends with CR LF.
std::string payoutCsvHeader();
std::string payoutCsvLine(const PayoutFigures &figures, std::string_view rowBytes);
std::string payoutCsvTotalLine(const PayoutFigures &figures);
std::string payoutCsvExpectedLine(const PayoutFigures &figures);

// The first part of the numbered export's names.
inline constexpr const char *payoutCsvPrefix = "nyeremeny";

} // namespace keno
