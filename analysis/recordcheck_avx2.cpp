// The scan's record kernels for processors with AVX2: the proof that a five-digit record's fields
// are 20 different numbers from 1 to 80, and the way through runs of records of the usual shape,
// many records a call, each checked, split and matched 32 bytes at a time. This file alone is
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
inline bool twentyDifferent(__m256i x0, __m256i x1)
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

// The usual shape, byte by byte, as a range each byte of a record read so (with a blank in a tens
// column or in the draw number's as a '0') must lie in: a blank at a field's start, a digit
// elsewhere.
struct ShapeRanges {
    unsigned char low[64];
    unsigned char width[64];
    unsigned char blankToZero[64]; // '0' ^ ' ' at the tens columns and the draw number's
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
// tens read as a '0'), the draw number blanks and then one to four digits. v0, v1: the bytes so
// read (the draw number's blanks as '0' too).
inline bool usualShape(const char *r, const __m256i *ranges, __m256i &v0, __m256i &v1)
{
    const __m256i blank = _mm256_set1_epi8(' ');
    const __m256i raw0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r));
    const __m256i raw1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r + 32));
    const __m256i blanks0 = _mm256_cmpeq_epi8(raw0, blank);
    v0 = _mm256_or_si256(raw0, _mm256_and_si256(blanks0, ranges[4]));
    v1 = _mm256_or_si256(raw1, _mm256_and_si256(_mm256_cmpeq_epi8(raw1, blank), ranges[5]));
    const __m256i d0 = _mm256_sub_epi8(v0, ranges[0]), d1 = _mm256_sub_epi8(v1, ranges[1]);
    const __m256i in = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(d0, ranges[2]), d0),
                                        _mm256_cmpeq_epi8(_mm256_min_epu8(d1, ranges[3]), d1));
    if (_mm256_movemask_epi8(in) != -1)
        return false;
    // The draw number's blanks, if any, stand before its digits: 0, 1, 3 or 7 of its four bytes.
    const unsigned leading = static_cast<unsigned>(_mm256_movemask_epi8(blanks0)) & 0xF;
    return (leading & (leading + 1)) == 0 && leading != 0xF;
}

// Whether a field of the record so read is the number of the pattern: the blank before it is
// known, so its tens and units are compared.
inline bool holds(__m256i v0, __m256i v1, const unsigned char *pattern)
{
    const Mask same = maskOf(_mm256_cmpeq_epi8(v0, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pattern))),
                             _mm256_cmpeq_epi8(v1, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pattern + 32))));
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
        const __m256i ranges[6] = {
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(shape.low)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(shape.low + 32)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(shape.width)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(shape.width + 32)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(shape.blankToZero)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(shape.blankToZero + 32)),
        };
        const unsigned char *const first = row.patterns[0];
        const unsigned char *const second = row.patterns[row.count > 1 ? 1 : 0];
        while (end - p >= 67) {
            // A five-digit draw number: one column further right, the record has the usual shape.
            const bool five = isDigit(p[4]);
            if (five && !(isDigit(p[0]) && isDigit(p[1]) && isDigit(p[2]) && isDigit(p[3]) && p[5] == ' '))
                break;
            const char *r = p + (five ? 1 : 0);
            __m256i v0, v1;
            if (!usualShape(r, ranges, v0, v1))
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
            if (five && !twentyDifferent(v0, v1))
                break;
            // Most records lack one of the first two numbers already; both are looked at without
            // a branch between them.
            bool hit = row.count == 0 || (static_cast<int>(holds(v0, v1, first)) & static_cast<int>(holds(v0, v1, second))) != 0;
            for (int k = 2; hit && k < row.count; ++k)
                hit = holds(v0, v1, row.patterns[k]);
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
