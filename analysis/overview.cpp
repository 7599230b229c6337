#include "overview.h"

#include "analysis/keyfile.h"
#include "analysis/records.h"
#include "analysis/scan.h"
#include "textio/charset.h"
#include "textio/cores.h"
#include "textio/itemreader.h"
#include "textio/messages.h"
#include "textio/numbertext.h"

#include <algorithm>
#include <bit>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace keno {

namespace {

// Runs task(i) for i in [0, count) on all cores when the work is worth it (`worth`: about how
// many machine words it reads), each taking the next i; on one thread where no more can be started.
template <class Task>
void shareOut(std::size_t count, std::size_t worth, const Task &task)
{
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;)
            task(i);
    };
    constexpr std::size_t wordsPerThread = std::size_t{1} << 18;
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(
        {usableCores(), count, std::max<std::size_t>(1, worth / wordsPerThread)}));
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error &) {
            break;
        }
    }
    work();
}

// Collects the counted records' draw numbers and drawn values, then lays the values out as one
// bitset per value.
class IndexBuilder {
public:
    explicit IndexBuilder(std::int32_t drawNumber) : drawNumber_(drawNumber) {}

    void takeRecord(std::string_view head)
    {
        const PaddedRecord padded(head, historyRecordWidth);
        const char *r = padded.data();
        if (!drawNumberOf(r, drawNumber_))
            return; // a header, a blank or a damaged line is no draw
        std::uint64_t low = 0, high = 0;
        for (int i = 1; i <= drawnPerRecord; ++i) {
            const char *f = r + 3 * i + 1;
            const std::int32_t v = f[0] == ' ' ? pairValue_[pairIndex(f + 1)] : FieldValue(std::string_view(f, 3));
            if (v < 64)
                low |= std::uint64_t{1} << v;
            else if (v < indexedValues)
                high |= std::uint64_t{1} << (v - 64);
        }
        draws_.push_back(drawNumber_);
        drawn_.push_back({low, high});
    }

    HistoryIndex finish()
    {
        HistoryIndex index;
        index.drawNumber = drawNumber_;
        // A multiple of eight words, so that the wide kernel needs no tail.
        index.words = (draws_.size() + 511) / 512 * 8;
        index.bits.assign(index.words * indexedValues, 0);
        // Each core lays out the bitsets of a few values, reading every draw's values.
        shareOut(indexedValues, drawn_.size() * indexedValues, [&](std::size_t v) {
            const std::size_t half = v / 64;
            const std::uint64_t mask = std::uint64_t{1} << (v % 64);
            std::uint64_t *bits = index.bits.data() + v * index.words;
            std::uint32_t count = 0;
            for (std::size_t d = 0; d < drawn_.size(); ++d) {
                const std::uint64_t held = (drawn_[d][half] & mask) ? 1 : 0;
                bits[d / 64] |= held << (d % 64);
                count += static_cast<std::uint32_t>(held);
            }
            index.drawsWith[v] = count;
        });
        std::vector<std::array<std::uint64_t, 2>>().swap(drawn_);
        index.draws = std::move(draws_);
        return index;
    }

    void reserve(std::size_t records)
    {
        draws_.reserve(records);
        drawn_.reserve(records);
    }

private:
    std::int32_t drawNumber_;
    const std::uint8_t *pairValue_ = pairValues();
    std::vector<std::int32_t> draws_;
    std::vector<std::array<std::uint64_t, 2>> drawn_; // values 0..63 and 64..99 of each draw
};

// Draws per tile: a row's counters for them stay in registers and its bitsets in the cache.
constexpr std::size_t tileWords = 64;
// Words per pass over a block of rows: every value's bitset for them together stays in the
// core's own cache (100 x 8 KiB), so the rows of the block read them from there.
constexpr std::size_t passWords = 1024;
// Rows that share one pass.
constexpr std::size_t blockRows = 64;

// A row's figures while the passes go on.
struct RowState {
    std::array<std::int32_t, 10> numbers{};
    std::uint64_t count[11] = {};
    std::int32_t previous = 0;
};

std::atomic<bool> wideKernelAllowed{true};

