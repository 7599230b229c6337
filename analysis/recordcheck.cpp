// The scan's record kernels of the plain path: the field check of a five-digit record, and, where
// the processor has SSE2 (every x86-64 one), the way through runs of records of the usual shape,
// a record four 16-byte vectors, with the steps of recordcheck_avx2.cpp in the same order, so that
// every path takes the same records. Through a large run (a mapped history) the fields of the
// five-digit records are proved on a helper thread (FieldProver).

#include "analysis/kernelentries.h"
#include "analysis/recordcheck.h"
#include "analysis/records.h"
#include "textio/itemends.h"
#include "textio/parallel.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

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
// Each field compared with the next, from a field 0 of "00" before field 1 (at bytes 2 and 3) to a
// field 21 of "81" after field 20.
constexpr Mask risingColumns = tensColumns | Mask{1} << 2;

// The usual shape, byte by byte, as a range each byte of a record read so (with a blank in a tens
// column or in the draw number's as a '0') must lie in: a blank at a field's start, a digit
// elsewhere; and what the proof by rising values puts before the first field and after the last.
// All of them aligned, so that each is an operand of the instruction that uses it.
struct ShapeRanges {
    alignas(16) unsigned char low[64];
    alignas(16) unsigned char width[64];
    alignas(16) unsigned char blankToZero[64]; // '0' ^ ' ' at the tens columns and the draw number's
    alignas(16) unsigned char zeroBefore[16];  // "00" at bytes 2 and 3, else 0xFF (a minimum keeps the byte)
    alignas(16) unsigned char keepTo14[16];    // 0xFF but at bytes 14 and 15
    alignas(16) unsigned char eightyOne[16];   // "81" at bytes 14 and 15
    constexpr ShapeRanges() : low(), width(), blankToZero(), zeroBefore(), keepTo14(), eightyOne()
    {
        for (int j = 0; j < 64; ++j) {
            const bool opens = j >= 4 && j % 3 == 1;
            low[j] = opens ? ' ' : '0';
            width[j] = opens ? 0 : 9;
            blankToZero[j] = j < 4 || (j >= 4 && j % 3 == 2) ? '0' ^ ' ' : 0;
        }
        for (int j = 0; j < 16; ++j) {
            zeroBefore[j] = j == 2 || j == 3 ? '0' : 0xFF;
            keepTo14[j] = j < 14 ? 0xFF : 0;
        }
        eightyOne[14] = '8';
        eightyOne[15] = '1';
    }
};
constexpr ShapeRanges shape;

inline __m128i load16(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }
inline __m128i aligned16(const void *p) { return _mm_load_si128(static_cast<const __m128i *>(p)); }

inline Mask bitsOf(__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); }
inline Mask maskOf(__m128i a, __m128i b, __m128i c, __m128i d) { return bitsOf(a) | bitsOf(b) << 16 | bitsOf(c) << 32 | bitsOf(d) << 48; }

// A record's 64 bytes in four vectors, passed in registers.
struct Record {
    __m128i v0, v1, v2, v3;
};

// The 64 bytes at r with a blank in a tens column or in the draw number's read as a '0'; blanks0:
// which of the first 16 bytes are blanks.
inline Record readRecord(const char *r, __m128i &blanks0)
{
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i raw0 = load16(r), raw1 = load16(r + 16), raw2 = load16(r + 32), raw3 = load16(r + 48);
    blanks0 = _mm_cmpeq_epi8(raw0, blank);
    return {_mm_or_si128(raw0, _mm_and_si128(blanks0, aligned16(shape.blankToZero))),
            _mm_or_si128(raw1, _mm_and_si128(_mm_cmpeq_epi8(raw1, blank), aligned16(shape.blankToZero + 16))),
            _mm_or_si128(raw2, _mm_and_si128(_mm_cmpeq_epi8(raw2, blank), aligned16(shape.blankToZero + 32))),
            _mm_or_si128(raw3, _mm_and_si128(_mm_cmpeq_epi8(raw3, blank), aligned16(shape.blankToZero + 48)))};
}

inline Record readRecord(const char *r)
{
    __m128i blanks0;
    return readRecord(r, blanks0);
}

