// The scan's record kernels for processors with AVX2: the proof that a five-digit record's fields
// are 20 different numbers from 1 to 80, and the way through runs of records of the usual shape,
// many records a call, each checked and matched as four lanes of five fields. This file alone is
// compiled for them and is reached only through the kernel table (analysis/kernels.h), which
// holds its kernels only where the processor has AVX2; so, as overviewkernel_avx512.cpp, it holds
// intrinsics and code of internal linkage only, apart from its two kernels, and calls no standard
// library function.

#include "analysis/kernelentries.h"
#include "analysis/recordcheck.h"

#include <immintrin.h>

namespace keno {

namespace {

using Mask = unsigned long long;

// Bytes 4, 7, ... 61 open the 20 fields; the two after each hold its digits.
constexpr Mask blankColumns = [] {
    Mask m = 0;
    for (int i = 1; i <= 20; ++i)
        m |= Mask{1} << (3 * i + 1);
    return m;
}();
constexpr Mask tensColumns = blankColumns << 1;
// Fields 1..19, each compared with the next.
constexpr Mask pairColumns = tensColumns & ~(Mask{1} << 62);

// '0' ^ ' ' at the tens column of every field: a blank there reads as a '0' ("  7" is " 07").
struct TensToZero {
    unsigned char bytes[64];
    constexpr TensToZero() : bytes()
    {
        for (int i = 1; i <= 20; ++i)
            bytes[3 * i + 2] = '0' ^ ' ';
    }
};
constexpr TensToZero tensToZero;

inline Mask maskOf(__m256i low, __m256i high)
{
    return static_cast<Mask>(static_cast<unsigned>(_mm256_movemask_epi8(low)))
         | static_cast<Mask>(static_cast<unsigned>(_mm256_movemask_epi8(high))) << 32;
}

// The 64 bytes of low:high moved down by N bytes, zeros coming in at the top.
template <int N>
inline void shiftDown(__m256i low, __m256i high, __m256i &outLow, __m256i &outHigh)
{
    outLow = _mm256_alignr_epi8(_mm256_permute2x128_si256(low, high, 0x21), low, N);
    outHigh = _mm256_alignr_epi8(_mm256_permute2x128_si256(high, high, 0x81), high, N);
}

// The 64 bytes at r with a blank in a tens column read as a '0'.
inline void readRecord(const char *r, __m256i tens0, __m256i tens1, __m256i &v0, __m256i &v1)
{
    const __m256i blank = _mm256_set1_epi8(' ');
    const __m256i raw0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r));
    const __m256i raw1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r + 32));
    v0 = _mm256_or_si256(raw0, _mm256_and_si256(_mm256_cmpeq_epi8(raw0, blank), tens0));
    v1 = _mm256_or_si256(raw1, _mm256_and_si256(_mm256_cmpeq_epi8(raw1, blank), tens1));
}