// Fills in the full hits of one tile from its masks, in file order.
inline void takeFullHits(const HistoryIndex &index, std::size_t start, const std::uint64_t *full, std::size_t n,
                         OverviewLine &line, std::int32_t &previous)
{
    for (std::size_t w = 0; w < n; ++w) {
        for (std::uint64_t m = full[w]; m; m &= m - 1) {
            const std::int32_t draw = index.draws[(start + w) * 64 + static_cast<std::size_t>(std::countr_zero(m))];
            const std::int64_t gap = std::int64_t{draw} - previous;
            if (line.fullHits >= 1 && (line.fullHits == 1 || gap > line.longestGap))
                line.longestGap = gap;
            ++line.fullHits;
            previous = draw;
        }
    }
}

// The kernels count the draws that held j numbers for j >= 3 only. The rest follows from what the
// index knows already: over all draws, the numbers held add up to the draws with each number (T),
// the pairs held to the draws with each pair (P), and the draws to their count (D):
//   c2 = P - sum C(j,2) c_j,   c1 = T - 2 c2 - sum j c_j,   c0 = D - c1 - c2 - sum c_j   (j >= 3)
// A number that stands twice in a row counts twice, in the sums as in the levels.
constexpr int firstCountedLevel = 3;

void finishLevels(const HistoryIndex &index, const std::int32_t *numbers, int K, const std::uint64_t *count,
                  std::int32_t previous, OverviewLine &line)
{
    line.lastHit = line.fullHits ? previous : 0;
    std::int64_t total = 0, pairs = 0;
    for (int k = 0; k < K; ++k) {
        total += index.drawsWith[static_cast<std::size_t>(numbers[k])];
        for (int l = k + 1; l < K; ++l)
            pairs += index.drawsWithBoth(numbers[k], numbers[l]);
    }
    std::int64_t sumC = 0, sumJ = 0, sumPairs = 0;
    for (int j = firstCountedLevel; j <= K; ++j) {
        const auto c = static_cast<std::int64_t>(j == K ? line.fullHits : count[j]);
        if (j < K)
            line.levels[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(c);
        sumC += c;
        sumJ += j * c;
        sumPairs += std::int64_t{j} * (j - 1) / 2 * c;
    }
    const std::int64_t c2 = pairs - sumPairs;
    const std::int64_t c1 = total - 2 * c2 - sumJ;
    const std::int64_t c0 = static_cast<std::int64_t>(index.draws.size()) - c1 - c2 - sumC;
    line.levels[2] = static_cast<std::uint32_t>(c2);
    line.levels[1] = static_cast<std::uint32_t>(c1);
    line.levels[0] = static_cast<std::uint32_t>(c0);
}

// Adds K one-bit inputs into four bit planes (c0 the ones, c1 the twos, ...) with a tree of full
// adders (three bits of one weight in, a sum of that weight and a carry of the next out) and a few
// half adders: 16 logic steps for ten inputs where adding them one by one takes 40.
// The adder tree for K inputs x[0..K-1] into planes c0..c3, written once for both kernels; FULL and
// HALF are the two adders of the kernel at hand.
#define KENO_ADDER_TREE(K, FULL, HALF)                                                          \
    if constexpr (K == 10) {                                                                    \
        FULL(x[0], x[1], x[2], s1, k1);                                                         \
        FULL(x[3], x[4], x[5], s2, k2);                                                         \
        FULL(x[6], x[7], x[8], s3, k3);                                                         \
        FULL(s1, s2, s3, s4, k4);                                                               \
        HALF(s4, x[9], c0, k5);                                                                 \
        FULL(k1, k2, k3, t1, m1);                                                               \
        FULL(k4, k5, t1, c1, m2);                                                               \
        HALF(m1, m2, c2, c3);                                                                   \
    } else if constexpr (K == 9) {                                                              \
        FULL(x[0], x[1], x[2], s1, k1);                                                         \
        FULL(x[3], x[4], x[5], s2, k2);                                                         \
        FULL(x[6], x[7], x[8], s3, k3);                                                         \
        FULL(s1, s2, s3, c0, k4);                                                               \
        FULL(k1, k2, k3, t1, m1);                                                               \
        HALF(t1, k4, c1, m2);                                                                   \
        HALF(m1, m2, c2, c3);                                                                   \
    } else {                                                                                    \
        static_assert(K == 8);                                                                  \
        FULL(x[0], x[1], x[2], s1, k1);                                                         \
        FULL(x[3], x[4], x[5], s2, k2);                                                         \
        FULL(s1, s2, x[6], s3, k3);                                                             \
        HALF(s3, x[7], c0, k4);                                                                 \
        FULL(k1, k2, k3, t1, m1);                                                               \
        HALF(t1, k4, c1, m2);                                                                   \
        HALF(m1, m2, c2, c3);                                                                   \
    }

// Adds K one-bit inputs into four bit planes (c0 the ones, c1 the twos, ...) with a tree of full
// adders (three bits of one weight in, a sum of that weight and a carry of the next out) and a few
// half adders: 16 logic steps for ten inputs where adding them one by one takes 40.
template <int K>
inline void addPlanes(const std::uint64_t *x, std::uint64_t &c0, std::uint64_t &c1, std::uint64_t &c2, std::uint64_t &c3)
{
    std::uint64_t s1 = 0, s2 = 0, s3 = 0, s4 = 0, k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0, t1 = 0, m1 = 0, m2 = 0;
#define KENO_FULL(a, b, c, s, k) (s = (a) ^ (b) ^ (c), k = ((a) & (b)) | ((c) & ((a) ^ (b))))
#define KENO_HALF(a, b, s, k) (s = (a) ^ (b), k = (a) & (b))
    KENO_ADDER_TREE(K, KENO_FULL, KENO_HALF)
#undef KENO_FULL
#undef KENO_HALF
    (void)s4, (void)k5, (void)s3;
}

// One row against the index. Each word holds 64 draws; the K bitsets are added into four bit
// planes, which then tell for every draw how many numbers it held.
template <int K>
void computeLineGeneric(const HistoryIndex &index, std::size_t from, std::size_t to, RowState &state, OverviewLine &line)
{
    const std::uint64_t *b[K];
    for (int k = 0; k < K; ++k)
        b[k] = index.bitsOf(state.numbers[static_cast<std::size_t>(k)]);
    std::uint64_t *count = state.count;
    std::int32_t &previous = state.previous;
    alignas(64) std::uint64_t full[tileWords];
    for (std::size_t start = from; start < to; start += tileWords) {
        const std::size_t n = std::min(tileWords, to - start);
        std::uint64_t fullAny = 0;
        for (std::size_t w = 0; w < n; ++w) {
            std::uint64_t x[K];
            for (int k = 0; k < K; ++k)
                x[k] = b[k][start + w];
            std::uint64_t c0, c1, c2, c3;
            addPlanes<K>(x, c0, c1, c2, c3);
            const std::uint64_t h[3] = {~c3 & ~c2, ~c3 & c2, c3 & ~c2};
            const std::uint64_t l[4] = {~c1 & ~c0, ~c1 & c0, c1 & ~c0, c1 & c0};
            for (int j = firstCountedLevel; j < K; ++j)
                count[j] += static_cast<std::uint64_t>(std::popcount(h[j >> 2] & l[j & 3]));
            full[w] = h[K >> 2] & l[K & 3];
            fullAny |= full[w];
        }
        if (fullAny)
            takeFullHits(index, start, full, n, line, previous);
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define KENO_WIDE_KERNEL 1

// The truth table of f(a, b, c) as the immediate of a three-input logic instruction.
template <class F>
constexpr int logicTable(F f)
{
    int table = 0;
    for (int i = 0; i < 8; ++i)
        if (f((i >> 2) & 1, (i >> 1) & 1, i & 1))
            table |= 1 << i;
    return table;
}

template <int Table>
__attribute__((target("avx512f"))) inline __m512i logic(__m512i a, __m512i b, __m512i c)
{
    return _mm512_ternarylogic_epi64(a, b, c, Table);
}

template <int K>
__attribute__((target("avx512f"))) inline void addPlanesWide(const __m512i *x, __m512i &c0, __m512i &c1, __m512i &c2, __m512i &c3)
{
    constexpr int sum3 = logicTable([](int a, int b, int c) { return a ^ b ^ c; });
    constexpr int majority3 = logicTable([](int a, int b, int c) { return a + b + c >= 2 ? 1 : 0; });
    __m512i s1, s2, s3, s4, k1, k2, k3, k4, k5, t1, m1, m2;
#define KENO_FULL(a, b, c, s, k) (s = logic<sum3>(a, b, c), k = logic<majority3>(a, b, c))
#define KENO_HALF(a, b, s, k) (s = _mm512_xor_si512(a, b), k = _mm512_and_si512(a, b))
    KENO_ADDER_TREE(K, KENO_FULL, KENO_HALF)
#undef KENO_FULL
#undef KENO_HALF
    (void)s4, (void)k5, (void)s3;
}

// The draws of a vector that held exactly J numbers: h of J's high bits, c1 and c0 as its low bits.
template <int J>
__attribute__((target("avx512f"))) inline __m512i levelMask(const __m512i *h, __m512i c1, __m512i c0)
{
    constexpr int table = logicTable([](int a, int x, int y) { return a & (x == ((J >> 1) & 1)) & (y == (J & 1)); });
    return logic<table>(h[J >> 2], c1, c0);
}

template <int From, int To>
__attribute__((target("avx512f,avx512vpopcntdq")))
inline void countLevels(__m512i *count, const __m512i *h, __m512i c1, __m512i c0)
{
    if constexpr (From < To) {
        count[From] = _mm512_add_epi64(count[From], _mm512_popcnt_epi64(levelMask<From>(h, c1, c0)));
        countLevels<From + 1, To>(count, h, c1, c0);
    }
}

// The same computation eight words at a time, where the processor has 512-bit vectors with a bit
// count (the index keeps its bitsets a multiple of eight words long for it). Each step of the
// counter is one or two three-input logic instructions.
template <int K>
__attribute__((target("avx512f,avx512vpopcntdq")))
void computeLineWide(const HistoryIndex &index, std::size_t from, std::size_t to, RowState &state, OverviewLine &line)
{
    constexpr int neither = logicTable([](int a, int b, int) { return (a == 0) & (b == 0); });
    constexpr int onlySecond = logicTable([](int a, int b, int) { return (a == 0) & b; });
    constexpr int onlyFirst = logicTable([](int a, int b, int) { return a & (b == 0); });

    const std::uint64_t *b[K];
    for (int k = 0; k < K; ++k)
        b[k] = index.bitsOf(state.numbers[static_cast<std::size_t>(k)]);
    __m512i count[K + 1];
    for (int j = 0; j <= K; ++j)
        count[j] = _mm512_setzero_si512();
    std::int32_t &previous = state.previous;
    alignas(64) std::uint64_t full[tileWords];
    for (std::size_t start = from; start < to; start += tileWords) {
        const std::size_t n = std::min(tileWords, to - start);
        __m512i fullAny = _mm512_setzero_si512();
        for (std::size_t w = 0; w < n; w += 8) {
            const std::size_t at = start + w;
            __m512i x[K];
            for (int k = 0; k < K; ++k)
                x[k] = _mm512_loadu_si512(b[k] + at);
            __m512i c0, c1, c2, c3;
            addPlanesWide<K>(x, c0, c1, c2, c3);
            const __m512i h[3] = {logic<neither>(c3, c2, c2), logic<onlySecond>(c3, c2, c2), logic<onlyFirst>(c3, c2, c2)};
            countLevels<firstCountedLevel, K>(count, h, c1, c0);
            const __m512i fullHere = levelMask<K>(h, c1, c0);
            _mm512_store_si512(full + w, fullHere);
            fullAny = _mm512_or_si512(fullAny, fullHere);
        }
        if (_mm512_test_epi64_mask(fullAny, fullAny))
            takeFullHits(index, start, full, n, line, previous);
    }
    for (int j = firstCountedLevel; j < K; ++j) {
        alignas(64) std::uint64_t lanes[8];
        _mm512_store_si512(lanes, count[j]);
        for (std::uint64_t lane : lanes)
            state.count[j] += lane;
    }
}

bool haveWideKernel()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq");
    return have && wideKernelAllowed.load(std::memory_order_relaxed);
}

__attribute__((target("avx512f,avx512vpopcntdq")))
std::uint64_t bothCountWide(const std::uint64_t *a, const std::uint64_t *b, std::size_t words)
{
    __m512i sum = _mm512_setzero_si512();
    for (std::size_t w = 0; w < words; w += 8)
        sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(_mm512_and_si512(_mm512_loadu_si512(a + w), _mm512_loadu_si512(b + w))));
    alignas(64) std::uint64_t lanes[8];
    _mm512_store_si512(lanes, sum);
    std::uint64_t total = 0;
    for (std::uint64_t lane : lanes)
        total += lane;
    return total;
}
#endif

// Rows [first, last) against the index, in blocks of rows and passes of words.
template <int K>
void computeBlock(const HistoryIndex &index, const RowBuffer &rows, std::size_t first, std::size_t last, OverviewLine *out)
{
#if defined(KENO_WIDE_KERNEL)
    const bool wide = haveWideKernel();
#endif
    RowState states[blockRows];
    for (std::size_t block = first; block < last; block += blockRows) {
        const std::size_t n = std::min(blockRows, last - block);
        for (std::size_t r = 0; r < n; ++r) {
            states[r] = RowState{};
            const auto numbers = keyNumbers(rows.row(block + r), K);
            std::copy(numbers.begin(), numbers.end(), states[r].numbers.begin());
            out[block + r] = OverviewLine{};
        }
        for (std::size_t from = 0; from < index.words; from += passWords) {
            const std::size_t to = std::min(index.words, from + passWords);
            for (std::size_t r = 0; r < n; ++r) {
#if defined(KENO_WIDE_KERNEL)
                if (wide) {
                    computeLineWide<K>(index, from, to, states[r], out[block + r]);
                    continue;
                }
#endif
                computeLineGeneric<K>(index, from, to, states[r], out[block + r]);
            }
        }
        for (std::size_t r = 0; r < n; ++r)
            finishLevels(index, states[r].numbers.data(), K, states[r].count, states[r].previous, out[block + r]);
    }
}

// Draws that hold both values, for every pair of values some draw holds; the first values of the
// pairs are shared out over the cores.
void countPairs(HistoryIndex &index)
{
    constexpr std::size_t V = indexedValues;
    index.pairs.assign(V * V, 0);
    std::vector<std::size_t> present;
    for (std::size_t v = 0; v < V; ++v)
        if (index.drawsWith[v])
            present.push_back(v);
    shareOut(present.size(), index.words * present.size() * present.size() / 2, [&](std::size_t i) {
        const std::size_t a = present[i];
        index.pairs[a * V + a] = index.drawsWith[a];
        for (std::size_t j = i + 1; j < present.size(); ++j) {
            const std::size_t b = present[j];
            const std::uint64_t *x = index.bitsOf(static_cast<int>(a)), *y = index.bitsOf(static_cast<int>(b));
            std::uint64_t both = 0;
#if defined(KENO_WIDE_KERNEL)
            if (haveWideKernel()) {
                both = bothCountWide(x, y, index.words);
            } else
#endif
            {
                for (std::size_t w = 0; w < index.words; ++w)
                    both += static_cast<std::uint64_t>(std::popcount(x[w] & y[w]));
            }
            index.pairs[a * V + b] = static_cast<std::uint32_t>(both);
            index.pairs[b * V + a] = static_cast<std::uint32_t>(both);
        }
    });
}

void computeRows(const HistoryIndex &index, const RowBuffer &rows, int gameSize, std::size_t first,
                 std::size_t last, OverviewLine *out)
{
    switch (gameSize) {
    case 8: computeBlock<8>(index, rows, first, last, out); break;
    case 9: computeBlock<9>(index, rows, first, last, out); break;
    default: computeBlock<10>(index, rows, first, last, out); break;
    }
}

} // namespace

