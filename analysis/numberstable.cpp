/*
 * Walks each number's bitset through the history once to find its count, last draw, absence and
 * longest gap, then turns those figures into decimal-comma text and CSV lines. The table is filled
 * first; the text functions only read it. The CSV header and lines must keep the same field order,
 * since nothing but position ties a value to its column.
 */
#include "numberstable.h"

#include "textio/messages.h"
#include "textio/numbertext.h"
#include "textio/parallel.h"

#include <bit>
#include <cmath>

namespace keno {

NumbersTable numbersTable(const HistoryIndex &index)
{
    NumbersTable table;
    table.counted = index.counted;
    table.drawNumber = index.drawNumber;
    // Each number's line on its own, on several cores for a long history (a million draws hold
    // twenty million drawn numbers to go through).
    const unsigned threads = index.counted >= 100'000 ? 0 : 1;
    // Each call writes only its own line of the table, so the threads need no lock.
    forEachIndex(80, threads, [&](std::size_t i) {
        const int v = static_cast<int>(i) + 1;
        NumberLine &line = table.lines[i];
        line.number = v;
        std::int32_t previous = 0;
        std::uint32_t seen = 0;
        for (std::size_t p = 0; p < index.passes.size(); ++p) {
            const std::uint64_t *bits = index.bitsOf(v, p);
            // The last pass may be only partly filled, so its word count is cut to what remains.
            const std::size_t words = std::min(passWords, index.words - p * passWords);
            for (std::size_t w = 0; w < words; ++w) {
                // Clearing the lowest set bit each time visits draws in index order, which the
                // gaps and the last draw depend on.
                for (std::uint64_t m = bits[w]; m; m &= m - 1) {
                    const std::int32_t draw = index.draw(p * passDraws + w * 64 + static_cast<std::size_t>(std::countr_zero(m)));
                    if (seen >= 1) {
                        const std::int64_t gap = std::int64_t{draw} - previous;
                        if (!line.longestGap || gap > *line.longestGap)
                            line.longestGap = gap;
                    }
                    previous = draw;
                    ++seen;
                }
            }
        }
        line.drawn = seen;
        if (seen)
            line.lastDraw = previous;
        // A number never drawn counts as away for the whole drawNumber.
        line.since = std::int64_t{table.drawNumber} - (seen ? previous : 0);
    });
    return table;
}

std::string numbersExpectedText(std::size_t counted)
{
    // N / 4 in tenths, a half up: 2.5 N rounded is (5 N + 1) / 2.
    const std::uint64_t tenths = (5 * static_cast<std::uint64_t>(counted) + 1) / 2;
    // With 149 counted, 746 / 2 = 373 gives "37,3".
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

double deviation(std::uint32_t drawn, std::size_t counted)
{
    // The distance from N / 4 in standard deviations, sqrt(3N) / 4 each: 90 hits in 300 draws give
    // 60 / 30 = 2. A zero count would divide by zero, so deviationText returns before calling
    // this.
    return (4.0 * drawn - static_cast<double>(counted)) / std::sqrt(3.0 * static_cast<double>(counted));
}

std::string deviationText(std::uint32_t drawn, std::size_t counted)
{
    if (counted == 0)
        return {};
    const double x = deviation(drawn, counted);
    const long long tenths = std::llround(std::fabs(x) * 10); // llround takes a half away from zero
    std::string text = std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
    // The sign waits for the rounding: -0.04 becomes 0 tenths and prints "0,0".
    return tenths != 0 && x < 0 ? "-" + text : text;
}

std::vector<std::string> numbersHeaders()
{
    return std::vector<std::string>(std::begin(text::numbersColumns), std::end(text::numbersColumns));
}

std::string numbersCsvHeader()
{
    std::string text = "\xEF\xBB\xBF";
    const auto headers = numbersHeaders();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i)
            text += ';';
        text += headers[i];
    }
    return text + "\r\n";
}

std::string numbersCsvLine(const NumbersTable &table, std::size_t line)
{
    const NumberLine &l = table.lines[line];
    std::string text = plainDecimal(l.number);
    text += ';';
    text += plainDecimal(l.drawn);
    text += ';';
    // Missing values leave their field empty, but the separators stay, so later columns don't
    // shift.
    if (table.counted)
        text += numbersExpectedText(table.counted);
    text += ';';
    text += deviationText(l.drawn, table.counted);
    text += ';';
    if (l.lastDraw)
        text += plainDecimal(*l.lastDraw);
    text += ';';
    text += plainDecimal(l.since);
    text += ';';
    if (l.longestGap)
        text += plainDecimal(*l.longestGap);
    return text + "\r\n";
}

} // namespace keno
