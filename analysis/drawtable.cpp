#include "analysis/drawtable.h"

#include "analysis/keyfile.h"
#include "textio/parallel.h"

#include <algorithm>

namespace keno {

namespace {

// The level of column i (K - i).
int levelOfColumn(int gameSize, std::size_t i) { return gameSize - static_cast<int>(i); }

} // namespace

std::uint64_t drawTableMemory(std::size_t rows, std::size_t counted)
{
    // The lines, the pass's counts (five levels, and as many again for a pass below them), and
    // in the tab the order shown and the Nyeremény column of each draw; the threads' counters in
    // the overview's pass, and those of a pass below the five levels.
    const std::size_t words = (counted + 63) / 64 + 8;
    return std::uint64_t{counted} * (sizeof(DrawLine) + 2 * drawLevelColumns * 4 + 4 + 16)
         + drawCountersMemory(rows, words, overviewThreads(rows)) + drawLevelsMemory(rows, 6, counted, payoutThreads(rows));
}

bool computeDrawTable(const HistoryIndex &index, const RowBuffer &rows, int gameSize, DrawTable &out,
                      const Progress *progress, const PayoutOptions &options)
{
    gameSize = std::clamp(gameSize, 8, 10);
    std::vector<int> top;
    for (std::size_t i = 0; i < drawLevelColumns; ++i)
        top.push_back(levelOfColumn(gameSize, i));
    std::vector<std::uint32_t> counts;
    if (!countDrawLevels(index, rows, gameSize, top, 0, index.counted, counts, progress, options))
        return false;
    return finishDrawTable(index, rows, gameSize, counts, out, progress, options);
}

bool finishDrawTable(const HistoryIndex &index, const RowBuffer &rows, int gameSize, const std::vector<std::uint32_t> &counts,
                     DrawTable &out, const Progress *progress, const PayoutOptions &options)
{
    gameSize = std::clamp(gameSize, 8, 10);
    out.gameSize = gameSize;
    out.rowCount = rows.size();
    out.lines.assign(index.counted, DrawLine{});
    for (std::size_t d = 0; d < index.counted; ++d)
        out.lines[d].draw = index.draw(d);
    if (rows.size() == 0 || index.counted == 0)
        return !(progress && progress->cancelled());
    // Draws where no row came within five of the game size: the levels below, counted over the
    // stretch of draws that holds them (a short or a narrow list; a long one reaches K - 4 in
    // nearly every draw).
    std::size_t lowFirst = index.counted, lowLast = 0;
    for (std::size_t d = 0; d < index.counted; ++d) {
        DrawLine &line = out.lines[d];
        for (std::size_t i = 0; i < drawLevelColumns; ++i)
            line.rows[i] = counts[d * drawLevelColumns + i];
        const auto hit = std::find_if(line.rows.begin(), line.rows.end(), [](std::uint32_t n) { return n != 0; });
        if (hit != line.rows.end()) {
            line.best = static_cast<std::uint8_t>(levelOfColumn(gameSize, static_cast<std::size_t>(hit - line.rows.begin())));
            line.bestRows = *hit;
        } else {
            lowFirst = std::min(lowFirst, d);
            lowLast = d + 1;
        }
    }
    if (lowFirst < lowLast) {
        std::vector<int> low;
        for (int j = gameSize - static_cast<int>(drawLevelColumns); j >= 0; --j)
            low.push_back(j);
        std::vector<std::uint32_t> lowCounts;
        if (!countDrawLevels(index, rows, gameSize, low, lowFirst, lowLast, lowCounts, progress, options))
            return false;
        for (std::size_t d = lowFirst; d < lowLast; ++d) {
            DrawLine &line = out.lines[d];
            if (line.bestRows)
                continue;
            for (std::size_t l = 0; l < low.size(); ++l)
                if (const std::uint32_t n = lowCounts[(d - lowFirst) * low.size() + l]) {
                    line.best = static_cast<std::uint8_t>(low[l]);
                    line.bestRows = n;
                    break;
                }
        }
    }
    return true;
}

std::vector<int> drawNumbers(const HistoryIndex &index, std::size_t i)
{
    std::vector<int> numbers;
    if (i >= index.counted)
        return numbers;
    for (int v = 1; v <= 80; ++v)
        if (index.holds(v, i))
            numbers.push_back(v);
    return numbers;
}

std::string drawNumbersText(const HistoryIndex &index, std::size_t i)
{
    std::string text;
    for (const int v : drawNumbers(index, i)) {
        if (!text.empty())
            text += ' ';
        text += static_cast<char>('0' + v / 10);
        text += static_cast<char>('0' + v % 10);
    }
    return text;
}

LevelRows rowsAtLevel(const HistoryIndex &index, const RowBuffer &rows, int gameSize, std::size_t i, int level,
                      std::size_t limit)
{
    LevelRows out;
    if (i >= index.counted)
        return out;
    gameSize = std::clamp(gameSize, 8, 10);
    std::array<bool, indexedValues> drawn{};
    for (int v = 0; v < indexedValues; ++v)
        drawn[static_cast<std::size_t>(v)] = index.holds(v, i);
    // Stretches of rows on the cores (a draw is looked at when it is selected, a million rows
    // take a thread some tens of milliseconds), each with its count and its first rows, joined
    // in the rows' order.
    constexpr std::size_t stretch = 1 << 16;
    const std::size_t stretches = (rows.size() + stretch - 1) / stretch;
    std::vector<LevelRows> parts(stretches);
    forEachIndex(stretches, 0, [&](std::size_t part) {
        LevelRows &p = parts[part];
        const std::size_t end = std::min(rows.size(), (part + 1) * stretch);
        for (std::size_t r = part * stretch; r < end; ++r) {
            const auto numbers = keyNumbers(rows.row(r), gameSize);
            int hits = 0;
            for (int k = 0; k < gameSize; ++k)
                hits += drawn[static_cast<std::size_t>(numbers[static_cast<std::size_t>(k)])];
            if (hits != level)
                continue;
            if (p.rows.size() < limit)
                p.rows.push_back(r);
            ++p.count;
        }
    });
    for (const LevelRows &p : parts) {
        out.count += p.count;
        for (std::size_t k = 0; k < p.rows.size() && out.rows.size() < limit; ++k)
            out.rows.push_back(p.rows[k]);
    }
    return out;
}

std::string drawsCsvHeader(int gameSize)
{
    std::string text = "\xEF\xBB\xBF" "H\xC3\xBAz\xC3\xA1s;Sz\xC3\xA1mok;Legjobb";
    for (std::size_t i = 0; i < drawLevelColumns; ++i)
        text += ';' + std::to_string(levelOfColumn(gameSize, i));
    return text + ";Nyerem\xC3\xA9ny\r\n";
}

std::string drawsCsvLine(const DrawTable &table, const HistoryIndex &index, std::size_t line, std::optional<Money> won)
{
    const DrawLine &l = table.lines[line];
    std::string text = std::to_string(l.draw) + ';' + drawNumbersText(index, line) + ';' + std::to_string(l.best);
    for (const std::uint32_t n : l.rows)
        text += ';' + std::to_string(n);
    text += ';';
    if (won)
        text += plainAmount(*won);
    return text + "\r\n";
}

std::optional<NewDrawsCheck> checkNewDraws(const HistoryIndex &index, const RowBuffer &rows, int gameSize,
                                           std::size_t firstNew, const Multipliers *levels, std::int64_t stake,
                                           const Progress *progress, const PayoutOptions &options)
{
    gameSize = std::clamp(gameSize, 8, 10);
    if (rows.size() == 0 || firstNew >= index.counted)
        return std::nullopt;
    std::vector<int> all;
    for (int j = gameSize; j >= 0; --j)
        all.push_back(j);
    std::vector<std::uint32_t> counts;
    if (!countDrawLevels(index, rows, gameSize, all, firstNew, index.counted, counts, progress, options))
        return std::nullopt;
    NewDrawsCheck check;
    check.best = -1;
    Money units = 0;
    for (std::size_t d = firstNew; d < index.counted; ++d) {
        const std::uint32_t *c = &counts[(d - firstNew) * all.size()];
        for (std::size_t l = 0; l < all.size(); ++l) {
            if (levels)
                units += Money{c[l]} * (*levels)[static_cast<std::size_t>(all[l])];
            if (c[l] && all[l] > check.best) {
                check.best = all[l];
                check.rows = c[l];
                check.draw = index.draw(d);
            }
        }
    }
    if (levels)
        check.won = units * stake;
    return check;
}

} // namespace keno