HistoryIndex indexHistory(std::string_view history, std::int32_t drawNumber)
{
    IndexBuilder builder(drawNumber);
    ItemReader reader(history);
    while (!reader.atEnd())
        builder.takeRecord(reader.readItem().substr(0, historyRecordWidth));
    HistoryIndex index = builder.finish();
    countPairs(index);
    return index;
}

bool indexHistoryFile(const std::filesystem::path &file, std::int32_t drawNumber, HistoryIndex &index,
                      FileError &error, const OverviewProgress *progress)
{
    try {
        IndexBuilder builder(drawNumber);
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(file, sizeError);
        if (!sizeError)
            builder.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size / 60 + 16, std::uintmax_t{1} << 28)));
        ItemStream stream;
        bool cancelled = false;
        std::size_t seen = 0;
        const bool ok = stream.forEachItemHead(file, historyRecordWidth, [&](std::string_view head) {
            if (cancelled)
                return;
            if (progress && (++seen & 0xFFFF) == 0 && progress->cancel.load(std::memory_order_relaxed)) {
                cancelled = true;
                return;
            }
            builder.takeRecord(head);
        }, error);
        if (!ok)
            return false;
        if (cancelled) {
            error = {file, {}};
            return false;
        }
        index = builder.finish();
        countPairs(index);
        return true;
    } catch (const std::bad_alloc &) {
        error = {file, text::reasonNoMemory};
        return false;
    }
}

