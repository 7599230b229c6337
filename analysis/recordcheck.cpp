// The scan's record kernels of the plain path: the field check of a five-digit record, and, where
// the processor has SSE2 (every x86-64 one), the way through runs of records of the usual shape,
// a record four 16-byte vectors, with the steps of recordcheck_avx2.cpp in the same order, so that
// every path takes the same records.

#include "analysis/kernelentries.h"
#include "analysis/recordcheck.h"
#include "analysis/records.h"
#include "textio/itemends.h"

#include <cstdint>

namespace keno {

bool plain::fieldsTwentyDifferent(const char *window) { return twentyDifferent(window, 0, pairValues()); }

#if defined(KENO_HAVE_SSE2)

namespace {

using Mask = std::uint64_t;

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

// The usual shape, byte by byte, as a range each byte of a record read so (with a blank in a tens
// column or in the draw number's as a '0') must lie in: a blank at a field's start, a digit
// elsewhere.
struct ShapeRanges {
    alignas(16) unsigned char low[64];
    alignas(16) unsigned char width[64];
    alignas(16) unsigned char blankToZero[64]; // '0' ^ ' ' at the tens columns and the draw number's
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

// A record's 64 bytes in four vectors.
struct Record {
    __m128i part[4];
};

inline __m128i load16(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }

inline Mask maskOf(__m128i a, __m128i b, __m128i c, __m128i d)
{
    return static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(a))) | static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(b))) << 16
         | static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(c))) << 32 | static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(d))) << 48;
}

// The 64 bytes of x moved down by N bytes, zeros coming in at the top.
template <int N>
inline Record shiftDown(const Record &x)
{
    Record out;
    for (int k = 0; k < 3; ++k)
        out.part[k] = _mm_or_si128(_mm_srli_si128(x.part[k], N), _mm_slli_si128(x.part[k + 1], 16 - N));
    out.part[3] = _mm_srli_si128(x.part[3], N);
    return out;
}

// Whether the fields of a record so read, of the usual shape, are 20 different numbers from 1 to 80.
__attribute__((noinline)) bool twentyDifferent(const Record &x)
{
    const __m128i zero = _mm_set1_epi8('0');
    Record d, v;
    for (int k = 0; k < 4; ++k)
        d.part[k] = _mm_sub_epi8(x.part[k], zero);
    const Record u = shiftDown<1>(d);
    // Ten tens and the units, at the tens column.
    for (int k = 0; k < 4; ++k) {
        const __m128i a = _mm_add_epi8(d.part[k], d.part[k]);
        const __m128i b = _mm_add_epi8(a, a);
        v.part[k] = _mm_add_epi8(_mm_add_epi8(_mm_add_epi8(b, b), a), u.part[k]);
    }
    const __m128i one = _mm_set1_epi8(1), top = _mm_set1_epi8(79);
    __m128i in[4];
    for (int k = 0; k < 4; ++k) {
        const __m128i w = _mm_sub_epi8(v.part[k], one);
        in[k] = _mm_cmpeq_epi8(_mm_min_epu8(w, top), w);
    }
    if ((maskOf(in[0], in[1], in[2], in[3]) & tensColumns) != tensColumns)
        return false;

    // Most histories list a draw's numbers in ascending order: then they differ, and the check
    // ends here.
    const Record n = shiftDown<3>(v);
    __m128i up[4];
    for (int k = 0; k < 4; ++k)
        up[k] = _mm_cmpgt_epi8(n.part[k], v.part[k]);
    if ((maskOf(up[0], up[1], up[2], up[3]) & pairColumns) == pairColumns)
        return true;

    // Else each value's bit in 128 bits: twenty bits when the twenty values differ.
    alignas(16) unsigned char values[64];
    for (int k = 0; k < 4; ++k)
        _mm_store_si128(reinterpret_cast<__m128i *>(values + 16 * k), v.part[k]);
    Mask low = 0, high = 0;
    for (int i = 1; i <= 20; ++i) {
        const unsigned value = values[3 * i + 2];
        Mask &half = value < 64 ? low : high;
        const Mask bit = Mask{1} << (value & 63);
        if (half & bit)
            return false;
        half |= bit;
    }
    return true;
}

