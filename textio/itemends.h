#pragma once
// Finding where items end, many bytes at a time. Only the core's reading and scanning code needs
// this; it brings the SIMD intrinsics with it, so nothing else includes it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KENO_HAVE_SSE2 1
#endif

namespace keno {

// First comma, CR or LF in [p, end), or end. Sixteen bytes at a time where the machine has SSE2, else eight.
inline const char *findItemEnd(const char *p, const char *end)
{
#if defined(KENO_HAVE_SSE2)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, lf));
        if (const int mask = _mm_movemask_epi8(hit))
            return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        auto zeroBytes = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            // The lowest flagged byte is always a true match, which is all that is used.
            const std::uint64_t hit = zeroBytes(w ^ (ones * ',')) | zeroBytes(w ^ (ones * '\r'))
                                    | zeroBytes(w ^ (ones * '\n'));
            if (hit)
                return p + (std::countr_zero(hit) >> 3);
            p += 8;
        }
    }
    while (p < end && *p != ',' && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// True when [p, p + n) holds no comma, CR or LF; n is a multiple of 16. The common case in a
// single test for a whole record.
inline bool surelyNoItemEnd(const char *p, std::size_t n)
{
#if defined(KENO_HAVE_SSE2)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i any = _mm_setzero_si128();
    for (std::size_t i = 0; i < n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, lf)));
    }
    return _mm_movemask_epi8(any) == 0;
#else
    return findItemEnd(p, p + n) == p + n;
#endif
}

} // namespace keno
