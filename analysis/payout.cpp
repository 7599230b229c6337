/*
 * Turns level counts and per-draw totals into money figures, then into text for the window and the
 * CSV export. A row's counts are weighed by the paytable's multipliers into wins in units of the
 * stake, and the stake is applied only when a PayoutFigures is filled. The list's total takes its
 * money from the rows' units but its winning draws and dry run from the payout's draw totals, so
 * both must come from the same rows, draws and paytable. The expected line needs neither, only
 * chances and multipliers. All three kinds of figures go through one formatter, which keeps their
 * columns aligned.
 */
#include "payout.h"

#include "analysis/chance.h"
#include "analysis/overviewcsv.h"
#include "textio/messages.h"
#include "textio/parallel.h"

#include <algorithm>

namespace keno {

namespace {

__extension__ typedef unsigned __int128 Unsigned;

// a / b rounded, a half up; a >= 0, b > 0.
Unsigned roundedQuotient(Unsigned a, Unsigned b) { return (2 * a + b) / (2 * b); }

std::size_t at(int h) { return static_cast<std::size_t>(h); }

// Full hits are kept apart from the ten lower levels, so the top level of a game must be read from
// fullHits; for game size 10, levels[10] would be past those ten counts.
std::uint64_t levelCount(const OverviewLine &line, int gameSize, int h)
{
    return h == gameSize ? line.fullHits : line.levels[at(h)];
}

// The longest run of draws whose total is 0.
std::int64_t longestZeroRun(const std::vector<std::uint64_t> &totals)
{
    std::int64_t best = 0, run = 0;
    for (std::uint64_t t : totals) {
        // A paying draw resets the run: totals 5, 0, 0, 3, 0 give runs 0, 1, 2, 0, 1 and a best of
        // 2.
        run = t ? 0 : run + 1;
        best = std::max(best, run);
    }
    return best;
}

} // namespace

std::uint64_t rowWinUnits(const OverviewLine &line, int gameSize, const Multipliers &levels)
{
    std::uint64_t units = 0;
    for (int h = 0; h <= gameSize; ++h)
        units += levelCount(line, gameSize, h) * static_cast<std::uint64_t>(levels[at(h)]);
    return units;
}

std::int64_t rowWinningDraws(const OverviewLine &line, int gameSize, const Multipliers &levels)
{
    std::int64_t winning = 0;
    for (int h = 0; h <= gameSize; ++h)
        if (levels[at(h)] > 0)
            winning += static_cast<std::int64_t>(levelCount(line, gameSize, h));
    return winning;
}

// A level the row never reached is skipped however much it pays, so a row without hits on a paying
// level gives 0.
std::int64_t rowBiggestMultiplier(const OverviewLine &line, int gameSize, const Multipliers &levels)
{
    std::int64_t biggest = 0;
    for (int h = 0; h <= gameSize; ++h)
        if (levelCount(line, gameSize, h))
            biggest = std::max(biggest, levels[at(h)]);
    return biggest;
}

RowWinsList everyRowWins(const Overview &overview, int gameSize, const Multipliers &levels, unsigned threads)
{
    RowWinsList wins;
    everyRowWins(overview, gameSize, levels, wins, threads);
    return wins;
}

void everyRowWins(const Overview &overview, int gameSize, const Multipliers &levels, RowWinsList &wins,
                  unsigned threads)
{
    // The clamp keeps the writes below inside the ten-element arrays.
    const int K = std::clamp(gameSize, 1, 10);
    // The levels below K from the line's ten counts, the full hits apart: the multipliers of the
    // levels at K and above are 0 in `below`, so one loop of fixed length serves every game size.
    std::array<std::uint64_t, 10> below{}, pays{};
    for (int h = 0; h < K; ++h) {
        below[at(h)] = static_cast<std::uint64_t>(levels[at(h)]);
        // Held as 1 or 0, so the inner loop can add a level's count by multiplication instead of a
        // branch.
        pays[at(h)] = levels[at(h)] > 0;
    }
    const auto full = static_cast<std::uint64_t>(levels[at(K)]);
    // Clearing first means that a list that has to grow carries none of its old rows over.
    wins.clear();
    wins.resize(overview.lines.size());
    constexpr std::size_t chunk = 16384;
    // Rounded up: 20,000 rows make 2 chunks, the second cut off at row 20,000 by the min below; no
    // rows make no chunks.
    const std::size_t chunks = (wins.size() + chunk - 1) / chunk;
    forEachIndex(chunks, threads, [&](std::size_t c) {
        const std::size_t last = std::min(wins.size(), (c + 1) * chunk);
        // Chunks cover disjoint rows and write only their own elements of `wins`, so the threads
        // need no lock.
        for (std::size_t r = c * chunk; r < last; ++r) {
            const OverviewLine &line = overview.lines[r];
            std::uint64_t units = line.fullHits * full, winning = full > 0 ? line.fullHits : 0;
            std::uint64_t biggest = line.fullHits ? full : 0;
            for (std::size_t h = 0; h < 10; ++h) {
                const std::uint64_t count = line.levels[h];
                units += count * below[h];
                winning += count * pays[h];
                biggest = std::max(biggest, count ? below[h] : 0);
            }
            // Narrowed to 32 bits: a row's winning draws and its largest multiplier must both stay
            // below 2^32.
            wins[r] = {units, static_cast<std::uint32_t>(winning), static_cast<std::uint32_t>(biggest)};
        }
    });
}

// 576 units over 1,000 counted draws give 576 × 1000 / 1000 = 576 tenths, shown as 57,6. With no
// counted draws the return stays unset, which avoids dividing by zero.
PayoutFigures rowFigures(const Payout &payout, std::uint64_t winUnits, std::int64_t winningDraws,
                         std::int64_t biggestMultiplier, std::size_t row)
{
    PayoutFigures f;
    f.stake = Money(payout.counted) * payout.stake;
    f.won = Money(winUnits) * payout.stake;
    // 100 × won / stake: the stake of a draw cancels.
    if (payout.counted)
        f.returnTenths = static_cast<std::int64_t>(roundedQuotient(Unsigned(winUnits) * 1000, payout.counted));
    f.winning = winningDraws;
    f.biggest = Money(biggestMultiplier) * payout.stake;
    // A row with no entry in longestDry counts as dry over all counted draws.
    f.longestDry = row < payout.longestDry.size() ? std::int64_t{payout.longestDry[row]} : std::int64_t(payout.counted);
    return f;
}

PayoutFigures rowFigures(const Payout &payout, const OverviewLine &line, std::size_t row)
{
    const int K = payout.gameSize;
    return rowFigures(payout, rowWinUnits(line, K, payout.levels), rowWinningDraws(line, K, payout.levels),
                      rowBiggestMultiplier(line, K, payout.levels), row);
}

PayoutFigures totalFigures(const Payout &payout, const Overview &overview)
{
    return totalFigures(payout, everyRowWins(overview, payout.gameSize, payout.levels, 1));
}

PayoutFigures totalFigures(const Payout &payout, const RowWinsList &rows)
{
    PayoutFigures f;
    Unsigned units = 0;
    for (const RowWins &row : rows)
        units += row.units;
    // Every row stakes once on every counted draw.
    const Unsigned plays = Unsigned(rows.size()) * payout.counted;
    f.stake = Money(plays) * payout.stake;
    f.won = Money(units) * payout.stake;
    if (plays)
        f.returnTenths = static_cast<std::int64_t>(roundedQuotient(units * 1000, plays));
    std::uint64_t biggest = 0;
    for (std::uint64_t t : payout.drawTotals) {
        // A draw counts once if at least one row won in it, however many did. The biggest win is
        // likewise the largest sum of all rows in a single draw, not one row's multiplier.
        f.winning += t != 0;
        biggest = std::max(biggest, t);
    }
    f.biggest = Money(biggest) * payout.stake;
    f.longestDry = longestZeroRun(payout.drawTotals);
    return f;
}

// The biggest win and the longest dry run are left unset here, so their columns come out empty.
PayoutFigures expectedFigures(int gameSize, std::size_t counted, std::int64_t stake, const Multipliers &levels)
{
    PayoutFigures f;
    const Unsigned D = chanceDenominator();
    // S / D = Σ P(K, h) M(K, h); S < D × 10^8 < 2^89. The paying levels' chance: W / D.
    Unsigned S = 0, W = 0;
    for (int h = 0; h <= gameSize; ++h) {
        const Unsigned numerator = chanceNumerator(gameSize, h);
        S += numerator * static_cast<std::uint64_t>(levels[at(h)]);
        if (levels[at(h)] > 0)
            W += numerator;
    }
    const Unsigned plays = Unsigned(counted) * static_cast<std::uint64_t>(stake); // N × stake < 2^53
    // N × stake × S / D would need 142 bits: split S / D into its whole part q and remainder r.
    const Unsigned q = S / D, r = S % D;
    const Unsigned fraction = plays * r; // < 2^53 × 2^62
    // With S = 7, D = 2 and 3 plays, q is 3 and r is 1: 9 + 3 / 2 gives 10, and the remainder 1
    // rounds it up to 11, as 10.5 should.
    Unsigned won = plays * q + fraction / D;
    if (2 * (fraction % D) >= D) // a half away from zero (the figure is never negative)
        ++won;
    f.stake = Money(plays);
    f.won = Money(won);
    f.returnTenths = static_cast<std::int64_t>(roundedQuotient(S * 1000, D));
    // In tenths of a draw: a paying chance of 1/4 over 10 draws gives 25, shown as 2,5. The flag
    // set next tells the formatter to place the comma.
    f.winning = static_cast<std::int64_t>(roundedQuotient(W * 10 * counted, D));
    f.winningTenths = true;
    return f;
}

std::vector<std::uint64_t> rowWinSeries(const std::vector<std::uint8_t> &hits, const Multipliers &levels)
{
    std::vector<std::uint64_t> wins(hits.size());
    // A hit count beyond the multiplier table wins 0 rather than reading past its end.
    for (std::size_t i = 0; i < hits.size(); ++i)
        wins[i] = hits[i] < levels.size() ? static_cast<std::uint64_t>(levels[hits[i]]) : 0;
    return wins;
}

double expectedWinPerDraw(int gameSize, std::int64_t stake, const Multipliers &levels)
{
    long double sum = 0;
    for (int h = 0; h <= gameSize; ++h)
        sum += static_cast<long double>(chanceNumerator(gameSize, h)) * levels[at(h)];
    return static_cast<double>(sum / chanceDenominator() * stake);
}

std::string plainAmount(Money value)
{
    const bool negative = value < 0;
    // Adding 1 before negating keeps the most negative value from overflowing: -5 becomes 4, then
    // 5.
    Unsigned magnitude = negative ? Unsigned(-(value + 1)) + 1 : Unsigned(value);
    std::string digits;
    // Digits come out lowest first, with the sign added last, and are reversed on return. The body
    // runs at least once, so 0 gives "0".
    do {
        digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        digits += '-';
    return std::string(digits.rbegin(), digits.rend());
}

std::string amountText(Money value)
{
    const std::string plain = plainAmount(value);
    // The sign is left out of the digit count, so that -500 gets no space after its minus.
    const std::size_t sign = plain[0] == '-' ? 1 : 0;
    std::string text = plain.substr(0, sign);
    const std::size_t digits = plain.size() - sign;
    for (std::size_t i = 0; i < digits; ++i) {
        // For 1234567 the spaces fall before i = 1 and i = 4; testing i keeps one from leading
        // 123456.
        if (i && (digits - i) % 3 == 0)
            text += "\xE2\x80\x89"; // U+2009 THIN SPACE
        text += plain[sign + i];
    }
    return text;
}

std::string tenthsText(std::int64_t tenths)
{
    const bool negative = tenths < 0;
    // Negated as unsigned, so the smallest value does not overflow. The sign is written separately
    // because -5 / 10 is 0 and would lose it: -5 gives "-0,5".
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenths) : static_cast<std::uint64_t>(tenths);
    return (negative ? "-" : "") + std::to_string(magnitude / 10) + "," + std::to_string(magnitude % 10);
}

namespace {

// The seven figures after Kombináció, with `amount` for the amounts.
template <class AmountText>
std::vector<std::string> textsOf(const PayoutFigures &f, AmountText amount)
{
    // An unset figure still adds an empty text, so the ones after it stay in their columns.
    std::vector<std::string> texts;
    texts.push_back(amount(f.stake));
    texts.push_back(amount(f.won));
    texts.push_back(amount(f.balance()));
    texts.push_back(f.returnTenths ? tenthsText(*f.returnTenths) : std::string());
    texts.push_back(f.winningTenths ? tenthsText(f.winning) : std::to_string(f.winning));
    texts.push_back(f.biggest ? amount(*f.biggest) : std::string());
    texts.push_back(f.longestDry ? std::to_string(*f.longestDry) : std::string());
    return texts;
}

std::string csvLineOf(std::string first, const PayoutFigures &f)
{
    // The separator goes before each field, as `first` already holds the row's name.
    for (const std::string &field : textsOf(f, plainAmount)) {
        first += ';';
        first += field;
    }
    return first + "\r\n";
}

} // namespace

std::vector<std::string> payoutTexts(const PayoutFigures &figures) { return textsOf(figures, amountText); }

std::string payoutCsvHeader()
{
    std::string text = "\xEF\xBB\xBF";
    for (const char *column : text::payoutColumns) {
        // The byte-order mark takes 3 bytes, so a longer text already has a column and needs a
        // separator.
        if (text.size() > 3)
            text += ';';
        text += column;
    }
    return text + "\r\n";
}

std::string payoutCsvLine(const PayoutFigures &figures, std::string_view rowBytes)
{
    return csvLineOf(csvRowField(rowBytes), figures);
}

std::string payoutCsvTotalLine(const PayoutFigures &figures) { return csvLineOf(text::totalRow, figures); }
std::string payoutCsvExpectedLine(const PayoutFigures &figures) { return csvLineOf(text::expectedRow, figures); }

} // namespace keno
