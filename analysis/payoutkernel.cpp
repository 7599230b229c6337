#include "payoutkernel.h"

#include "analysis/keyfile.h"
#include "analysis/payoutgroup.h"
#include "textio/cores.h"
#include "textio/parallel.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>

namespace keno {

namespace {

// The plain word: 64 draws.
struct PlainOps {
    using Word = std::uint64_t;
    static constexpr std::size_t lanes = 1;
    static Word load(const std::uint64_t *p) { return *p; }
    static void store(std::uint64_t *p, Word w) { *p = w; }
    static bool any(Word w) { return w != 0; }
    static void full(Word a, Word b, Word c, Word &s, Word &k)
    {
        s = a ^ b ^ c;
        k = (a & b) | (c & (a ^ b));
    }
    static void half(Word a, Word b, Word &s, Word &k)
    {
        s = a ^ b;
        k = a & b;
    }
};

#if defined(__GNUC__)
// Two words side by side in the compiler's vector type: 128 draws a step with the instructions
// every x86-64 processor has (SSE2), and the same code elsewhere. The plain path's word.
struct PairOps {
    typedef std::uint64_t Word __attribute__((vector_size(16)));
    static constexpr std::size_t lanes = 2;
    static Word load(const std::uint64_t *p)
    {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    static void store(std::uint64_t *p, Word w) { std::memcpy(p, &w, sizeof w); }
    static bool any(Word w) { return (w[0] | w[1]) != 0; }
    static void full(Word a, Word b, Word c, Word &s, Word &k)
    {
        s = a ^ b ^ c;
        k = (a & b) | (c & (a ^ b));
    }
    static void half(Word a, Word b, Word &s, Word &k)
    {
        s = a ^ b;
        k = a & b;
    }
};
using PlainPathOps = PairOps;
#else
using PlainPathOps = PlainOps;
#endif

using payout::groupRows;
using StepFn = void (*)(const payout::GroupStep &);

// The inner loop for game size K on that path (the processor has it).
template <int K>
StepFn stepFor(CpuPath path)
{
#if defined(KENO_SIMD_PATHS)
    if (path != CpuPath::plain)
        return K == 8 ? payout::avx2GroupStep8 : K == 9 ? payout::avx2GroupStep9 : payout::avx2GroupStep10;
#endif
    (void)path;
    return payout::groupStep<PlainPathOps, K>;
}

// Words of a stretch: a group's paying draws of them stay in the first level cache.
constexpr std::size_t stretchWords = 64;
// Every path's words are a multiple of this (the widest path's lanes; the index's passes are whole).
constexpr std::size_t wordStep = 4;

// The longest run of ones in y.
inline int longestOnes(std::uint64_t y)
{
    int n = 0;
    for (; y; ++n)
        y &= y << 1;
    return n;
}

// A row's run without a win, carried from word to word in file order.
struct DryRun {
    std::uint64_t run = 0, best = 0;

