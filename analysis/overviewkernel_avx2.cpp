// The overview kernel for processors with AVX2: 256 draws a step. This file alone is compiled for
// them, and its kernels are reached only through the kernel table (analysis/kernels.h), which
// holds them only where the processor has AVX2. So, as overviewkernel_avx512.cpp, it holds
// intrinsics and code of internal linkage only, apart from its kernels: an inline function
// or a template instance from a header, compiled here, could become the program's one copy of it
// and run on any processor. The adder tree of overviewkernel.h is instantiated with types of this
// file alone, which gives those instances internal linkage too. No standard library function is
// called here.
//
// AVX2 has no bit count of a vector and no three-input logic, so the levels are not counted one
// mask each. Of a draw's count c3 c2 c1 c0 (in binary; at most ten), the products of the planes
// give the levels from 3 to 7 with five bit counts where one a level takes five:
//   c2 c1 c0 = 7,  c2 c1 = 6 + 7,  c2 c0 = 5 + 7,  c2 = 4 + 5 + 6 + 7,  c1 c0 = 3 + 7.
// A bit count is a table of the sixteen nibbles (one byte shuffle a nibble), summed per byte over
// a tile and then per 64 bits. The high plane c3 (8 numbers and more) is rare: the tile's c0, c1
// and c3 are kept and the words where c3 is set marked as the loop goes, and only those words are
// read again, one at a time, for levels 8 and 9 and the full hits. Where the overview takes level
// 3 from the history's triple counts, c1 c0 is not counted (overviewNoThree), and a row that
// shares its first three numbers with the rows next to it is given their sum (overviewShared).
// (Carry-save adders over several vectors before a count save nothing here: a full adder takes
// five instructions, a count of a vector six.)

#include "analysis/kernelentries.h"
#include "analysis/overviewkernel.h"

#include <immintrin.h>

namespace keno::kernel {

namespace {

struct Avx2Ops {
    static void full(__m256i a, __m256i b, __m256i c, __m256i &s, __m256i &k)
    {
        const __m256i t = _mm256_xor_si256(a, b);
        s = _mm256_xor_si256(t, c);
        k = _mm256_or_si256(_mm256_and_si256(a, b), _mm256_and_si256(t, c));
    }
    static void half(__m256i a, __m256i b, __m256i &s, __m256i &k)
    {
        s = _mm256_xor_si256(a, b);
        k = _mm256_and_si256(a, b);
    }
};

inline int bits(std::uint64_t w) { return __builtin_popcountll(w); }

// Adds the bits of the nibbles lo and hi (each byte below 16) to the byte counts.
inline __m256i addCount(__m256i counts, __m256i table, __m256i lo, __m256i hi)
{
    return _mm256_add_epi8(counts, _mm256_add_epi8(_mm256_shuffle_epi8(table, lo), _mm256_shuffle_epi8(table, hi)));
}

inline std::uint64_t sumOf(__m256i v)
{
    const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(s)) + static_cast<std::uint64_t>(_mm_extract_epi64(s, 1));
}

// Adds the draws of m, word w of the counters' first, to level `level` of the counters.
inline void addWord(const DrawLevelCounters &c, std::size_t level, std::size_t w, std::uint64_t m)
{
    std::uint64_t *at = c.counts + level * c.planes * c.planeWords + w;
    for (std::size_t d = 0; m && d < c.planes; ++d, at += c.planeWords) {
        const std::uint64_t carry = *at & m;
        *at ^= m;
        m = carry;
    }
}

// The tile's words with a high plane (bit w of set for word w), one at a time, from the planes the
// vector loop kept (c0, c1 and c3 of word w at planes[0][w], planes[1][w] and planes[2][w]):
// levels 8 and up, and the full hits, handed over word by word in order.
// With counters (the Húzások tab's), the draws at eight hits and more are added into them too
// (level K - i's at counters' level i).
template <int K>
void highWords(std::size_t start, std::uint64_t set, const std::uint64_t (*planes)[tileWords], std::uint64_t &eights,
               std::uint64_t &nines, FullHitsFn onFull, void *context, const DrawLevelCounters *counters = nullptr)
{
    for (; set; set &= set - 1) {
        const std::size_t w = static_cast<std::size_t>(__builtin_ctzll(set));
        const std::uint64_t c0 = planes[0][w], c1 = planes[1][w], c3 = planes[2][w];
        const std::uint64_t eight = c3 & ~c1 & ~c0, nine = c3 & ~c1 & c0, ten = c3 & c1 & ~c0;
        const std::uint64_t full = K == 8 ? eight : K == 9 ? nine : ten;
        if constexpr (K >= 9)
            eights += static_cast<std::uint64_t>(bits(eight));
        if constexpr (K == 10)
            nines += static_cast<std::uint64_t>(bits(nine));
        if (counters) {
            if (eight)
                addWord(*counters, K - 8, start + w, eight);
            if (K >= 9 && nine)
                addWord(*counters, K - 9, start + w, nine);
            if (K == 10 && ten)
                addWord(*counters, 0, start + w, ten);
        }
        if (full)
            onFull(context, start + w, &full, 1);
    }
}

// The masks of the levels 7, 6, ..., K - 4 (those below eight hits of the Húzások tab's), level
// 7 - i's at at[i * words].
template <int K>
inline void storeMasks(std::uint64_t *at, std::size_t words, __m256i c0, __m256i c1, __m256i c2)
{
    // c3 and c2 are never both set (at most ten hits).
    const __m256i six = _mm256_and_si256(c2, c1); // 6 or 7 hits
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), _mm256_and_si256(six, c0));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(at + words), _mm256_andnot_si256(c0, six));
    if constexpr (K <= 9) {
        const __m256i five = _mm256_andnot_si256(c1, c2); // 4 or 5
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(at + 2 * words), _mm256_and_si256(five, c0));
        if constexpr (K == 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(at + 3 * words), _mm256_andnot_si256(c0, five));
    }
}

