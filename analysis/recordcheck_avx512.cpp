// The scan's record kernels for processors with AVX-512 and its byte permutes (VBMI): the proof
// that a five-digit record's fields are 20 different numbers from 1 to 80, and the way through
// runs of records, a record one 64-byte vector, as recordcheck_avx2.cpp takes them two halves at a
// time (the same steps in the same order, so that both paths take the same records). This file
// alone is compiled for them and is reached only through the kernel table (analysis/kernels.h),
// which holds its kernels only where the processor has AVX-512; so, as overviewkernel_avx512.cpp,
// it holds intrinsics and code of internal linkage only, apart from its two kernels, and calls no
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

// Whether the 20 fields of the 64 bytes x (of the usual shape; a blank tens may already read as
// a '0') are 20 different numbers from 1 to 80.
inline bool twentyDifferent(__m512i x)
{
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

using Mask = unsigned long long;

// Bytes 4, 7, ... 61 open the 20 fields; the two after each hold its digits.
constexpr Mask blankColumns = [] {
    Mask m = 0;
    for (int i = 1; i <= 20; ++i)
        m |= Mask{1} << (3 * i + 1);
    return m;
}();
constexpr Mask tensColumns = blankColumns << 1;

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The usual shape, byte by byte, as a range each byte of a record read so (with a blank in a tens
// column or in the draw number's as a '0') must lie in: a blank at a field's start, a digit
// elsewhere (as in recordcheck_avx2.cpp).
struct ShapeRanges {
    alignas(64) unsigned char low[64];
    alignas(64) unsigned char width[64];
    alignas(64) unsigned char blankToZero[64]; // '0' ^ ' ' at the tens columns and the draw number's
    constexpr ShapeRanges() : low(), width(), blankToZero()
    {
        for (int j = 0; j < 64; ++j) {
            const bool opens = j >= 4 && j % 3 == 1;
            low[j] = opens ? ' ' : '0';
            width[j] = opens ? 0 : 9;
            blankToZero[j] = j < 4 || (j >= 4 && j % 3 == 2) ? '0' ^ ' ' : 0;
        }
    }
};
constexpr ShapeRanges shape;

// Whether the 64 bytes at r have the usual shape: every field a blank and two digits (a blank
// tens read as a '0'), the draw number blanks and then one to four digits. v: the bytes so read
// (the draw number's blanks as '0' too).
inline bool usualShape(const char *r, __m512i low, __m512i width, __m512i blankToZero, __m512i &v)
{
    const __m512i raw = _mm512_loadu_si512(r);
    const __mmask64 blanks = _mm512_cmpeq_epi8_mask(raw, _mm512_set1_epi8(' '));
    v = _mm512_or_si512(raw, _mm512_maskz_mov_epi8(blanks, blankToZero));
    if (_mm512_cmple_epu8_mask(_mm512_sub_epi8(v, low), width) != ~__mmask64{0})
        return false;
    // The draw number's blanks, if any, stand before its digits: 0, 1, 3 or 7 of its four bytes.
    const unsigned leading = static_cast<unsigned>(blanks) & 0xF;
    return (leading & (leading + 1)) == 0 && leading != 0xF;
}

// Whether a field of the record so read is the number of the pattern: the blank before it is
// known, so its tens and units are compared.
inline bool holds(__m512i v, const unsigned char *pattern)
{
    const Mask same = _mm512_cmpeq_epi8_mask(v, _mm512_loadu_si512(pattern));
    return (same & (same >> 1) & tensColumns) != 0;
}

inline int drawNumberOf(const char *r)
{
    return (((r[0] & 0xF) * 10 + (r[1] & 0xF)) * 10 + (r[2] & 0xF)) * 10 + (r[3] & 0xF);
}

inline int recordNumber(const char *p, bool five)
{
    return five ? (p[0] - '0') * 10000 + drawNumberOf(p + 1) : drawNumberOf(p);
}

// The first comma, CR or LF in [q, end), or end.
inline const char *itemEnd(const char *q, const char *end)
{
    const __m512i comma = _mm512_set1_epi8(','), cr = _mm512_set1_epi8('\r'), lf = _mm512_set1_epi8('\n');
    for (; end - q >= 64; q += 64) {
        const __m512i v = _mm512_loadu_si512(q);
        const Mask hit = _mm512_cmpeq_epi8_mask(v, comma) | _mm512_cmpeq_epi8_mask(v, cr) | _mm512_cmpeq_epi8_mask(v, lf);
        if (hit)
            return q + __builtin_ctzll(hit);
    }
    while (q < end && *q != ',' && *q != '\r' && *q != '\n')
        ++q;
    return q;
}

// A full hit seen in a run, handed over after it.
struct Hit {
    const char *record;
    bool five;
};
constexpr int hitsAtOnce = 16;

} // namespace

} // namespace keno

namespace keno::avx512 {

bool fieldsTwentyDifferent(const char *window) { return twentyDifferent(_mm512_loadu_si512(window)); }

const char *usualRecords(const UsualRecordRow &row, const char *p, const char *end, int &drawNumber, UsualRecordHit onHit,
                         void *context)
{
    const char *last = nullptr;
    bool lastFive = false;
    for (bool more = true; more;) {
        // The hits of a stretch are handed over after it, so that no call inside the loop takes
        // the constants out of the registers.
        Hit hits[hitsAtOnce];
        int found = 0;
        more = false;
        const __m512i low = _mm512_load_si512(shape.low), width = _mm512_load_si512(shape.width),
                      blankToZero = _mm512_load_si512(shape.blankToZero);
        const unsigned char *const first = row.patterns[0];
        const unsigned char *const second = row.patterns[row.count > 1 ? 1 : 0];
        while (end - p >= 67) {
            // A five-digit draw number: one column further right, the record has the usual shape.
            const bool five = isDigit(p[4]);
            if (five && !(isDigit(p[0]) && isDigit(p[1]) && isDigit(p[2]) && isDigit(p[3]) && p[5] == ' '))
                break;
            const char *r = p + (five ? 1 : 0);
            __m512i v;
            if (!usualShape(r, low, width, blankToZero, v))
                break;
            // Where the item ends: most often right after the 64 bytes read, else further on.
            const char *stop = r + 64;
            if (*stop != '\n' && *stop != '\r') {
                stop = itemEnd(p + 64, end);
                if (stop == end)
                    break;
            }
            const char *next = stop + 1;
            if (*stop == '\r') {
                if (next == end)
                    break;
                if (*next == '\n')
                    ++next;
            }
            if (five && !twentyDifferent(v))
                break;
            // Most records lack one of the first two numbers already; both are looked at without
            // a branch between them.
            bool hit = row.count == 0 || (static_cast<int>(holds(v, first)) & static_cast<int>(holds(v, second))) != 0;
            for (int k = 2; hit && k < row.count; ++k)
                hit = holds(v, row.patterns[k]);
            last = p;
            lastFive = five;
            p = next;
            if (hit) {
                hits[found++] = {last, five};
                if (found == hitsAtOnce) {
                    more = true;
                    break;
                }
            }
        }
        for (int h = 0; h < found; ++h)
            onHit(context, recordNumber(hits[h].record, hits[h].five));
    }
    if (last)
        drawNumber = recordNumber(last, lastFive);
    return p;
}

} // namespace keno::avx512