    // pay: the row's paying draws among the `valid` low bits of a word.
    void add(std::uint64_t pay, int valid)
    {
        const std::uint64_t all = valid == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << valid) - 1;
        if (pay == all) {
            best = std::max(best, run);
            run = 0;
            return;
        }
        if (pay == 0) {
            run += static_cast<std::uint64_t>(valid);
            return;
        }
        best = std::max(best, run + static_cast<std::uint64_t>(std::countr_zero(pay)));
        // The runs between two paying draws of the word are shorter than 63.
        if (best < 62) {
            const std::uint64_t low = pay & (0 - pay);
            const std::uint64_t high = std::uint64_t{1} << (63 - std::countl_zero(pay));
            const std::uint64_t between = ~pay & ~((low << 1) - 1) & (high - 1);
            best = std::max(best, static_cast<std::uint64_t>(longestOnes(between)));
        }
        run = static_cast<std::uint64_t>(valid - 64 + std::countl_zero(pay));
    }
    std::uint64_t finish() const { return std::max(best, run); }
};

struct Job {
    const HistoryIndex &index;
    const RowBuffer &rows;
    std::array<int, 11> paying{}; // the levels that pay, L of them
    int L = 0;
    // Where every level pays, a draw's counts of the levels add up to the rows: the last level's
    // count follows from the others, so only C = L - 1 levels are counted, each with the weight
    // M(K, j) - M(K, last) (modulo 2^64) over a base of M(K, last) a row. Else C = L, base 0.
    int C = 0;
    bool allPay = false;
    std::array<std::uint64_t, 11> weight{};
    std::uint64_t base = 0;
    Multipliers levels{};
    Payout &out;
    std::vector<std::uint32_t> &runs; // a row: the run without a win so far
    std::mutex &merge;
    Progress *progress;
    std::atomic<bool> &stopped;
};

// Rows [first, last) over every pass.
template <int K>
void computeRange(Job &job, std::size_t first, std::size_t last, StepFn step)
{
    const HistoryIndex &index = job.index;
    const std::size_t L = static_cast<std::size_t>(job.C);
    const std::size_t planes = std::max<std::size_t>(5, static_cast<std::size_t>(std::bit_width(last - first)));
    std::vector<std::uint64_t> counts; // [level][plane][word] of a pass
    std::vector<std::uint64_t> totals; // a draw of the pass
    std::vector<std::uint64_t> valid;  // a word of the pass: its counted draws
    std::vector<std::uint64_t> pay(groupRows * stretchWords);
    for (std::size_t p = 0; p < index.passes.size(); ++p) {
        const std::size_t draws = std::min(passDraws, index.counted - p * passDraws);
        const std::size_t words = ((draws + 63) / 64 + wordStep - 1) / wordStep * wordStep;
        counts.assign(L * planes * words, 0);
        totals.assign(draws, job.base * (last - first));
        valid.assign(words, 0);
        std::vector<int> validBits(words, 0);
        for (std::size_t w = 0; w < words; ++w) {
            const std::size_t before = w * 64;
            validBits[w] = before >= draws ? 0 : static_cast<int>(std::min<std::size_t>(64, draws - before));
            valid[w] = validBits[w] == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << validBits[w]) - 1;
        }
        for (std::size_t group = first; group < last; group += groupRows) {
            if (job.stopped.load(std::memory_order_relaxed) || (job.progress && job.progress->cancelled())) {
                job.stopped = true;
                return;
            }
            const std::size_t n = std::min(groupRows, last - group);
            const std::uint64_t *b[groupRows * K];
            DryRun dry[groupRows];
            for (std::size_t r = 0; r < n; ++r) {
                const auto numbers = keyNumbers(job.rows.row(group + r), K);
                for (int k = 0; k < K; ++k)
                    b[r * K + static_cast<std::size_t>(k)] = index.bitsOf(numbers[static_cast<std::size_t>(k)], p);
                dry[r].run = job.runs[group + r];
                dry[r].best = p ? job.out.longestDry[group + r] : 0;
            }
            for (std::size_t from = 0; from < words; from += stretchWords) {
                const std::size_t to = std::min(words, from + stretchWords);
                step({b, n, from, to, valid.data(), job.paying.data(), L, job.allPay, counts.data(), planes, words, pay.data()});
                // Where every level pays, every counted draw pays: no run without a win (the
                // results stay 0).
                if (!job.allPay)
                    for (std::size_t r = 0; r < n; ++r)
                        for (std::size_t w = from; w < to && validBits[w]; ++w)
                            dry[r].add(pay[r * (to - from) + w - from], validBits[w]);
            }
            for (std::size_t r = 0; r < n && !job.allPay; ++r) {
                job.runs[group + r] = static_cast<std::uint32_t>(dry[r].run);
                job.out.longestDry[group + r] = static_cast<std::uint32_t>(p + 1 == index.passes.size() ? dry[r].finish() : dry[r].best);
            }
            if (job.progress && p + 1 == index.passes.size())
                job.progress->done.fetch_add(n, std::memory_order_relaxed);
        }
        // Each draw's total: its count of each counted level times the level's weight, read off
        // the planes a draw at a time.
        for (std::size_t l = 0; l < L; ++l) {
            const std::uint64_t m = job.weight[l];
            for (std::size_t bit = 0; bit < planes; ++bit) {
                const std::uint64_t *plane = &counts[(l * planes + bit) * words];
                const std::uint64_t weight = m << bit;
                for (std::size_t w = 0; w < words; ++w) {
                    const std::uint64_t x = plane[w];
                    if (!x)
                        continue;
                    const std::size_t base = w * 64;
                    const std::size_t end = std::min<std::size_t>(64, draws - std::min(draws, base));
                    for (std::size_t d = 0; d < end; ++d)
                        totals[base + d] += weight & (0 - ((x >> d) & 1));
                }
            }
        }
        const std::lock_guard<std::mutex> lock(job.merge);
        std::uint64_t *into = job.out.drawTotals.data() + p * passDraws;
        for (std::size_t d = 0; d < draws; ++d)
            into[d] += totals[d];
    }
}

// Below this many rows a thread costs more than it saves.
constexpr std::size_t rowsPerThread = 256;

unsigned payoutThreads(std::size_t rows, unsigned threads)
{
    if (threads == 0)
        threads = usableCores();
    return static_cast<unsigned>(std::clamp<std::size_t>(rows / rowsPerThread, 1, threads));
}

} // namespace