bool allowWideKernel(bool allowed)
{
#if defined(KENO_WIDE_KERNEL)
    wideKernelAllowed = allowed;
    return haveWideKernel() || !allowed;
#else
    (void)allowed;
    return !allowed;
#endif
}

unsigned overviewThreads(std::size_t rows, unsigned threads)
{
    if (threads == 0)
        threads = usableCores();
    // A thread is worth its start only with some hundreds of rows to do.
    return static_cast<unsigned>(std::clamp<std::size_t>(rows / 256, 1, threads));
}

bool computeOverview(const HistoryIndex &index, const RowBuffer &rows, int gameSize, Overview &out,
                     OverviewProgress *progress, unsigned threads)
{
    out.gameSize = gameSize;
    out.drawNumber = index.drawNumber;
    out.counted = index.draws.size();
    out.lines.assign(rows.size(), OverviewLine{});

    // Chunks of a few milliseconds each, so that a cancel is seen soon at any history size.
    const std::size_t chunk = std::clamp<std::size_t>((std::size_t{1} << 20) / std::max<std::size_t>(index.words, 1), 64, 1024);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        for (;;) {
            if (progress && progress->cancel.load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            const std::size_t first = next.fetch_add(chunk);
            if (first >= rows.size())
                return;
            const std::size_t last = std::min(rows.size(), first + chunk);
            computeRows(index, rows, gameSize, first, last, out.lines.data());
            if (progress)
                progress->rowsDone.fetch_add(last - first, std::memory_order_relaxed);
        }
    };
    const unsigned count = overviewThreads(rows.size(), threads);
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < count; ++t) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error &) {
                break; // fewer threads, same result
            }
        }
        work();
    }
    if (stopped) {
        std::vector<OverviewLine>().swap(out.lines);
        return false;
    }
    return true;
}

