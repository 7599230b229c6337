/*
 * Walks the history index pass by pass and turns each number's bit words into per-draw byte
 * counts, so the work grows with the matches rather than with the draws.
 */
#include "rowseries.h"

#include "analysis/keyfile.h"

#include <algorithm>
#include <bit>

namespace keno {

bool rowSeries(const HistoryIndex &index, std::string_view keyRow, int gameSize, std::vector<std::uint8_t> &series,
               const Progress *progress)
{
    const auto numbers = keyNumbers(keyRow, gameSize);
    series.assign(index.counted, 0);
    for (std::size_t p = 0; p < index.passes.size(); ++p) {
        // Stopping here leaves series at full length, with this pass and the later ones still
        // zero.
        if (progress && progress->cancelled())
            return false;
        const std::size_t first = p * passDraws;
        const std::size_t draws = std::min(passDraws, index.counted - first);
        std::uint8_t *out = series.data() + first;
        // Each number adds its bit to every draw that holds it, 64 draws a word.
        for (int k = 0; k < gameSize && k < 10; ++k) {
            const std::uint64_t *bits = index.bitsOf(numbers[static_cast<std::size_t>(k)], p);
            for (std::size_t w = 0; w * 64 < draws; ++w) {
                // Clearing the lowest set bit each time gives one turn per matching draw.
                for (std::uint64_t m = bits[w]; m; m &= m - 1) {
                    const std::size_t d = w * 64 + static_cast<std::size_t>(std::countr_zero(m));
                    // The last word can reach past the pass: with 70 draws, bit 6 of word 1 gives
                    // d = 70, which has no counter here.
                    if (d < draws)
                        ++out[d];
                }
            }
        }
    }
    return true;
}

} // namespace keno