std::uint64_t payoutMemory(std::size_t rows, std::size_t counted, unsigned threads)
{
    // A row's run so far and its result; a draw's total; each thread's counters of a pass (up to
    // 11 levels of as many planes as its rows have binary digits, 16 bytes a word of them) and the
    // totals of a pass.
    threads = std::max(threads, 1u);
    const std::uint64_t planes = std::max<std::uint64_t>(5, static_cast<std::uint64_t>(std::bit_width(rows / threads + 1)));
    const std::uint64_t words = std::min<std::uint64_t>(passWords, (counted + 63) / 64 + 1);
    const std::uint64_t perThread = 11 * planes * words * 16 + std::min<std::uint64_t>(passDraws, counted) * 8;
    return rows * 8ull + counted * 8ull + threads * perThread;
}

bool computePayout(const HistoryIndex &index, const RowBuffer &rows, int gameSize, const Paytable &table, Payout &out,
                   Progress *progress, const PayoutOptions &options)
{
    gameSize = std::clamp(gameSize, 8, 10);
    out.gameSize = gameSize;
    out.counted = index.counted;
    out.stake = table.stake;
    out.levels = table.of(gameSize);
    out.longestDry.assign(rows.size(), 0);
    out.drawTotals.assign(index.counted, 0);
    std::vector<std::uint32_t> runs(rows.size(), 0);
    std::mutex merge;
    std::atomic<bool> stopped{false};
    Job job{index, rows, {}, 0, 0, false, {}, 0, out.levels, out, runs, merge, progress, stopped};
    for (int h = 0; h <= gameSize; ++h)
        if (out.levels[static_cast<std::size_t>(h)] > 0)
            job.paying[static_cast<std::size_t>(job.L++)] = h;
    job.allPay = job.L == gameSize + 1;
    job.C = job.allPay ? job.L - 1 : job.L;
    job.base = job.allPay ? static_cast<std::uint64_t>(out.levels[static_cast<std::size_t>(job.paying[job.L - 1])]) : 0;
    for (int l = 0; l < job.C; ++l)
        job.weight[static_cast<std::size_t>(l)] =
            static_cast<std::uint64_t>(out.levels[static_cast<std::size_t>(job.paying[static_cast<std::size_t>(l)])]) - job.base;

    if (job.L == 0 || index.passes.empty()) {
        // Nothing pays: every row's run is every draw.
        std::fill(out.longestDry.begin(), out.longestDry.end(), static_cast<std::uint32_t>(index.counted));
        if (progress)
            progress->done.fetch_add(rows.size(), std::memory_order_relaxed);
        return !(progress && progress->cancelled());
    }
    const unsigned threads = payoutThreads(rows.size(), options.threads);
    const CpuPath path = usableCpuPath(options.path);
    forEachIndex(threads, threads, [&](std::size_t t) {
        const std::size_t first = rows.size() * t / threads, last = rows.size() * (t + 1) / threads;
        switch (gameSize) {
        case 8: computeRange<8>(job, first, last, stepFor<8>(path)); break;
        case 9: computeRange<9>(job, first, last, stepFor<9>(path)); break;
        default: computeRange<10>(job, first, last, stepFor<10>(path)); break;
        }
    });
    if (stopped) {
        std::vector<std::uint32_t>().swap(out.longestDry);
        std::vector<std::uint64_t>().swap(out.drawTotals);
        return false;
    }
    return true;
}

} // namespace keno