std::vector<std::string> overviewHeaders(int gameSize)
{
    std::vector<std::string> headers = {"Kombináció", "Telitalálat", "Utolsó telitalálat", "Azóta",
                                        "Leghosszabb szünet"};
    for (int j = gameSize - 1; j >= 0; --j)
        headers.push_back(std::to_string(j) + " találat");
    return headers;
}

std::string overviewCsvHeader(int gameSize)
{
    std::string text = "\xEF\xBB\xBF";
    const auto headers = overviewHeaders(gameSize);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i)
            text += ';';
        text += headers[i];
    }
    return text + "\r\n";
}

std::string overviewCsvLine(const Overview &overview, std::size_t line, std::string_view rowBytes)
{
    const OverviewLine &l = overview.lines[line];
    std::string row = rowTextUtf8(rowBytes);
    std::string text;
    if (row.find_first_of(";\"") != std::string::npos) {
        text += '"';
        for (char c : row) {
            if (c == '"')
                text += '"';
            text += c;
        }
        text += '"';
    } else {
        text = std::move(row);
    }
    text += ';';
    text += plainDecimal(l.fullHits);
    text += ';';
    if (l.fullHits)
        text += plainDecimal(l.lastHit);
    text += ';';
    text += plainDecimal(overview.since(l));
    text += ';';
    if (l.fullHits >= 2)
        text += plainDecimal(l.longestGap);
    for (int j = overview.gameSize - 1; j >= 0; --j) {
        text += ';';
        text += plainDecimal(l.levels[static_cast<std::size_t>(j)]);
    }
    return text + "\r\n";
}

} // namespace keno
