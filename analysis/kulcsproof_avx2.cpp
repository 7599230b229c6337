// The key's proof for processors with AVX2: eight rows a step. This file alone is compiled for
// AVX2 and is called only after the check at run time, so it holds intrinsics and code of internal
// linkage only, apart from its one entry point, and calls no standard library function.

#include "analysis/kernelentries.h"

#include <immintrin.h>

namespace keno::avx2 {

namespace {

// The next bit set of as many bits in colex order (Gosper's step); each path has its own copy.
inline std::uint32_t nextSubset(std::uint32_t x)
{
    const std::uint32_t lowest = x & (0u - x);
    const std::uint32_t ripple = x + lowest;
    return ripple | (((x ^ ripple) >> 2) >> __builtin_ctz(lowest));
}

// The lanes of rows[i..i+8) that meet the subset in at least t numbers, as bits.
inline int coveringLanes(__m256i subset, const std::uint32_t *rows, __m256i below)
{
    const __m256i lut = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1, 2,
                                         2, 3, 2, 3, 3, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i v = _mm256_and_si256(subset, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows)));
    const __m256i lo = _mm256_shuffle_epi8(lut, _mm256_and_si256(v, nibble));
    const __m256i hi = _mm256_shuffle_epi8(lut, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    const __m256i bytes = _mm256_add_epi8(lo, hi);
    const __m256i dwords = _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, _mm256_set1_epi8(1)), _mm256_set1_epi16(1));
    return _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(dwords, below)));
}

} // namespace

std::uint32_t kulcsFirstUncovered(const std::uint32_t *rows, std::size_t padded, int t, std::uint32_t first,
                                 std::uint64_t count)
{
    const __m256i below = _mm256_set1_epi32(t - 1);
    std::size_t last = 0; // the row that covered the subset before, tried first
    std::uint32_t s = first;
    for (std::uint64_t left = count; left > 0; --left, s = nextSubset(s)) {
        if (__builtin_popcount(s & rows[last]) >= t)
            continue;
        const __m256i subset = _mm256_set1_epi32(static_cast<int>(s));
        bool covered = false;
        for (std::size_t i = 0; i < padded; i += 8) {
            const int lanes = coveringLanes(subset, rows + i, below);
            if (lanes) {
                last = i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(lanes)));
                covered = true;
                break;
            }
        }
        if (!covered)
            return s;
    }
    return 0;
}

} // namespace keno::avx2