// Whether the 64 bytes at r have the usual shape: every field a blank and two digits (a blank
// tens read as a '0'), the draw number's four bytes blanks or digits. v: the bytes so read (the
// draw number's blanks as '0' too); leading: which of the draw number's bytes are blanks.
inline bool usualShape(const char *r, Record &v, unsigned &leading)
{
    __m128i blanks0;
    v = readRecord(r, blanks0);
    // A byte lies in its range when its distance from the low end, less the width, saturates at 0.
    const auto over = [](__m128i x, int k) {
        return _mm_subs_epu8(_mm_sub_epi8(x, aligned16(shape.low + 16 * k)), aligned16(shape.width + 16 * k));
    };
    const __m128i any = _mm_or_si128(_mm_or_si128(over(v.v0, 0), over(v.v1, 1)), _mm_or_si128(over(v.v2, 2), over(v.v3, 3)));
    leading = static_cast<unsigned>(_mm_movemask_epi8(blanks0)) & 0xF;
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

// Whether a field of the record so read is the number of the pattern (aligned): the blank before
// it is known, so its tens and units are compared.
inline bool holds(const Record &v, const unsigned char *pattern)
{
    const Mask same = maskOf(_mm_cmpeq_epi8(v.v0, aligned16(pattern)), _mm_cmpeq_epi8(v.v1, aligned16(pattern + 16)),
                             _mm_cmpeq_epi8(v.v2, aligned16(pattern + 32)), _mm_cmpeq_epi8(v.v3, aligned16(pattern + 48)));
    return (same & (same >> 1) & tensColumns) != 0;
}

// The full proof, for the few records whose fields do not rise.
__attribute__((noinline)) bool fieldsDifferentAt(const char *r) { return twentyDifferent(r, 0, pairValues()); }

// Whether the fields of a five-digit record, read one column right from r and of the usual shape,
// are 20 different numbers from 1 to 80. v: the 64 bytes at r as usualShape reads them; the 64
// bytes at r + 3 must be readable.
inline bool fiveFieldsDifferent(const char *r, Record v)
{
    // Most histories list a draw's numbers in ascending order: then each field is below the next,
    // its tens and units compared as they stand, the tens first, from "00" before the first field
    // to "81" after the last. The next field is its bytes three on, read as they stand: a blank
    // tens there (a number below 10 after another one) is below every digit and takes the long way.
    v.v0 = _mm_min_epu8(v.v0, aligned16(shape.zeroBefore));
    const __m128i n0 = load16(r + 3), n1 = load16(r + 19), n2 = load16(r + 35);
    const __m128i n3 = _mm_or_si128(_mm_and_si128(load16(r + 51), aligned16(shape.keepTo14)), aligned16(shape.eightyOne));
    const Mask above = maskOf(_mm_cmpgt_epi8(n0, v.v0), _mm_cmpgt_epi8(n1, v.v1), _mm_cmpgt_epi8(n2, v.v2), _mm_cmpgt_epi8(n3, v.v3));
    const Mask equal = maskOf(_mm_cmpeq_epi8(n0, v.v0), _mm_cmpeq_epi8(n1, v.v1), _mm_cmpeq_epi8(n2, v.v2), _mm_cmpeq_epi8(n3, v.v3));
    if ((~(above | (equal & (above >> 1))) & risingColumns) == 0)
        return true;
    return fieldsDifferentAt(r);
}

inline int fourDigits(const char *r)
{
    return (((r[0] & 0xF) * 10 + (r[1] & 0xF)) * 10 + (r[2] & 0xF)) * 10 + (r[3] & 0xF);
}

inline int recordNumber(const char *p, bool five)
{
    return five ? (p[0] - '0') * 10000 + fourDigits(p + 1) : fourDigits(p);
}

// Records of a stretch that hold the row's first two numbers, looked at once more after it.
constexpr int candidatesAtOnce = 64;
// The same where the fields of five-digit records are proved aside (below): fewer, longer
// stretches, each handed to the helper and back once.
constexpr int candidatesAside = 256;

// In a large run of records (a mapped history) the fields of five-digit records are proved on a
// helper thread while the loop goes on without the proof, once the run has taken
// row.fivesBeforeHelper of them (proved where they were taken) and this many bytes are left: so
// that the thread's start and end, 35-50 microseconds, are paid for, even where a refused line
// soon ends the run. A run that ends before its helper has had helpedEnough bytes raises the
// row's count fourfold for the rest of the scan.
constexpr std::ptrdiff_t helperFrom = std::ptrdiff_t{1} << 20;
constexpr std::ptrdiff_t helpedEnough = std::ptrdiff_t{4} << 20;
// There, a stretch ends at this many bytes too (takeBounded), so that the helper is never far
// behind.
constexpr std::ptrdiff_t stretchBytes = std::ptrdiff_t{256} << 10;

std::atomic<std::uint64_t> proversStarted{0}, bytesProvedAside{0};

// What the loop found in a stretch of records.
struct Stretch {
    const char *candidates[candidatesAside];
    int found = 0;
    const char *last = nullptr; // the last record taken, if any
    bool lastFive = false;
    int fives = 0; // five-digit records taken (counted only where they are proved)
};

// The row's first two numbers, as the loop looks for them.
struct RowStart {
    alignas(16) unsigned char firstTwo[2][64];
    int everyRecord; // 1 for a row without numbers, which is in every record
    explicit RowStart(const UsualRecordRow &row) : everyRecord(static_cast<int>(row.count == 0))
    {
        std::memcpy(firstTwo[0], row.patterns[0], 64);
        std::memcpy(firstTwo[1], row.patterns[row.count > 1 ? 1 : 0], 64);
    }
};

// Where the item of the record at p, read from r (p or p + 1), ends with its line end: most often a
// CR LF right after the 64 bytes read, else further on. Null where it does not end before end.
__attribute__((always_inline)) inline const char *nextItem(const char *p, const char *r, const char *end)
{
    if (static_cast<unsigned char>(r[64]) == '\r' && static_cast<unsigned char>(r[65]) == '\n')
        return r + 66;
    const char *stop = r + 64;
    if (*stop != '\n' && *stop != '\r') {
        stop = findItemEnd(p + 64, end);
        if (stop == end)
            return nullptr;
    }
    const char *next = stop + 1;
    if (*stop == '\r') {
        if (next == end)
            return nullptr;
        if (*next == '\n')
            ++next;
    }
    return next;
}

// The loop: takes the records from p on while each has the usual shape (or is a five-digit record
// of it) and ends, with its line end, before end, until candidatesAtOnce of them (candidatesAside
// where not Prove) hold the row's first two numbers (more is then true). Returns the first byte
// not taken. Prove: a five-digit record is taken only where its fields are 20 different numbers;
// else that is left to provedRecords.
template <bool Prove>
__attribute__((always_inline)) inline const char *takeStretch(const char *p, const char *end, const RowStart &start, Stretch &s,
                                                              bool &more)
{
    const char *last = nullptr;
    bool lastFive = false;
    int found = 0, fives = 0;
    more = false;
    while (end - p >= 67) {
        if (found == (Prove ? candidatesAtOnce : candidatesAside)) {
            more = true;
            break;
        }
        // A five-digit draw number: one column further right, the record has the usual shape,
        // with four digits where the draw number stands.
        const bool five = isDigit(p[4]);
        if (five && (end - p < 68 || !isDigit(p[0])))
            break;
        const char *r = p + (five ? 1 : 0);
        Record v;
        unsigned leading;
        if (!usualShape(r, v, leading))
            break;
        // The draw number's blanks, if any, stand before its digits: 0, 1, 3 or 7 of its four
        // bytes; none in a five-digit one.
        if ((leading & (leading + 1)) != 0 || leading == 0xF || (five && leading != 0))
            break;
        const char *next = nextItem(p, r, end);
        if (!next)
            break;
        if constexpr (Prove) {
            if (five) {
                if (!fiveFieldsDifferent(r, v))
                    break;
                ++fives;
            }
        }
        // A record is a candidate when it holds the row's first two numbers (about one in
        // sixteen); the rest of the row is looked for after the stretch. Deciding it at once would
        // be a branch the processor cannot foresee, which cost more than the rest of the match.
        // The hits are handed over after the stretch too, so that no call inside the loop takes
        // the constants out of the registers.
        s.candidates[found] = p;
        found += (static_cast<int>(holds(v, start.firstTwo[0])) & static_cast<int>(holds(v, start.firstTwo[1]))) | start.everyRecord;
        last = p;
        lastFive = five;
        p = next;
    }
    s.found = found;
    s.last = last;
    s.lastFive = lastFive;
    s.fives = fives;
    return p;
}

// takeStretch with the stretch ending at bound bytes at most: a record running past that point, or
// a CR right before it, is refused there and taken by the next stretch (more is then true). A
// stretch that takes nothing so is taken once more to end, so that a record longer than the bound
// is taken and one refused is refused.
template <bool Prove>
__attribute__((always_inline)) inline const char *takeBounded(const char *p, const char *end, std::ptrdiff_t bound,
                                                              const RowStart &start, Stretch &s, bool &more)
{
    const char *stop = end - p > bound ? p + bound : end;
    const char *taken = takeStretch<Prove>(p, stop, start, s, more);
    if (stop == end)
        return taken;
    if (taken != p) {
        more = true;
        return taken;
    }
    return takeStretch<Prove>(p, end, start, s, more);
}

// The draw numbers of the stretch's candidates that hold the rest of the row too, in order, into
// hits; returns how many.
int hitsOf(const UsualRecordRow &row, const Stretch &s, int *hits)
{
    int n = 0;
    for (int c = 0; c < s.found; ++c) {
        const char *q = s.candidates[c];
        const bool five = isDigit(q[4]);
        const Record v = readRecord(q + (five ? 1 : 0));
        bool hit = true;
        for (int k = 2; hit && k < row.count; ++k) {
            alignas(16) unsigned char pattern[64];
            std::memcpy(pattern, row.patterns[k], 64);
            hit = holds(v, pattern);
        }
        if (hit)
            hits[n++] = recordNumber(q, five);
    }
    return n;
}

// The records from q up to to, which the loop took without proving their fields, walked as it
// walked them (end: the end of what it read): returns to when every five-digit one among them has
// 20 different numbers, else the first that has not (or where the bytes are no longer those the
// loop read: the file was cut meanwhile).
const char *provedRecords(const char *q, const char *to, const char *end)
{
    while (q < to) {
        const bool five = isDigit(q[4]);
        if (end - q < (five ? 68 : 67))
            return q;
        const char *r = q + (five ? 1 : 0);
        const char *next = nextItem(q, r, end);
        if (!next || (five && !fiveFieldsDifferent(r, readRecord(r))) || next > to)
            return q;
        q = next;
    }
    return q;
}

// A helper thread that proves the fields of the five-digit records the loop took, stretch by
// stretch, as the loop hands over where each one ends. The loop never waits for it: a stretch the
// helper has not proved yet when the loop needs it, the loop proves itself, and the helper goes
// on after it.
class FieldProver {
public:
    explicit FieldProver(const char *end) : end_(end) {}

    // Starts the helper at from, where a stretch begins. False where it cannot run (one core, no
    // thread).
    bool start(const char *from)
    {
        published_.store(from, std::memory_order_relaxed);
        proven_.store(from, std::memory_order_relaxed);
        skipTo_.store(from, std::memory_order_relaxed);
        if (usableCores() < 2 || !startHelper(thread_, run_))
            return false;
        proversStarted.fetch_add(1, std::memory_order_relaxed);
        return true;
    }

    // The loop has taken the records up to to.
    void publish(const char *to) { published_.store(to, std::memory_order_release); }

    // Whether the stretch of records from begin to to, published, is proved.
    bool proved(const char *begin, const char *to)
    {
        if (proven_.load(std::memory_order_acquire) >= to)
            return true;
        if (failed_.load(std::memory_order_acquire) && failedAt_.load(std::memory_order_relaxed) < to)
            return false;
        skipTo_.store(to, std::memory_order_relaxed);
        return provedRecords(begin, to, end_) == to;
    }

    void stop()
    {
        thread_.request_stop();
        thread_.join();
    }

private:
    __attribute__((noinline)) void run(const std::stop_token &stop)
    {
        const char *from = proven_.load(std::memory_order_relaxed);
        for (unsigned spins = 1; !stop.stop_requested(); ++spins) {
            // What the loop proved itself is passed by.
            from = std::max(from, skipTo_.load(std::memory_order_relaxed));
            const char *to = published_.load(std::memory_order_acquire);
            if (to <= from) {
                _mm_pause();
                if (spins % 256 == 0)
                    std::this_thread::yield();
                continue;
            }
            const char *at = provedRecords(from, to, end_);
            if (at != to) {
                failedAt_.store(at, std::memory_order_relaxed);
                failed_.store(true, std::memory_order_release);
                return;
            }
            proven_.store(to, std::memory_order_release);
            from = to;
        }
    }

    struct Run {
        FieldProver *self;
        void operator()(std::stop_token stop) const { self->run(stop); }
    };

    const char *const end_;
    alignas(64) std::atomic<const char *> published_{nullptr}; // written by the loop
    std::atomic<const char *> skipTo_{nullptr};
    alignas(64) std::atomic<const char *> proven_{nullptr}; // written by the helper
    std::atomic<const char *> failedAt_{nullptr};
    std::atomic<bool> failed_{false};
    const Run run_{this};
    std::jthread thread_; // last: stopped and waited for first
};

const char *provedAside(const UsualRecordRow &row, const RowStart &start, const char *p, const char *end, int &drawNumber,
                        UsualRecordHit onHit, void *context);

// The records with the fields of five-digit ones proved where they are taken; in a large run, once
// it has taken enough of them, by a helper (provedAside) where helped.
const char *provedHere(const UsualRecordRow &row, const char *p, const char *end, int &drawNumber, UsualRecordHit onHit,
                       void *context, bool helped)
{
    const RowStart start(row);
    const char *last = nullptr;
    bool lastFive = false;
    std::int64_t fives = 0;
    for (bool more = true; more;) {
        Stretch s;
        // Where helped, a stretch ends at helperFrom bytes too, so that a row whose first two
        // numbers are in few records reaches the helper as well.
        p = takeBounded<true>(p, end, helped ? helperFrom : PTRDIFF_MAX, start, s, more);
        int hits[candidatesAtOnce];
        const int n = hitsOf(row, s, hits);
        for (int h = 0; h < n; ++h)
            onHit(context, hits[h]);
        if (s.last) {
            last = s.last;
            lastFive = s.lastFive;
        }
        fives += s.fives;
        if (helped && more && fives >= row.fivesBeforeHelper && end - p >= helperFrom) {
            if (last)
                drawNumber = recordNumber(last, lastFive);
            return provedAside(row, start, p, end, drawNumber, onHit, context);
        }
    }
    if (last)
        drawNumber = recordNumber(last, lastFive);
    return p;
}

// The records from p on with the fields of five-digit ones proved aside (FieldProver): a stretch's
// hits are handed over once it is proved, after the loop has taken the next one. Where a record
// fails, the stretch is taken again from its start the other way, which stops at that record, so
// that the outcome is the same. So it is where the helper cannot be started. Kept out of
// provedHere, whose loop the usual shape runs.
__attribute__((noinline)) const char *provedAside(const UsualRecordRow &row, const RowStart &start, const char *p,
                                                  const char *end, int &drawNumber, UsualRecordHit onHit, void *context)
{
    FieldProver prover(end);
    if (!prover.start(p))
        return provedHere(row, p, end, drawNumber, onHit, context, false);
    const char *const first = p;
    const auto provedTo = [first, &row](const char *to) {
        bytesProvedAside.fetch_add(static_cast<std::uint64_t>(to - first), std::memory_order_relaxed);
        if (to - first < helpedEnough && row.fivesBeforeHelper < (std::int64_t{1} << 40))
            row.fivesBeforeHelper *= 4;
    };
    struct Taken {
        const char *begin = nullptr, *end = nullptr, *last = nullptr;
        bool lastFive = false;
        int count = 0;
        int hits[candidatesAside];
    };
    const auto hand = [&](const Taken &t) {
        for (int h = 0; h < t.count; ++h)
            onHit(context, t.hits[h]);
        if (t.last)
            drawNumber = recordNumber(t.last, t.lastFive);
    };
    Taken taken[2];
    int now = 0;
    bool held = false; // taken[1 - now] waits for its proof
    for (bool more = true; more;) {
        Taken &t = taken[now];
        Stretch s;
        t.begin = p;
        p = takeBounded<false>(p, end, stretchBytes, start, s, more);
        t.end = p;
        t.last = s.last;
        t.lastFive = s.lastFive;
        t.count = hitsOf(row, s, t.hits);
        prover.publish(p);
        if (held) {
            const Taken &before = taken[1 - now];
            if (!prover.proved(before.begin, before.end)) {
                prover.stop();
                provedTo(before.begin);
                return provedHere(row, before.begin, end, drawNumber, onHit, context, false);
            }
            hand(before);
        }
        held = true;
        now = 1 - now;
    }
    const Taken &before = taken[1 - now];
    if (!prover.proved(before.begin, before.end)) {
        prover.stop();
        provedTo(before.begin);
        return provedHere(row, before.begin, end, drawNumber, onHit, context, false);
    }
    hand(before);
    provedTo(p);
    return p;
}

} // namespace

FieldProofsAside plainFieldProofsAside()
{
    return {proversStarted.load(std::memory_order_relaxed), bytesProvedAside.load(std::memory_order_relaxed)};
}

const char *plain::usualRecords(const UsualRecordRow &row, const char *p, const char *end, int &drawNumber, UsualRecordHit onHit,
                                void *context)
{
    return provedHere(row, p, end, drawNumber, onHit, context, true);
}

#else

FieldProofsAside plainFieldProofsAside() { return {}; }

#endif

} // namespace keno