// Rows' level counts over words of draws, 256 a step; with Masks also the Húzások tab's levels
// (see OverviewMasksFn): the masks of those below eight hits into masks, the others into counters;
// with Shared the sum of the first three numbers read from shared (see OverviewSharedFn); without
// Three level 3 is left to the caller (see OverviewNoThreeFn), one plane product fewer a vector.
template <int K, bool Masks, bool Shared = false, bool Three = true>
void range(const std::uint64_t *const *b, std::size_t words, std::uint64_t *total, FullHitsFn onFull, void *context,
           [[maybe_unused]] std::uint64_t *masks = nullptr, const DrawLevelCounters *counters = nullptr,
           [[maybe_unused]] const std::uint64_t *shared = nullptr)
{
    static_assert(!(Masks && Shared));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                           0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i zero = _mm256_setzero_si256();
    // The plane products' counts: c2, c2 c0, c2 c1, c2 c1 c0, c1 c0.
    __m256i sums[5] = {zero, zero, zero, zero, zero};
    std::uint64_t eights = 0, nines = 0;
    // The tile's planes c0, c1 and c3, for its words with a high plane.
    alignas(32) std::uint64_t planes[3][tileWords];
    for (std::size_t start = 0; start < words; start += tileWords) {
        const std::size_t n = words - start < tileWords ? words - start : tileWords;
        // At most 16 vectors of at most 8 bits a byte: the byte counts cannot overflow.
        __m256i p0 = zero, p1 = zero, p2 = zero, p3 = zero, p4 = zero;
        std::uint64_t set = 0; // bit w: word w of the tile has a high plane
        for (std::size_t w = 0; w < n; w += 4) {
            const std::size_t at = start + w;
            __m256i c0, c1, c2, c3;
            if constexpr (Shared) {
                __m256i x[K - 3];
                for (int k = 3; k < K; ++k)
                    x[k - 3] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b[k] + at));
                const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(shared + at));
                const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(shared + words + at));
                addPlanesShared<Avx2Ops, K>(x, t0, t1, c0, c1, c2, c3);
            } else {
                __m256i x[K];
                for (int k = 0; k < K; ++k)
                    x[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b[k] + at));
                addPlanes<Avx2Ops, K>(x, c0, c1, c2, c3);
            }
            _mm256_store_si256(reinterpret_cast<__m256i *>(planes[0] + w), c0);
            _mm256_store_si256(reinterpret_cast<__m256i *>(planes[1] + w), c1);
            _mm256_store_si256(reinterpret_cast<__m256i *>(planes[2] + w), c3);
            const int none = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(c3, zero)));
            set |= static_cast<std::uint64_t>(~none & 0xF) << w;
            if constexpr (Masks)
                storeMasks<K>(masks + at, words, c0, c1, c2);
            const __m256i lo0 = _mm256_and_si256(c0, nibble), hi0 = _mm256_and_si256(_mm256_srli_epi16(c0, 4), nibble);
            const __m256i lo1 = _mm256_and_si256(c1, nibble), hi1 = _mm256_and_si256(_mm256_srli_epi16(c1, 4), nibble);
            const __m256i lo2 = _mm256_and_si256(c2, nibble), hi2 = _mm256_and_si256(_mm256_srli_epi16(c2, 4), nibble);
            const __m256i lo21 = _mm256_and_si256(lo2, lo1), hi21 = _mm256_and_si256(hi2, hi1);
            p0 = addCount(p0, table, lo2, hi2);
            p1 = addCount(p1, table, _mm256_and_si256(lo2, lo0), _mm256_and_si256(hi2, hi0));
            p2 = addCount(p2, table, lo21, hi21);
            p3 = addCount(p3, table, _mm256_and_si256(lo21, lo0), _mm256_and_si256(hi21, hi0));
            if constexpr (Three)
                p4 = addCount(p4, table, _mm256_and_si256(lo1, lo0), _mm256_and_si256(hi1, hi0));
        }
        sums[0] = _mm256_add_epi64(sums[0], _mm256_sad_epu8(p0, zero));
        sums[1] = _mm256_add_epi64(sums[1], _mm256_sad_epu8(p1, zero));
        sums[2] = _mm256_add_epi64(sums[2], _mm256_sad_epu8(p2, zero));
        sums[3] = _mm256_add_epi64(sums[3], _mm256_sad_epu8(p3, zero));
        if constexpr (Three)
            sums[4] = _mm256_add_epi64(sums[4], _mm256_sad_epu8(p4, zero));
        if (set)
            highWords<K>(start, set, planes, eights, nines, onFull, context, counters);
    }
    const std::uint64_t f2 = sumOf(sums[0]), f20 = sumOf(sums[1]), f21 = sumOf(sums[2]), f210 = sumOf(sums[3]),
                        f10 = sumOf(sums[4]);
    const std::uint64_t seven = f210, six = f21 - f210, five = f20 - f210;
    if constexpr (Three)
        total[3] += f10 - f210;
    total[4] += f2 - five - six - seven;
    total[5] += five;
    total[6] += six;
    total[7] += seven;
    if constexpr (K >= 9)
        total[8] += eights;
    if constexpr (K == 10)
        total[9] += nines;
}

} // namespace

} // namespace keno::kernel

