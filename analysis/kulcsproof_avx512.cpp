// The key's proof for processors with AVX-512 and its population count (VPOPCNTDQ): sixteen rows
// a step. This file alone is compiled for them and is called only after the check at run time, so,
// as overviewkernel_avx512.cpp, it holds intrinsics and code of internal linkage only, apart from
// its one entry point, and calls no standard library function.

#include "analysis/kernelentries.h"

// GCC 12 takes the undefined vectors inside its own AVX-512 headers for uninitialised ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

namespace keno::avx512 {

namespace {

// The next bit set of as many bits in colex order (Gosper's step); each path has its own copy.
inline std::uint32_t nextSubset(std::uint32_t x)
{
    const std::uint32_t lowest = x & (0u - x);
    const std::uint32_t ripple = x + lowest;
    return ripple | (((x ^ ripple) >> 2) >> __builtin_ctz(lowest));
}

} // namespace

std::uint32_t kulcsFirstUncovered(const std::uint32_t *rows, std::size_t padded, int t, std::uint32_t first,
                                 std::uint64_t count)
{
    const __m512i atLeast = _mm512_set1_epi32(t);
    std::size_t last = 0; // the row that covered the subset before, tried first
    std::uint32_t s = first;
    for (std::uint64_t left = count; left > 0; --left, s = nextSubset(s)) {
        if (__builtin_popcount(s & rows[last]) >= t)
            continue;
        const __m512i subset = _mm512_set1_epi32(static_cast<int>(s));
        bool covered = false;
        for (std::size_t i = 0; i < padded; i += 16) {
            const __m512i v = _mm512_and_si512(subset, _mm512_loadu_si512(rows + i));
            const __mmask16 lanes = _mm512_cmpge_epu32_mask(_mm512_popcnt_epi32(v), atLeast);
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

} // namespace keno::avx512