// Whether the fields of a record so read, of the usual shape, are 20 different numbers from 1 to 80.
__attribute__((noinline)) bool twentyDifferent(__m256i x0, __m256i x1)
{
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i d0 = _mm256_sub_epi8(x0, zero), d1 = _mm256_sub_epi8(x1, zero);
    __m256i u0, u1;
    shiftDown<1>(d0, d1, u0, u1);
    // Ten tens and the units, at the tens column.
    const __m256i a0 = _mm256_add_epi8(d0, d0), a1 = _mm256_add_epi8(d1, d1);
    const __m256i b0 = _mm256_add_epi8(a0, a0), b1 = _mm256_add_epi8(a1, a1);
    const __m256i v0 = _mm256_add_epi8(_mm256_add_epi8(_mm256_add_epi8(b0, b0), a0), u0);
    const __m256i v1 = _mm256_add_epi8(_mm256_add_epi8(_mm256_add_epi8(b1, b1), a1), u1);

    // Most histories list a draw's numbers in ascending order: then they differ, and they lie
    // from 1 to 80 when the first and the last do.
    __m256i n0, n1;
    shiftDown<3>(v0, v1, n0, n1);
    if ((maskOf(_mm256_cmpgt_epi8(n0, v0), _mm256_cmpgt_epi8(n1, v1)) & pairColumns) == pairColumns) {
        const int lowest = _mm256_extract_epi8(v0, 5), highest = _mm256_extract_epi8(v1, 62 - 32);
        return lowest >= 1 && highest <= 80;
    }

    const __m256i one = _mm256_set1_epi8(1), top = _mm256_set1_epi8(79);
    const __m256i w0 = _mm256_sub_epi8(v0, one), w1 = _mm256_sub_epi8(v1, one);
    if ((maskOf(_mm256_cmpeq_epi8(_mm256_min_epu8(w0, top), w0), _mm256_cmpeq_epi8(_mm256_min_epu8(w1, top), w1)) & tensColumns)
        != tensColumns)
        return false;

    // Else each value's bit in 128 bits: twenty bits when the twenty values differ.
    unsigned char values[64];
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(values), v0);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(values + 32), v1);
    Mask low = 0, high = 0;
    for (int i = 1; i <= 20; ++i) {
        const unsigned v = values[3 * i + 2];
        Mask &half = v < 64 ? low : high;
        const Mask bit = Mask{1} << (v & 63);
        if (half & bit)
            return false;
        half |= bit;
    }
    return true;
}

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// A record of the usual shape as runs take it: its 20 fields in four 16-byte lanes of five fields
// each (bytes 4, 19, 34 and 49 on), every lane the same columns: the blanks at 0, 3, 6, 9 and 12,
// the tens and units after them, byte 15 not looked at (it opens the next lane, or is the line
// end). The lanes go [1-5 | 11-15] and [6-10 | 16-20], so that each field's value lands in one
// byte of one vector: fields 1 to 10 at bytes 3 to 12, 11 to 20 at bytes 19 to 28, 0 elsewhere.
struct LaneColumns {
    alignas(32) unsigned char low[32];         // ' ' at a field's blank, '0' at its digits, 0 at byte 15
    alignas(32) unsigned char width[32];       // what a byte may lie above low: 0, 9, any at byte 15
    alignas(32) unsigned char blankToZero[32]; // '0' ^ ' ' at the tens: a blank there reads as a '0'
    alignas(32) unsigned char gather[2][32];   // each field's tens and units into one 16-bit word
    alignas(32) unsigned char weights[32];     // 10 for the tens, 1 for the units
    alignas(32) unsigned char tenToEleven[32]; // all ones at byte 12 (field 10 and the next)
    alignas(32) unsigned char above20[32];     // 81 at byte 28: what follows field 20
    constexpr LaneColumns() : low(), width(), blankToZero(), gather(), weights(), tenToEleven(), above20()
    {
        for (int j = 0; j < 32; ++j) {
            const int c = j % 16;
            low[j] = c == 15 ? 0 : c % 3 == 0 ? ' ' : '0';
            width[j] = c == 15 ? 255 : c % 3 == 0 ? 0 : 9;
            blankToZero[j] = c != 15 && c % 3 == 1 ? '0' ^ ' ' : 0;
            weights[j] = j % 2 == 0 ? 10 : 1;
            // Of the first vector at words 3 to 7 (bytes 3-7 once packed), of the second at
            // words 0 to 4 (bytes 8-12); -1 gives 0.
            const int w = c / 2, first = w - 3, second = w;
            gather[0][j] = first >= 0 && first < 5 ? static_cast<unsigned char>(3 * first + 1 + c % 2) : 0x80;
            gather[1][j] = second < 5 ? static_cast<unsigned char>(3 * second + 1 + c % 2) : 0x80;
        }
        tenToEleven[12] = 0xFF;
        above20[28] = 81;
    }
};
constexpr LaneColumns lanes;

inline __m256i load32(const void *p) { return _mm256_load_si256(static_cast<const __m256i *>(p)); }
inline __m256i lanePair(const char *low, const char *high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i *>(high)), 1);
}

// Whether the draw number's four bytes at r are blanks and then one to four digits (every byte a
// digit when allDigits is asked for).
inline bool drawNumberShape(const char *r, bool &allDigits)
{
    unsigned w;
    __builtin_memcpy(&w, r, 4);
    const auto digits = [](unsigned x) { return (x & 0xF0F0F0F0u) == 0x30303030u && ((x + 0x06060606u) & 0xF0F0F0F0u) == 0x30303030u; };
    allDigits = digits(w);
    if (allDigits)
        return true;
    // 0x80 in each blank byte; the blanks stand before the digits (the low bytes), not all four.
    const unsigned x = w ^ 0x20202020u;
    const unsigned blanks = ~(((x & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | x | 0x7F7F7F7Fu);
    return ((blanks >> 8) & ~blanks) == 0 && blanks != 0x80808080u && digits(w | (blanks >> 3));
}

// Whether the 60 field bytes at r + 4 have the usual shape (a blank and two digits each, a blank
// tens read as a '0'); values: the fields' values, as LaneColumns places them.
inline bool fieldsShape(const char *r, __m256i &values)
{
    const __m256i x0 = lanePair(r + 4, r + 34), x1 = lanePair(r + 19, r + 49);
    const __m256i blank = _mm256_set1_epi8(' '), blankToZero = load32(lanes.blankToZero), low = load32(lanes.low);
    const __m256i d0 = _mm256_sub_epi8(_mm256_or_si256(x0, _mm256_and_si256(_mm256_cmpeq_epi8(x0, blank), blankToZero)), low);
    const __m256i d1 = _mm256_sub_epi8(_mm256_or_si256(x1, _mm256_and_si256(_mm256_cmpeq_epi8(x1, blank), blankToZero)), low);
    // A byte lies in its range when its distance from the low end, less the width, saturates at 0.
    const __m256i width = load32(lanes.width);
    const __m256i over = _mm256_or_si256(_mm256_subs_epu8(d0, width), _mm256_subs_epu8(d1, width));
    if (!_mm256_testz_si256(over, over))
        return false;
    const __m256i weights = load32(lanes.weights);
    values = _mm256_packus_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(d0, load32(lanes.gather[0])), weights),
                                 _mm256_maddubs_epi16(_mm256_shuffle_epi8(d1, load32(lanes.gather[1])), weights));
    return true;
}