// Whether the fields of a five-digit record, read one column right from r and of the usual shape,
// are 20 different numbers from 1 to 80. v: the 64 bytes at r as usualShape reads them; the 64
// bytes at r + 3 must be readable.
inline bool fiveFieldsDifferent(const char *r, const Record &v)
{
    // Most histories list a draw's numbers in ascending order: then each field is below the next,
    // its tens and units compared as they stand, the tens first; and they lie from 1 to 80 when
    // the first and the last do. The next field is its bytes three on, read as they stand: a blank
    // tens there (a number below 10 after another one) is below every digit and takes the long way.
    __m128i greater[4], same[4];
    for (int k = 0; k < 4; ++k) {
        const __m128i n = load16(r + 3 + 16 * k);
        greater[k] = _mm_cmpgt_epi8(n, v.part[k]);
        same[k] = _mm_cmpeq_epi8(n, v.part[k]);
    }
    const Mask above = maskOf(greater[0], greater[1], greater[2], greater[3]);
    const Mask equal = maskOf(same[0], same[1], same[2], same[3]);
    if (((above | (equal & (above >> 1))) & pairColumns) == pairColumns) {
        // The first above 0 (a blank tens reads as a '0'), the last at most "80".
        const unsigned firstTens = static_cast<unsigned char>(r[5]) | 0x10u, firstUnits = static_cast<unsigned char>(r[6]);
        const unsigned last = static_cast<unsigned>(static_cast<unsigned char>(r[62])) << 8 | static_cast<unsigned char>(r[63]);
        return (static_cast<int>(firstTens != '0') | static_cast<int>(firstUnits != '0')) & static_cast<int>(last <= ('8' << 8 | '0'));
    }
    return twentyDifferent(v);
}

// Whether the 64 bytes at r have the usual shape: every field a blank and two digits (a blank
// tens read as a '0'), the draw number blanks and then one to four digits. v: the bytes so read
// (the draw number's blanks as '0' too).
inline bool usualShape(const char *r, const __m128i *low, const __m128i *width, const __m128i *blankToZero, Record &v,
                       unsigned &leading)
{
    const __m128i blank = _mm_set1_epi8(' ');
    // A byte lies in its range when its distance from the low end, less the width, saturates at 0.
    __m128i over = _mm_setzero_si128();
    leading = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i raw = load16(r + 16 * k);
        const __m128i blanks = _mm_cmpeq_epi8(raw, blank);
        if (k == 0)
            leading = static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xF;
        v.part[k] = _mm_or_si128(raw, _mm_and_si128(blanks, blankToZero[k]));
        over = _mm_or_si128(over, _mm_subs_epu8(_mm_sub_epi8(v.part[k], low[k]), width[k]));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) != 0xFFFF)
        return false;
    // The draw number's blanks, if any, stand before its digits: 0, 1, 3 or 7 of its four bytes.
    return (leading & (leading + 1)) == 0 && leading != 0xF;
}

// Whether a field of the record so read is the number of the pattern: the blank before it is
// known, so its tens and units are compared.
inline bool holds(const Record &v, const unsigned char *pattern)
{
    const Mask same = maskOf(_mm_cmpeq_epi8(v.part[0], load16(pattern)), _mm_cmpeq_epi8(v.part[1], load16(pattern + 16)),
                             _mm_cmpeq_epi8(v.part[2], load16(pattern + 32)), _mm_cmpeq_epi8(v.part[3], load16(pattern + 48)));
    return (same & (same >> 1) & tensColumns) != 0;
}

inline int fourDigits(const char *r)
{
    return (((r[0] & 0xF) * 10 + (r[1] & 0xF)) * 10 + (r[2] & 0xF)) * 10 + (r[3] & 0xF);
}

inline int recordNumber(const char *p, bool five)
{
    return five ? (p[0] - '0') * 10000 + fourDigits(p + 1) : fourDigits(p);
}

// A full hit seen in a run, handed over after it.
struct Hit {
    const char *record;
    bool five;
};
constexpr int hitsAtOnce = 16;

} // namespace

const char *plain::usualRecords(const UsualRecordRow &row, const char *p, const char *end, int &drawNumber, UsualRecordHit onHit,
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
        __m128i low[4], width[4], blankToZero[4];
        for (int k = 0; k < 4; ++k) {
            low[k] = load16(shape.low + 16 * k);
            width[k] = load16(shape.width + 16 * k);
            blankToZero[k] = load16(shape.blankToZero + 16 * k);
        }
        const unsigned char *const first = row.patterns[0];
        const unsigned char *const second = row.patterns[row.count > 1 ? 1 : 0];
        while (end - p >= 67) {
            // A five-digit draw number: one column further right, the record has the usual shape,
            // with four digits where the draw number stands.
            const bool five = isDigit(p[4]);
            if (five && (end - p < 68 || !isDigit(p[0])))
                break;
            const char *r = p + (five ? 1 : 0);
            Record v;
            unsigned leading;
            if (!usualShape(r, low, width, blankToZero, v, leading) || (five && leading != 0))
                break;
            // Where the item ends: most often a CR LF right after the 64 bytes read, else further on.
            const char *next;
            if (static_cast<unsigned char>(r[64]) == '\r' && static_cast<unsigned char>(r[65]) == '\n') {
                next = r + 66;
            } else {
                const char *stop = r + 64;
                if (*stop != '\n' && *stop != '\r') {
                    stop = findItemEnd(p + 64, end);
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
            if (five && !fiveFieldsDifferent(r, v))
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

#endif

} // namespace keno
