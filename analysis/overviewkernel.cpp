#include "overviewkernel.h"

#include "analysis/historyindex.h"
#include "analysis/kernelentries.h"
#include "analysis/keyfile.h"
#include "analysis/overview.h"
#include "textio/rowbuffer.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace keno::kernel {

namespace {

struct PlainOps {
    static void full(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t &s, std::uint64_t &k)
    {
        s = a ^ b ^ c;
        k = (a & b) | (c & (a ^ b));
    }
    static void half(std::uint64_t a, std::uint64_t b, std::uint64_t &s, std::uint64_t &k)
    {
        s = a ^ b;
        k = a & b;
    }
};

// Rows that share one pass over the history.
constexpr std::size_t blockRows = 64;

// A row's figures while the passes go on.
struct RowState {
    std::array<std::int32_t, 10> numbers{};
    std::uint64_t count[11] = {};
    std::int32_t previous = 0;
};

// The full hits of a tile, in file order, into the row's line.
struct FullHits {
    const HistoryIndex *index;
    std::size_t firstWord; // of the range the kernel was given, in the whole history
    OverviewLine *line;
    std::int32_t *previous;

    static void take(void *context, std::size_t word, const std::uint64_t *full, std::size_t n)
    {
        auto &self = *static_cast<FullHits *>(context);
        OverviewLine &line = *self.line;
        for (std::size_t w = 0; w < n; ++w) {
            for (std::uint64_t m = full[w]; m; m &= m - 1) {
                const std::size_t at = (self.firstWord + word + w) * 64 + static_cast<std::size_t>(std::countr_zero(m));
                const std::int32_t draw = self.index->draw(at);
                const std::int64_t gap = std::int64_t{draw} - *self.previous;
                if (line.fullHits >= 1 && (line.fullHits == 1 || gap > line.longestGap))
                    line.longestGap = static_cast<std::int32_t>(gap);
                ++line.fullHits;
                *self.previous = draw;
            }
        }
    }
};

// Adds the draws of m, word w of the counters' first, to level `level` of the counters.
void addWord(const DrawLevelCounters &c, std::size_t level, std::size_t w, std::uint64_t m)
{
    std::uint64_t *at = c.counts + level * c.planes * c.planeWords + w;
    for (std::size_t d = 0; m && d < c.planes; ++d, at += c.planeWords) {
        const std::uint64_t carry = *at & m;
        *at ^= m;
        m = carry;
    }
}

// One row over words [0, words) of b, 64 draws a step; with Masks also the Húzások tab's levels
// (see OverviewMasksFn): the masks of the levels below eight hits of K, K - 1, ..., K - 4, the
// draws of the others added into high.
template <int K, bool Masks>
void plainRange(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                [[maybe_unused]] std::uint64_t *masks = nullptr, [[maybe_unused]] const DrawLevelCounters *high = nullptr)
{
    constexpr int highLevels = Masks ? static_cast<int>(highDrawLevels(K)) : 0;
    alignas(64) std::uint64_t full[tileWords];
    // The tile's draws at eight hits and more, added after it (the loop over the words stays
    // without a branch).
    [[maybe_unused]] std::uint64_t highMasks[Masks ? highLevels : 1][tileWords];
    for (std::size_t start = 0; start < words; start += tileWords) {
        const std::size_t n = std::min(tileWords, words - start);
        std::uint64_t fullAny = 0;
        [[maybe_unused]] std::uint64_t highAny = 0;
        for (std::size_t w = 0; w < n; ++w) {
            std::uint64_t x[K];
            for (int k = 0; k < K; ++k)
                x[k] = b[k][start + w];
            std::uint64_t c0, c1, c2, c3;
            addPlanes<PlainOps, K>(x, c0, c1, c2, c3);
            const std::uint64_t h[3] = {~c3 & ~c2, ~c3 & c2, c3 & ~c2};
            const std::uint64_t l[4] = {~c1 & ~c0, ~c1 & c0, c1 & ~c0, c1 & c0};
            for (int j = firstCountedLevel; j < K; ++j)
                count[j] += static_cast<std::uint64_t>(std::popcount(h[j >> 2] & l[j & 3]));
            if constexpr (Masks) {
                for (int i = 0; i < highLevels; ++i) {
                    highMasks[i][w] = h[(K - i) >> 2] & l[(K - i) & 3];
                    highAny |= highMasks[i][w];
                }
                for (int i = highLevels; i < 5; ++i)
                    masks[static_cast<std::size_t>(i - highLevels) * words + start + w] = h[(K - i) >> 2] & l[(K - i) & 3];
            }
            full[w] = h[K >> 2] & l[K & 3];
            fullAny |= full[w];
        }
        if constexpr (Masks)
            if (highAny)
                for (int i = 0; i < highLevels; ++i)
                    for (std::size_t w = 0; w < n; ++w)
                        if (highMasks[i][w])
                            addWord(*high, static_cast<std::size_t>(i), start + w, highMasks[i][w]);
        if (fullAny)
            onFull(context, start, full, n);
    }
}

// The draws that hold each three of the K numbers, added over the C(K, 3) position triples: a
// number twice among three counts the draws that hold the two different ones, as the kernel counts
// it twice.
std::uint64_t tripleSum(const HistoryIndex &index, const TripleCounts &triples, const std::int32_t *numbers, int K)
{
    int ranks[10];
    bool plain = true; // every number different and held: the table alone, in rank order
    for (int k = 0; k < K; ++k) {
        ranks[k] = triples.rank[static_cast<std::size_t>(numbers[k])];
        plain = plain && ranks[k] >= 0;
    }
    std::sort(ranks, ranks + K);
    for (int k = 1; k < K; ++k)
        plain = plain && ranks[k] != ranks[k - 1];
    std::uint64_t sum = 0;
    if (plain) {
        for (int m = 2; m < K; ++m) {
            const auto c = static_cast<std::size_t>(ranks[m]);
            for (int l = 1; l < m; ++l) {
                const auto b = static_cast<std::size_t>(ranks[l]);
                const std::uint32_t *at = triples.counts.data() + c * (c - 1) * (c - 2) / 6 + b * (b - 1) / 2;
                for (int k = 0; k < l; ++k)
                    sum += at[ranks[k]];
            }
        }
        return sum;
    }
    for (int k = 0; k < K; ++k)
        for (int l = k + 1; l < K; ++l)
            for (int m = l + 1; m < K; ++m) {
                const int a = numbers[k], b = numbers[l], c = numbers[m];
                sum += a == b ? index.drawsWithBoth(a, c) : a == c || b == c ? index.drawsWithBoth(a, b) : triples.of(a, b, c);
            }
    return sum;
}

// The levels below firstCountedLevel follow from what the index knows already: over all draws,
// the numbers held add up to the draws with each number (T), the pairs held to the draws with each
// pair (P), and the draws to their count (D):
//   c2 = P - sum C(j,2) c_j,   c1 = T - 2 c2 - sum j c_j,   c0 = D - c1 - c2 - sum c_j   (j >= 3)
// A number that stands twice in a row counts twice, in the sums as in the levels. With triples,
// the kernel has left level 3 out, and it follows in the same way from the triples held (Q, see
// tripleSum), one level more:   c3 = Q - sum C(j,3) c_j   (j >= 4)
void finishLevels(const HistoryIndex &index, const RowState &state, int K, OverviewLine &line,
                  const TripleCounts *triples = nullptr)
{
    line.lastHit = line.fullHits ? state.previous : 0;
    const auto number = [&](int k) { return state.numbers[static_cast<std::size_t>(k)]; };
    std::int64_t total = 0, pairs = 0;
    for (int k = 0; k < K; ++k) {
        total += index.drawsWith[static_cast<std::size_t>(number(k))];
        for (int l = k + 1; l < K; ++l)
            pairs += index.drawsWithBoth(number(k), number(l));
    }
    std::int64_t three = 0;
    if (triples) {
        three = static_cast<std::int64_t>(tripleSum(index, *triples, state.numbers.data(), K));
        for (int j = firstCountedLevel + 1; j <= K; ++j)
            three -= std::int64_t{j} * (j - 1) * (j - 2) / 6 * static_cast<std::int64_t>(j == K ? line.fullHits : state.count[j]);
    }
    std::int64_t sumC = 0, sumJ = 0, sumPairs = 0;
    for (int j = firstCountedLevel; j <= K; ++j) {
        const auto c = triples && j == firstCountedLevel ? three : static_cast<std::int64_t>(j == K ? line.fullHits : state.count[j]);
        if (j < K)
            line.levels[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(c);
        sumC += c;
        sumJ += j * c;
        sumPairs += std::int64_t{j} * (j - 1) / 2 * c;
    }
    const std::int64_t c2 = pairs - sumPairs;
    const std::int64_t c1 = total - 2 * c2 - sumJ;
    const std::int64_t c0 = static_cast<std::int64_t>(index.counted) - c1 - c2 - sumC;
    line.levels[2] = static_cast<std::uint32_t>(c2);
    line.levels[1] = static_cast<std::uint32_t>(c1);
    line.levels[0] = static_cast<std::uint32_t>(c0);
}

// The rows of the block from block on (at most blockRows, before last) read into states, their
// lines cleared; the next block's rows are fetched meanwhile, as they lie in the key file in another
// order than sorted. Returns how many rows the block has.
template <int K>
std::size_t startBlock(const RowBuffer &rows, std::size_t block, std::size_t last, RowState *states, OverviewLine *out)
{
    const std::size_t n = std::min(blockRows, last - block);
#if defined(__GNUC__)
    for (std::size_t r = block + n; r < std::min(last, block + n + blockRows); ++r) {
        // A row's text may run into a second cache line.
        const std::string_view row = rows.row(r);
        __builtin_prefetch(row.data());
        __builtin_prefetch(row.data() + (row.empty() ? 0 : row.size() - 1));
    }
#endif
    for (std::size_t r = 0; r < n; ++r) {
        states[r] = RowState{};
        const auto numbers = keyNumbers(rows.row(block + r), K);
        std::copy(numbers.begin(), numbers.end(), states[r].numbers.begin());
        out[block + r] = OverviewLine{};
    }
    return n;
}

// Rows of a block in a run of at least this many that share their first three numbers (sorted rows
// do: a million rows of ten numbers from 80 have some 22,500 different first three) take the
// kernel that is given those numbers' sum; computing the sum of a pass costs about what four rows
// save by it.
constexpr std::size_t minSharedRun = 4;

// The sum of the bitsets a, b and c over words: its ones into sum[0, words), its twos into
// sum[words, 2 * words).
void sumOfThree(const std::uint64_t *a, const std::uint64_t *b, const std::uint64_t *c, std::size_t words, std::uint64_t *sum)
{
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t t = a[w] ^ b[w];
        sum[w] = t ^ c[w];
        sum[words + w] = (a[w] & b[w]) | (t & c[w]);
    }
}

// With triples (and the path's kernels that leave level 3 out), the rows' level 3 from them.
template <int K>
void computeBlocks(const HistoryIndex &index, const RowBuffer &rows, std::size_t first, std::size_t last,
                   OverviewLine *out, const Kernels &kernels, const TripleCounts *triples)
{
    if (!kernels.overviewNoThreeOf(K) || !kernels.overviewSharedOf(K))
        triples = nullptr;
    const OverviewRangeFn range = triples ? kernels.overviewNoThreeOf(K) : kernels.overviewRangeOf(K);
    const OverviewSharedFn shared = triples ? kernels.overviewSharedOf(K) : nullptr;
    RowState states[blockRows];
    std::size_t runEnd[blockRows]; // the row after the run that row r starts (runs only)
    std::vector<std::uint64_t> sum(shared ? 2 * passWords : 0);
    for (std::size_t block = first; block < last; block += blockRows) {
        const std::size_t n = startBlock<K>(rows, block, last, states, out);
        for (std::size_t r = 0; r < n;) {
            std::size_t e = r + 1;
            while (e < n && std::equal(states[e].numbers.begin(), states[e].numbers.begin() + 3, states[r].numbers.begin()))
                ++e;
            runEnd[r] = e;
            r = e;
        }
        for (std::size_t p = 0; p < index.passes.size(); ++p) {
            const std::size_t words = std::min(passWords, index.words - p * passWords);
            for (std::size_t r = 0; r < n; r = runEnd[r]) {
                const bool run = shared && runEnd[r] - r >= minSharedRun;
                if (run)
                    sumOfThree(index.bitsOf(states[r].numbers[0], p), index.bitsOf(states[r].numbers[1], p),
                               index.bitsOf(states[r].numbers[2], p), words, sum.data());
                for (std::size_t q = r; q < runEnd[r]; ++q) {
                    const std::uint64_t *b[K];
                    for (int k = 0; k < K; ++k)
                        b[k] = index.bitsOf(states[q].numbers[static_cast<std::size_t>(k)], p);
                    FullHits hits{&index, p * passWords, &out[block + q], &states[q].previous};
                    if (run)
                        shared(b, sum.data(), words, states[q].count, &FullHits::take, &hits);
                    else
                        range(b, words, states[q].count, &FullHits::take, &hits);
                }
            }
        }
        for (std::size_t r = 0; r < n; ++r)
            finishLevels(index, states[r], K, out[block + r], triples);
    }
}

// computeBlocks with the Húzások tab's counts: each pass taken a tile of words at a time, and
// within it a group of rows at a time, whose level masks are added across the rows into the
// counters while they are still in the cache. A row still goes through its tiles in order, so its
// full hits come in file order as before.
template <int K>
void computeBlocksWithDraws(const HistoryIndex &index, const RowBuffer &rows, std::size_t first, std::size_t last,
                            OverviewLine *out, OverviewMasksFn range, DrawCountsAddFn add, const DrawCounters &draws)
{
    constexpr std::size_t group = 16;   // rows whose masks go through one adder tree
    constexpr std::size_t levels = slicedDrawLevels(K);
    constexpr std::size_t high = highDrawLevels(K);
    // Words of a tile at most: a real history (some thousands of draws) is one tile, so that a
    // row's kernel is called once a pass as without the counts (each call costs its sums); a
    // group's masks are then 40 KiB for K = 10, in the second level cache.
    constexpr std::size_t maxTile = 192;
    // A row's masks a cache line further than its levels' words, so that the 16 rows of a group
    // do not fall into the same sets of the cache.
    constexpr std::size_t pad = 8;
    std::vector<std::uint64_t> masks(group * (levels * maxTile + pad));
    RowState states[blockRows];
    const std::uint64_t *bits[blockRows][K]; // the rows' bitsets in the pass
    const std::size_t levelWords = draws.planes * draws.planeWords;
    for (std::size_t block = first; block < last; block += blockRows) {
        const std::size_t n = startBlock<K>(rows, block, last, states, out);
        for (std::size_t p = 0; p < index.passes.size(); ++p) {
            const std::size_t words = std::min(passWords, index.words - p * passWords);
            for (std::size_t r = 0; r < n; ++r)
                for (int k = 0; k < K; ++k)
                    bits[r][k] = index.bitsOf(states[r].numbers[static_cast<std::size_t>(k)], p);
            // Tiles of equal size, multiples of eight words as the words of a pass.
            const std::size_t tiles = (words + maxTile - 1) / maxTile;
            const std::size_t tile = ((words + tiles - 1) / tiles + 7) / 8 * 8;
            const std::size_t rowStride = levels * tile + pad;
            for (std::size_t start = 0; start < words; start += tile) {
                const std::size_t span = std::min(tile, words - start);
                std::uint64_t *const at = draws.counts + p * passWords + start;
                const DrawLevelCounters highCounters{at, draws.planes, draws.planeWords};
                const DrawLevelCounters slicedCounters{at + high * levelWords, draws.planes, draws.planeWords};
                for (std::size_t g = 0; g < n; g += group) {
                    const std::size_t inGroup = std::min(group, n - g);
                    for (std::size_t r = g; r < g + inGroup; ++r) {
                        const std::uint64_t *b[K];
                        for (int k = 0; k < K; ++k)
                            b[k] = bits[r][k] + start;
                        FullHits hits{&index, p * passWords + start, &out[block + r], &states[r].previous};
                        range(b, span, states[r].count, &FullHits::take, &hits, masks.data() + (r - g) * rowStride, highCounters);
                    }
                    add({masks.data(), inGroup, rowStride, span, levels, slicedCounters});
                }
            }
        }
        for (std::size_t r = 0; r < n; ++r)
            finishLevels(index, states[r], K, out[block + r]);
    }
}

} // namespace

} // namespace keno::kernel