namespace keno::avx2 {

void overviewMasks8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high)
{
    kernel::range<8, true>(b, words, count, onFull, context, masks, &high);
}

void overviewMasks9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high)
{
    kernel::range<9, true>(b, words, count, onFull, context, masks, &high);
}

void overviewMasks10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                     std::uint64_t *masks, const DrawLevelCounters &high)
{
    kernel::range<10, true>(b, words, count, onFull, context, masks, &high);
}

void overviewRange8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context)
{
    kernel::range<8, false>(b, words, count, onFull, context);
}

void overviewRange9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context)
{
    kernel::range<9, false>(b, words, count, onFull, context);
}

void overviewRange10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context)
{
    kernel::range<10, false>(b, words, count, onFull, context);
}

void overviewNoThree8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context)
{
    kernel::range<8, false, false, false>(b, words, count, onFull, context);
}

void overviewNoThree9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context)
{
    kernel::range<9, false, false, false>(b, words, count, onFull, context);
}

void overviewNoThree10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context)
{
    kernel::range<10, false, false, false>(b, words, count, onFull, context);
}

void overviewShared8(const std::uint64_t *const *b, const std::uint64_t *shared, std::size_t words, std::uint64_t *count,
                     FullHitsFn onFull, void *context)
{
    kernel::range<8, false, true, false>(b, words, count, onFull, context, nullptr, nullptr, shared);
}

void overviewShared9(const std::uint64_t *const *b, const std::uint64_t *shared, std::size_t words, std::uint64_t *count,
                     FullHitsFn onFull, void *context)
{
    kernel::range<9, false, true, false>(b, words, count, onFull, context, nullptr, nullptr, shared);
}

void overviewShared10(const std::uint64_t *const *b, const std::uint64_t *shared, std::size_t words, std::uint64_t *count,
                      FullHitsFn onFull, void *context)
{
    kernel::range<10, false, true, false>(b, words, count, onFull, context, nullptr, nullptr, shared);
}

std::uint64_t countBoth(const std::uint64_t *a, const std::uint64_t *b, std::size_t words)
{
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                           0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i zero = _mm256_setzero_si256();
    __m256i sum = zero;
    for (std::size_t start = 0; start < words;) {
        // At most 31 vectors of at most 8 bits a byte before the bytes are summed.
        const std::size_t end = words - start < 31 * 4 ? words : start + 31 * 4;
        __m256i bytes = zero;
        for (; start < end; start += 4) {
            const __m256i both = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + start)),
                                                  _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + start)));
            bytes = kernel::addCount(bytes, table, _mm256_and_si256(both, nibble), _mm256_and_si256(_mm256_srli_epi16(both, 4), nibble));
        }
        sum = _mm256_add_epi64(sum, _mm256_sad_epu8(bytes, zero));
    }
    return kernel::sumOf(sum);
}

} // namespace keno::avx2