// The field bytes of values, as a mask of its 32 bytes.
constexpr unsigned fieldBytes = 0x1FF8u << 0 | 0x1FF8u << 16;

// Whether the values so placed rise from field to field, from above 0 to at most 80: then they
// are 20 different numbers from 1 to 80 (most histories list a draw's numbers so).
inline bool ascending(__m256i values)
{
    const __m256i next = _mm256_or_si256(
        _mm256_or_si256(_mm256_srli_si256(values, 1), load32(lanes.above20)),
        _mm256_and_si256(_mm256_alignr_epi8(_mm256_permute2x128_si256(values, values, 0x81), values, 7), load32(lanes.tenToEleven)));
    // Byte 2 holds 0 before field 1; field 20 is followed by 81.
    constexpr unsigned rising = 0x1FFCu | 0x1FF8u << 16;
    return (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(next, values))) & rising) == rising;
}

// The number a pattern of the row stands for, or 255 (no field's value) when it is none of 0 to 99.
inline int patternNumber(const unsigned char *pattern)
{
    const int tens = pattern[2] - '0', units = pattern[3] - '0';
    return tens >= 0 && tens <= 9 && units >= 0 && units <= 9 ? tens * 10 + units : 255;
}

inline bool holds(__m256i values, __m256i number)
{
    return (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(values, number))) & fieldBytes) != 0;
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
    const __m256i comma = _mm256_set1_epi8(','), cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    for (; end - q >= 32; q += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
        const __m256i hit = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, comma), _mm256_cmpeq_epi8(v, cr)),
                                            _mm256_cmpeq_epi8(v, lf));
        if (const unsigned m = static_cast<unsigned>(_mm256_movemask_epi8(hit)))
            return q + __builtin_ctz(m);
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

namespace keno::avx2 {

bool fieldsTwentyDifferent(const char *window)
{
    __m256i v0, v1;
    readRecord(window, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tensToZero.bytes)),
               _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tensToZero.bytes + 32)), v0, v1);
    return twentyDifferent(v0, v1);
}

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
        const __m256i first = _mm256_set1_epi8(static_cast<char>(row.count > 0 ? patternNumber(row.patterns[0]) : 0));
        const __m256i second = _mm256_set1_epi8(static_cast<char>(patternNumber(row.patterns[row.count > 1 ? 1 : 0])));
        while (end - p >= 67) {
            // A five-digit draw number: one column further right, the record has the usual shape,
            // with four digits where the draw number stands.
            const bool five = isDigit(p[4]);
            if (five && (end - p < 68 || !isDigit(p[0])))
                break;
            const char *r = p + (five ? 1 : 0);
            bool allDigits;
            __m256i values;
            if (!drawNumberShape(r, allDigits) || (five && !allDigits) || !fieldsShape(r, values))
                break;
            // Where the item ends: most often a CR LF right after the 64 bytes read, else further on.
            const char *next;
            if (r[64] == '\r' && r[65] == '\n') {
                next = r + 66;
            } else {
                const char *stop = r + 64;
                if (*stop != '\n' && *stop != '\r') {
                    stop = itemEnd(p + 64, end);
                    if (stop == end)
                        break;
                }
                next = stop + 1;
                if (*stop == '\r') {
                    if (next == end)
                        break;
                    if (*next == '\n')
                        ++next;
                }
            }
            if (five && !ascending(values) && !fieldsTwentyDifferent(r))
                break;
            // Most records lack one of the first two numbers already; both are looked at without
            // a branch between them.
            bool hit = row.count == 0 || (static_cast<int>(holds(values, first)) & static_cast<int>(holds(values, second))) != 0;
            for (int k = 2; hit && k < row.count; ++k)
                hit = holds(values, _mm256_set1_epi8(static_cast<char>(patternNumber(row.patterns[k]))));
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

} // namespace keno::avx2