namespace keno::plain {

void overviewRange8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context)
{
    kernel::plainRange<8, false>(b, words, count, onFull, context);
}

void overviewRange9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context)
{
    kernel::plainRange<9, false>(b, words, count, onFull, context);
}

void overviewRange10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context)
{
    kernel::plainRange<10, false>(b, words, count, onFull, context);
}

void overviewMasks8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high)
{
    kernel::plainRange<8, true>(b, words, count, onFull, context, masks, &high);
}

void overviewMasks9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high)
{
    kernel::plainRange<9, true>(b, words, count, onFull, context, masks, &high);
}

void overviewMasks10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                     std::uint64_t *masks, const DrawLevelCounters &high)
{
    kernel::plainRange<10, true>(b, words, count, onFull, context, masks, &high);
}

std::uint64_t countBoth(const std::uint64_t *a, const std::uint64_t *b, std::size_t words)
{
    std::uint64_t both = 0;
    for (std::size_t w = 0; w < words; ++w)
        both += static_cast<std::uint64_t>(std::popcount(a[w] & b[w]));
    return both;
}

} // namespace keno::plain

namespace keno::kernel {

void computeRows(const HistoryIndex &index, const RowBuffer &rows, int gameSize, std::size_t first, std::size_t last,
                 OverviewLine *out, const Kernels &kernels, const DrawCounters *draws, const TripleCounts *triples)
{
    if (draws) {
        switch (gameSize) {
        case 8: computeBlocksWithDraws<8>(index, rows, first, last, out, kernels.overviewMasksOf(8), kernels.drawCountsAdd, *draws); break;
        case 9: computeBlocksWithDraws<9>(index, rows, first, last, out, kernels.overviewMasksOf(9), kernels.drawCountsAdd, *draws); break;
        default: computeBlocksWithDraws<10>(index, rows, first, last, out, kernels.overviewMasksOf(10), kernels.drawCountsAdd, *draws); break;
        }
        return;
    }
    switch (gameSize) {
    case 8: computeBlocks<8>(index, rows, first, last, out, kernels, triples); break;
    case 9: computeBlocks<9>(index, rows, first, last, out, kernels, triples); break;
    default: computeBlocks<10>(index, rows, first, last, out, kernels, triples); break;
    }
}

} // namespace keno::kernel
