// The scan's record kernel for processors with AVX-512 and its byte permutes (VBMI). This file
// alone is compiled for them and is reached only through the kernel table (analysis/kernels.h),
// which holds its kernels only where the processor has AVX-512; so, as overviewkernel_avx512.cpp,
// it holds intrinsics and code of internal linkage only, apart from its kernel, and calls no
// standard library function.

#include "analysis/kernelentries.h"
#include "analysis/recordcheck.h"

// GCC 12 takes the undefined vectors inside its own AVX-512 headers for uninitialised ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

namespace keno {

namespace {

// Bytes 3i+2 and 3i+3 (i = 1..20) of a window: the tens and the units of its 20 fields.
struct FieldColumns {
    alignas(64) unsigned char tens[64];
    alignas(64) unsigned char units[64];
    alignas(64) unsigned char next[64]; // lane j + 1 into lane j
    constexpr FieldColumns() : tens(), units(), next()
    {
        for (int j = 0; j < 20; ++j) {
            tens[j] = static_cast<unsigned char>(3 * (j + 1) + 2);
            units[j] = static_cast<unsigned char>(3 * (j + 1) + 3);
        }
        for (int j = 0; j < 63; ++j)
            next[j] = static_cast<unsigned char>(j + 1);
    }
};
constexpr FieldColumns columns;

} // namespace

} // namespace keno

namespace keno::avx512 {

bool fieldsTwentyDifferent(const char *window)
{
    const __m512i x = _mm512_loadu_si512(window);
    __m512i tens = _mm512_permutexvar_epi8(_mm512_load_si512(columns.tens), x);
    const __m512i units = _mm512_permutexvar_epi8(_mm512_load_si512(columns.units), x);
    const __m512i zero = _mm512_set1_epi8('0');
    tens = _mm512_mask_blend_epi8(_mm512_cmpeq_epi8_mask(tens, _mm512_set1_epi8(' ')), tens, zero);
    const __m512i t = _mm512_sub_epi8(tens, zero), u = _mm512_sub_epi8(units, zero);
    const __m512i t2 = _mm512_add_epi8(t, t);
    const __m512i t8 = _mm512_add_epi8(_mm512_add_epi8(t2, t2), _mm512_add_epi8(t2, t2));
    const __m512i v = _mm512_add_epi8(_mm512_add_epi8(t8, t2), u);

    constexpr __mmask64 fields = (__mmask64{1} << 20) - 1;
    if (_mm512_mask_cmplt_epu8_mask(fields, _mm512_sub_epi8(v, _mm512_set1_epi8(1)), _mm512_set1_epi8(80)) != fields)
        return false;

    // Most histories list a draw's numbers in ascending order: then they differ, and the check
    // ends here.
    const __m512i following = _mm512_permutexvar_epi8(_mm512_load_si512(columns.next), v);
    constexpr __mmask64 pairs = (__mmask64{1} << 19) - 1;
    if (_mm512_mask_cmplt_epu8_mask(pairs, v, following) == pairs)
        return true;

    // Each value's bit in 128 bits, low and high word, all OR-ed together: twenty bits when the
    // twenty values differ.
    const __m128i first = _mm512_castsi512_si128(v);
    const __m512i a = _mm512_cvtepu8_epi64(first);
    const __m512i b = _mm512_cvtepu8_epi64(_mm_srli_si128(first, 8));
    const __m512i c = _mm512_maskz_mov_epi64(0x0F, _mm512_cvtepu8_epi64(_mm512_extracti32x4_epi32(v, 1)));
    const __m512i one = _mm512_set1_epi64(1), sixtyFour = _mm512_set1_epi64(64);
    const __m512i low = _mm512_or_si512(_mm512_or_si512(_mm512_sllv_epi64(one, a), _mm512_sllv_epi64(one, b)),
                                        _mm512_maskz_sllv_epi64(0x0F, one, c));
    const __m512i high = _mm512_or_si512(
        _mm512_or_si512(_mm512_sllv_epi64(one, _mm512_sub_epi64(a, sixtyFour)), _mm512_sllv_epi64(one, _mm512_sub_epi64(b, sixtyFour))),
        _mm512_maskz_sllv_epi64(0x0F, one, _mm512_sub_epi64(c, sixtyFour)));
    // Both reduced at once: the low word's lanes end in lane 0, the high word's in lane 4.
    const __m512i halves = _mm512_or_si512(_mm512_shuffle_i64x2(low, high, _MM_SHUFFLE(1, 0, 1, 0)),
                                           _mm512_shuffle_i64x2(low, high, _MM_SHUFFLE(3, 2, 3, 2)));
    const __m512i quarters = _mm512_or_si512(halves, _mm512_shuffle_i64x2(halves, halves, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m512i words = _mm512_or_si512(quarters, _mm512_shuffle_epi32(quarters, _MM_PERM_BADC));
    const __m512i counts = _mm512_popcnt_epi64(words);
    const long long lowCount = _mm_cvtsi128_si64(_mm512_castsi512_si128(counts));
    const long long highCount = _mm_cvtsi128_si64(_mm512_extracti32x4_epi32(counts, 2));
    return lowCount + highCount == 20;
}

} // namespace keno::avx512
