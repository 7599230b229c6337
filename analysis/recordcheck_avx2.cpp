// One check of a history record for processors with AVX2. This file alone is compiled for them and
// is called only after the check at run time, so, as overviewkernel_avx512.cpp, it holds
// intrinsics and code of internal linkage only, apart from its one entry point, and calls no
// standard library function.

#include "analysis/recordcheck.h"

#include <immintrin.h>

namespace keno {

namespace {

// Byte 3i+2 of the window (i = 1..20): the tens of field i, where its value is formed.
constexpr unsigned long long tensColumns = [] {
    unsigned long long m = 0;
    for (int i = 1; i <= 20; ++i)
        m |= 1ull << (3 * i + 2);
    return m;
}();
// Fields 1..19, each compared with the next.
constexpr unsigned long long pairColumns = tensColumns & ~(1ull << 62);

struct TensBytes {
    unsigned char bytes[64];
    constexpr TensBytes() : bytes()
    {
        for (int i = 1; i <= 20; ++i)
            bytes[3 * i + 2] = 0xFF;
    }
};
constexpr TensBytes tens;

inline unsigned long long maskOf(__m256i low, __m256i high)
{
    return static_cast<unsigned long long>(static_cast<unsigned>(_mm256_movemask_epi8(low)))
         | static_cast<unsigned long long>(static_cast<unsigned>(_mm256_movemask_epi8(high))) << 32;
}

// The 64 bytes of low:high moved down by N bytes, zeros coming in at the top.
template <int N>
inline void shiftDown(__m256i low, __m256i high, __m256i &outLow, __m256i &outHigh)
{
    outLow = _mm256_alignr_epi8(_mm256_permute2x128_si256(low, high, 0x21), low, N);
    outHigh = _mm256_alignr_epi8(_mm256_permute2x128_si256(high, high, 0x81), high, N);
}

} // namespace

bool usualFieldsTwentyDifferentAvx2(const char *window)
{
    const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(window));
    const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(window + 32));
    const __m256i blank = _mm256_set1_epi8(' '), zero = _mm256_set1_epi8('0');
    const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tens.bytes));
    const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tens.bytes + 32));
    // A blank in a tens column reads as a 0 there.
    const __m256i d0 = _mm256_sub_epi8(_mm256_blendv_epi8(x0, zero, _mm256_and_si256(_mm256_cmpeq_epi8(x0, blank), t0)), zero);
    const __m256i d1 = _mm256_sub_epi8(_mm256_blendv_epi8(x1, zero, _mm256_and_si256(_mm256_cmpeq_epi8(x1, blank), t1)), zero);
    __m256i u0, u1;
    shiftDown<1>(d0, d1, u0, u1);
    // Ten tens and the units, at the tens column.
    const __m256i a0 = _mm256_add_epi8(d0, d0), a1 = _mm256_add_epi8(d1, d1);
    const __m256i b0 = _mm256_add_epi8(a0, a0), b1 = _mm256_add_epi8(a1, a1);
    const __m256i v0 = _mm256_add_epi8(_mm256_add_epi8(_mm256_add_epi8(b0, b0), a0), u0);
    const __m256i v1 = _mm256_add_epi8(_mm256_add_epi8(_mm256_add_epi8(b1, b1), a1), u1);

    const __m256i one = _mm256_set1_epi8(1), top = _mm256_set1_epi8(79);
    const __m256i w0 = _mm256_sub_epi8(v0, one), w1 = _mm256_sub_epi8(v1, one);
    if ((maskOf(_mm256_cmpeq_epi8(_mm256_min_epu8(w0, top), w0), _mm256_cmpeq_epi8(_mm256_min_epu8(w1, top), w1)) & tensColumns)
        != tensColumns)
        return false;

    // Most histories list a draw's numbers in ascending order: then they differ, and the check
    // ends here.
    __m256i n0, n1;
    shiftDown<3>(v0, v1, n0, n1);
    if ((maskOf(_mm256_cmpgt_epi8(n0, v0), _mm256_cmpgt_epi8(n1, v1)) & pairColumns) == pairColumns)
        return true;

    // Else each value's bit in 128 bits: twenty bits when the twenty values differ.
    unsigned char values[64];
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(values), v0);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(values + 32), v1);
    unsigned long long low = 0, high = 0;
    for (int i = 1; i <= 20; ++i) {
        const unsigned v = values[3 * i + 2];
        unsigned long long &half = v < 64 ? low : high;
        const unsigned long long bit = 1ull << (v & 63);
        if (half & bit)
            return false;
        half |= bit;
    }
    return true;
}

} // namespace keno
