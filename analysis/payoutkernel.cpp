#include "payoutkernel.h"

#include "analysis/kernelentries.h"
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

// The two adders of the tree, in plain logic, for any word type that has it.
template <class Word>
struct LogicAdders {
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

// The plain word: 64 draws.
struct PlainOps : LogicAdders<std::uint64_t> {
    using Word = std::uint64_t;
    // Where the compiler has vector types, the plain path takes two of these words a step instead.
    [[maybe_unused]] static constexpr std::size_t lanes = 1;
    static Word load(const std::uint64_t *p) { return *p; }
    static void store(std::uint64_t *p, Word w) { *p = w; }
    static bool any(Word w) { return w != 0; }
};

#if defined(__GNUC__)
// Two words side by side in the compiler's vector type: 128 draws a step with the instructions
// every x86-64 processor has (SSE2), and the same code elsewhere. The plain path's word.
typedef std::uint64_t PairWord __attribute__((vector_size(16)));
struct PairOps : LogicAdders<PairWord> {
    using Word = PairWord;
    static constexpr std::size_t lanes = 2;
    static Word load(const std::uint64_t *p)
    {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    static void store(std::uint64_t *p, Word w) { std::memcpy(p, &w, sizeof w); }
    static bool any(Word w) { return (w[0] | w[1]) != 0; }
};
using PlainPathOps = PairOps;
#else
using PlainPathOps = PlainOps;
#endif

using payout::groupRows;
using StepFn = PayoutStepFn;

// Words of a stretch: a group's paying draws of them stay in the first level cache.
constexpr std::size_t stretchWords = 64;
// Every path's words are a multiple of this (the widest path's lanes, eight words with AVX-512;
// the index's passes are whole, and its words a multiple of eight).
constexpr std::size_t wordStep = 8;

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
    bool allPay = false;
    // A draw's total is M(0) a row, alpha times S1 (the sum of the rows' hits), beta times S2 (the
    // sum of the rows' pairs of hits), and weight[l] times the rows with counted[l] hits, C of
    // them, for the levels from 3 whose weight is not 0 (all modulo 2^64): with alpha = M(1) - M(0),
    // beta = M(2) - 2 M(1) + M(0) and weight(j) = M(j) - M(0) - alpha j - beta j (j - 1) / 2 the
    // levels 0, 1 and 2 drop out, and S1, S2 follow from how often the drawn numbers and pairs
    // of them stand in the rows, without going through the rows' hits.
    std::array<int, 11> counted{};
    int C = 0;
    std::uint64_t alpha = 0, beta = 0;
    std::array<std::uint64_t, 11> weight{};
    std::uint64_t base = 0;
    Multipliers levels{};
    Payout &out;
    std::vector<std::uint32_t, UnwrittenAllocator<std::uint32_t>> &runs; // a row: the run without a win so far (from the first pass on)
    std::mutex &merge;
    Progress *progress;
    std::atomic<bool> &stopped;
    // Rows are handed to the threads shareRows at a time: enough for a thread to keep its
    // counters busy, few enough that the threads end together when some of them run slower
    // (cores shared with other work). share[p]: the first row of pass p no thread has taken yet.
    std::size_t shareRows;
    std::vector<std::atomic<std::size_t>> share;
    std::vector<std::uint64_t> once, twice; // of every row: see Share::countValuesAndPairs
};

// One thread's part of every pass: groups of rows taken from the pass's share until none is
// left, counted into the thread's own planes; then the thread's count of each level read off a
// draw at a time into the draws' totals. The rows' runs without a win go on from pass to pass
// whichever thread takes a row.
template <int K>
class Share {
public:
    Share(Job &job, StepFn step)
        : job_(job), index_(job.index), step_(step), L_(static_cast<std::size_t>(job.C)),
          planes_(std::max<std::size_t>(5, static_cast<std::size_t>(std::bit_width(job.rows.size())))),
          pay_(groupRows * stretchWords), pairs_(job.alpha != 0 || job.beta != 0)
    {
        // 32-bit counters, so that the pair table stays in the first level cache: a key file holds
        // far fewer rows than 2^32.
        if (pairs_)
            once_.assign(indexedValues, 0), twice_.assign(indexedValues * indexedValues, 0);
    }

    void run()
    {
        for (std::size_t p = 0; p < index_.passes.size(); ++p) {
            startPass(p);
            bool counted = false;
            for (;;) {
                const std::size_t first = job_.share[p].fetch_add(job_.shareRows, std::memory_order_relaxed);
                if (first >= job_.rows.size())
                    break;
                counted = true;
                const std::size_t last = std::min(job_.rows.size(), first + job_.shareRows);
                for (std::size_t group = first; group < last; group += groupRows) {
                    if (job_.stopped.load(std::memory_order_relaxed) || (job_.progress && job_.progress->cancelled())) {
                        job_.stopped = true;
                        return;
                    }
                    countGroup(p, group, std::min(groupRows, last - group), last);
                }
            }
            if (pairs_ && p == 0)
                mergePairCounts();
            if (counted && L_ != 0)
                addDrawTotals(p);
        }
    }

private:
    // The pass's words (whole vectors of the widest path) and which of their draws are counted;
    // the counters cleared.
    void startPass(std::size_t p)
    {
        draws_ = std::min(passDraws, index_.counted - p * passDraws);
        words_ = ((draws_ + 63) / 64 + wordStep - 1) / wordStep * wordStep;
        counts_.assign(L_ * planes_ * words_, 0);
        valid_.assign(words_, 0);
        validBits_.assign(words_, 0);
        for (std::size_t w = 0; w < words_; ++w) {
            const std::size_t before = w * 64;
            validBits_[w] = before >= draws_ ? 0 : static_cast<int>(std::min<std::size_t>(64, draws_ - before));
            valid_[w] = validBits_[w] == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << validBits_[w]) - 1;
        }
    }

    // The rows [group, group + n) of the pass p (the share ends at last): their bitsets, their
    // runs so far, the group's step over every stretch of words, and the rows' figures written back.
    void countGroup(std::size_t p, std::size_t group, std::size_t n, std::size_t last)
    {
        // The rows lie in the key file in another order than sorted: the next group's are
        // fetched while this one is computed.
#if defined(__GNUC__)
        for (std::size_t r = group + n; r < std::min(last, group + n + groupRows); ++r) {
            const std::string_view row = job_.rows.row(r);
            __builtin_prefetch(row.data());
            __builtin_prefetch(row.data() + (row.empty() ? 0 : row.size() - 1));
        }
#else
        (void)last;
#endif
        const std::uint64_t *b[groupRows * K];
        DryRun dry[groupRows];
        for (std::size_t r = 0; r < n; ++r) {
            const auto numbers = keyNumbers(job_.rows.row(group + r), K);
            for (int k = 0; k < K; ++k)
                b[r * K + static_cast<std::size_t>(k)] = index_.bitsOf(numbers[static_cast<std::size_t>(k)], p);
            if (pairs_ && p == 0)
                countValuesAndPairs(numbers);
            dry[r].run = p ? job_.runs[group + r] : 0;
            dry[r].best = p ? job_.out.longestDry[group + r] : 0;
        }
        for (std::size_t from = 0; from < words_; from += stretchWords) {
            const std::size_t to = std::min(words_, from + stretchWords);
            step_({b, n, from, to, valid_.data(), job_.paying.data(), static_cast<std::size_t>(job_.L), job_.counted.data(), L_,
                   job_.allPay, counts_.data(), planes_, words_, pay_.data()});
            // Where every level pays, every counted draw pays: no run without a win (the results
            // stay 0).
            if (!job_.allPay)
                for (std::size_t r = 0; r < n; ++r)
                    for (std::size_t w = from; w < to && validBits_[w]; ++w)
                        dry[r].add(pay_[r * (to - from) + w - from], validBits_[w]);
        }
        // Every row's figures are written, 0 where every level pays: the room was not cleared.
        const bool lastPass = p + 1 == index_.passes.size();
        for (std::size_t r = 0; r < n; ++r) {
            job_.runs[group + r] = static_cast<std::uint32_t>(dry[r].run);
            job_.out.longestDry[group + r] = static_cast<std::uint32_t>(lastPass ? dry[r].finish() : dry[r].best);
        }
        if (job_.progress && lastPass)
            job_.progress->done.fetch_add(n, std::memory_order_relaxed);
    }

    // How often each value stands in this thread's rows, and each pair of places of a row holds
    // values u <= v ([u][v]; [v][v] for a value twice in a row; a draw's values are read in
    // ascending order, so the other half is never asked for): counted in the first pass, which
    // takes every row once.
    void countValuesAndPairs(const std::array<std::int32_t, 10> &numbers)
    {
        for (int k = 0; k < K; ++k) {
            const std::size_t u = static_cast<std::size_t>(numbers[static_cast<std::size_t>(k)]);
            ++once_[u];
            for (int k2 = k + 1; k2 < K; ++k2) {
                const std::size_t v = static_cast<std::size_t>(numbers[static_cast<std::size_t>(k2)]);
                ++twice_[std::min(u, v) * indexedValues + std::max(u, v)];
            }
        }
    }

    // This thread's value and pair counts, added to the job's.
    void mergePairCounts()
    {
        const std::lock_guard<std::mutex> lock(job_.merge);
        for (std::size_t v = 0; v < once_.size(); ++v)
            job_.once[v] += once_[v];
        for (std::size_t v = 0; v < twice_.size(); ++v)
            job_.twice[v] += twice_[v];
    }

    // Each draw's total: its count of each counted level times the level's weight, read off the
    // planes a draw at a time, added to the job's.
    void addDrawTotals(std::size_t p)
    {
        totals_.assign(draws_, 0);
        for (std::size_t l = 0; l < L_; ++l) {
            const std::uint64_t m = job_.weight[l];
            for (std::size_t bit = 0; bit < planes_; ++bit) {
                const std::uint64_t *plane = &counts_[(l * planes_ + bit) * words_];
                const std::uint64_t weight = m << bit;
                for (std::size_t w = 0; w < words_; ++w) {
                    const std::uint64_t x = plane[w];
                    if (!x)
                        continue;
                    const std::size_t base = w * 64;
                    const std::size_t end = std::min<std::size_t>(64, draws_ - std::min(draws_, base));
                    for (std::size_t d = 0; d < end; ++d)
                        totals_[base + d] += weight & (0 - ((x >> d) & 1));
                }
            }
        }
        const std::lock_guard<std::mutex> lock(job_.merge);
        std::uint64_t *into = job_.out.drawTotals.data() + p * passDraws;
        for (std::size_t d = 0; d < draws_; ++d)
            into[d] += totals_[d];
    }

    Job &job_;
    const HistoryIndex &index_;
    const StepFn step_;
    const std::size_t L_;      // the counted levels
    const std::size_t planes_; // a level's counter planes
    std::vector<std::uint64_t> pay_;
    const bool pairs_; // the value and pair counts are needed
    std::vector<std::uint32_t> once_, twice_;
    // Of the pass in hand:
    std::size_t draws_ = 0, words_ = 0;
    std::vector<std::uint64_t> counts_; // [level][plane][word]
    std::vector<std::uint64_t> totals_; // a draw
    std::vector<std::uint64_t> valid_;  // a word: its counted draws
    std::vector<int> validBits_;        // a word: how many of them
};

// M(0) of every row, and alpha S1 + beta S2 of a stretch of words of a pass, S1 and S2 from the
// values each draw holds (in ascending order) and how often they and their pairs stand in the
// rows (the job's once and twice, complete).
void addRowTerms(Job &job, std::size_t p, std::size_t fromWord, std::size_t toWord, const std::vector<int> &used)
{
    const HistoryIndex &index = job.index;
    const std::size_t draws = std::min(passDraws, index.counted - p * passDraws);
    std::uint64_t *totals = job.out.drawTotals.data() + p * passDraws;
    const std::uint64_t base = job.base * static_cast<std::uint64_t>(job.rows.size());
    for (std::size_t w = fromWord; w < toWord; ++w) {
        const std::size_t begin = w * 64, end = std::min(draws, begin + 64);
        for (std::size_t d = begin; d < end; ++d)
            totals[d] += base;
        if (used.empty())
            continue;
        const std::uint64_t valid = end - begin == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (end - begin)) - 1;
        std::uint8_t held[64][indexedValues];
        int count[64] = {};
        for (const int v : used)
            for (std::uint64_t x = index.bitsOf(v, p)[w] & valid; x; x &= x - 1) {
                const int d = std::countr_zero(x);
                held[d][count[d]++] = static_cast<std::uint8_t>(v);
            }
        for (int d = 0; d < 64; ++d) {
            std::uint64_t s1 = 0, s2 = 0;
            for (int i = 0; i < count[d]; ++i) {
                const std::size_t u = held[d][i];
                s1 += job.once[u];
                s2 += job.twice[u * indexedValues + u];
                for (int i2 = i + 1; i2 < count[d]; ++i2)
                    s2 += job.twice[u * indexedValues + held[d][i2]];
            }
            if (count[d])
                totals[begin + static_cast<std::size_t>(d)] += job.alpha * s1 + job.beta * s2;
        }
    }
}

// Below this many rows a thread costs more than it saves.
constexpr std::size_t rowsPerThread = 256;

} // namespace

void plain::payoutStep8(const payout::GroupStep &g) { payout::groupStep<PlainPathOps, 8>(g); }
void plain::payoutStep9(const payout::GroupStep &g) { payout::groupStep<PlainPathOps, 9>(g); }
void plain::payoutStep10(const payout::GroupStep &g) { payout::groupStep<PlainPathOps, 10>(g); }
void plain::drawCountsAdd(const DrawCountsGroup &g) { payout::drawCountsAdd<PlainPathOps>(g); }

unsigned payoutThreads(std::size_t rows, unsigned threads)
{
    if (threads == 0)
        threads = usableCores();
    return static_cast<unsigned>(std::clamp<std::size_t>(rows / rowsPerThread, 1, threads));
}

std::uint64_t payoutMemory(std::size_t rows, std::size_t counted, unsigned threads)
{
    // A row's run so far and its result; a draw's total; each thread's counters of a pass (up to
    // 11 levels of as many planes as its rows have binary digits, 16 bytes a word of them) and the
    // totals of a pass.
    // A thread may take any of the rows: its planes are as many as all the rows need.
    threads = std::max(threads, 1u);
    const std::uint64_t planes = std::max<std::uint64_t>(5, static_cast<std::uint64_t>(std::bit_width(rows + 1)));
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
    // The rows' figures are written by the threads that compute them, not cleared beforehand.
    out.longestDry.clear();
    out.longestDry.resize(rows.size());
    out.drawTotals.assign(index.counted, 0);
    std::vector<std::uint32_t, UnwrittenAllocator<std::uint32_t>> runs;
    runs.resize(rows.size());
    std::mutex merge;
    std::atomic<bool> stopped{false};
    Job job{index, rows, {}, 0, false, {}, 0, 0, 0, {}, 0, out.levels, out, runs, merge, progress, stopped,
            std::max<std::size_t>(options.shareRows, 1), {}, {}, {}};
    for (int h = 0; h <= gameSize; ++h)
        if (out.levels[static_cast<std::size_t>(h)] > 0)
            job.paying[static_cast<std::size_t>(job.L++)] = h;
    job.allPay = job.L == gameSize + 1;
    const auto M = [&](int j) { return static_cast<std::uint64_t>(out.levels[static_cast<std::size_t>(j)]); };
    job.base = M(0);
    job.alpha = M(1) - M(0);
    job.beta = M(2) - 2 * M(1) + M(0);
    for (int j = 3; j <= gameSize; ++j) {
        const std::uint64_t u = static_cast<std::uint64_t>(j);
        const std::uint64_t w = M(j) - job.base - job.alpha * u - job.beta * (u * (u - 1) / 2);
        if (w != 0) {
            job.counted[static_cast<std::size_t>(job.C)] = j;
            job.weight[static_cast<std::size_t>(job.C++)] = w;
        }
    }

    if (job.L == 0 || index.passes.empty()) {
        // Nothing pays: every row's run is every draw.
        std::fill(out.longestDry.begin(), out.longestDry.end(), static_cast<std::uint32_t>(index.counted));
        if (progress)
            progress->done.fetch_add(rows.size(), std::memory_order_relaxed);
        return !(progress && progress->cancelled());
    }
    const unsigned threads = payoutThreads(rows.size(), options.threads);
    const Kernels &kernels = kernelsFor(options.path);
    job.share = std::vector<std::atomic<std::size_t>>(index.passes.size());
    if (job.alpha != 0 || job.beta != 0)
        job.once.assign(indexedValues, 0), job.twice.assign(indexedValues * indexedValues, 0);
    forEachIndex(threads, threads, [&](std::size_t) {
        switch (gameSize) {
        case 8: Share<8>(job, kernels.payoutStepOf(8)).run(); break;
        case 9: Share<9>(job, kernels.payoutStepOf(9)).run(); break;
        default: Share<10>(job, kernels.payoutStepOf(10)).run(); break;
        }
    });
    if (!stopped) {
        std::vector<int> used;
        for (int v = 0; v < static_cast<int>(job.once.size()); ++v)
            if (job.once[static_cast<std::size_t>(v)])
                used.push_back(v);
        // Stretches of words of every pass, shared out as the rows were.
        constexpr std::size_t stretch = 64;
        std::vector<std::pair<std::size_t, std::size_t>> parts; // pass, first word
        for (std::size_t p = 0; p < index.passes.size(); ++p) {
            const std::size_t draws = std::min(passDraws, index.counted - p * passDraws);
            for (std::size_t w = 0; w * 64 < draws; w += stretch)
                parts.emplace_back(p, w);
        }
        forEachIndex(parts.size(), threads, [&](std::size_t i) {
            const auto [p, w] = parts[i];
            const std::size_t draws = std::min(passDraws, index.counted - p * passDraws);
            addRowTerms(job, p, w, std::min((draws + 63) / 64, w + stretch), used);
        });
        if (progress && progress->cancelled())
            stopped = true;
    }
    if (stopped) {
        decltype(out.longestDry)().swap(out.longestDry);
        std::vector<std::uint64_t>().swap(out.drawTotals);
        return false;
    }
    return true;
}

// The Húzások tab's counts. A separate pass from the Nyeremény one: no paying levels, no runs of
// a row, only the counted levels' bit-sliced counters over a stretch of draws, read off a pass at
// a time into each draw's counts.
namespace {

struct DrawLevelsJob {
    const HistoryIndex &index;
    const RowBuffer &rows;
    std::array<int, 11> levels{};
    std::size_t L = 0;
    std::size_t first = 0, last = 0;
    std::vector<std::uint32_t> &counts;
    std::mutex &merge;
    const Progress *progress;
    std::atomic<bool> &stopped;
    std::size_t shareRows;
    std::vector<std::atomic<std::size_t>> share; // a pass: the first row no thread has taken yet
};

// A pass's draws that lie in [job.first, job.last): [lo, hi) of the pass, and its words
// [fromWord, toWord), whole steps of every path.
struct PassStretch {
    std::size_t lo = 0, hi = 0, fromWord = 0, toWord = 0;
};

PassStretch stretchOf(const DrawLevelsJob &job, std::size_t p)
{
    const std::size_t passFirst = p * passDraws;
    const std::size_t draws = std::min(passDraws, job.index.counted - passFirst);
    PassStretch s;
    s.lo = std::max(job.first, passFirst) - passFirst;
    s.hi = std::min(job.last, passFirst + draws) - std::min(job.last, passFirst);
    if (s.hi <= s.lo)
        return {};
    s.fromWord = s.lo / 64 / wordStep * wordStep;
    s.toWord = ((s.hi + 63) / 64 + wordStep - 1) / wordStep * wordStep;
    return s;
}

template <int K>
void countLevelsShare(DrawLevelsJob &job, StepFn step)
{
    const HistoryIndex &index = job.index;
    const std::size_t L = job.L;
    const std::size_t planes = std::max<std::size_t>(5, static_cast<std::size_t>(std::bit_width(job.rows.size())));
    std::vector<std::uint64_t> counters; // [level][plane][word of the stretch]
    std::vector<std::uint64_t> valid;    // a word of the stretch: its draws in [first, last)
    std::vector<std::uint32_t> found;    // [draw of the stretch][level]
    for (std::size_t p = 0; p < index.passes.size(); ++p) {
        const PassStretch s = stretchOf(job, p);
        if (s.hi <= s.lo)
            continue;
        const std::size_t span = s.toWord - s.fromWord;
        counters.assign(L * planes * span, 0);
        valid.assign(span, 0);
        for (std::size_t w = 0; w < span; ++w) {
            const std::size_t begin = (s.fromWord + w) * 64;
            const std::size_t from = std::clamp(s.lo, begin, begin + 64) - begin, to = std::clamp(s.hi, begin, begin + 64) - begin;
            const std::uint64_t below = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
            valid[w] = from >= to ? 0 : below & ~((std::uint64_t{1} << from) - 1);
        }
        bool counted = false;
        for (;;) {
            const std::size_t firstRow = job.share[p].fetch_add(job.shareRows, std::memory_order_relaxed);
            if (firstRow >= job.rows.size())
                break;
            counted = true;
            const std::size_t lastRow = std::min(job.rows.size(), firstRow + job.shareRows);
            for (std::size_t group = firstRow; group < lastRow; group += groupRows) {
                if (job.stopped.load(std::memory_order_relaxed) || (job.progress && job.progress->cancelled())) {
                    job.stopped = true;
                    return;
                }
                const std::size_t n = std::min(groupRows, lastRow - group);
                const std::uint64_t *b[groupRows * K];
                for (std::size_t r = 0; r < n; ++r) {
                    const auto numbers = keyNumbers(job.rows.row(group + r), K);
                    for (int k = 0; k < K; ++k)
                        b[r * K + static_cast<std::size_t>(k)] = index.bitsOf(numbers[static_cast<std::size_t>(k)], p) + s.fromWord;
                }
                for (std::size_t from = 0; from < span; from += stretchWords)
                    step({b, n, from, std::min(span, from + stretchWords), valid.data(), nullptr, 0, job.levels.data(), L, true,
                          counters.data(), planes, span, nullptr});
            }
        }
        if (!counted)
            continue;
        // Each draw's count of each level, read off the planes a set bit at a time.
        const std::size_t draws = s.hi - s.lo;
        found.assign(draws * L, 0);
        for (std::size_t l = 0; l < L; ++l)
            for (std::size_t bit = 0; bit < planes; ++bit) {
                const std::uint64_t *plane = &counters[(l * planes + bit) * span];
                for (std::size_t w = 0; w < span; ++w)
                    for (std::uint64_t x = plane[w]; x; x &= x - 1) {
                        const std::size_t d = (s.fromWord + w) * 64 + static_cast<std::size_t>(std::countr_zero(x));
                        found[(d - s.lo) * L + l] += std::uint32_t{1} << bit;
                    }
            }
        const std::lock_guard<std::mutex> lock(job.merge);
        std::uint32_t *into = job.counts.data() + (p * passDraws + s.lo - job.first) * L;
        for (std::size_t i = 0; i < found.size(); ++i)
            into[i] += found[i];
    }
}

} // namespace

std::uint64_t drawLevelsMemory(std::size_t rows, std::size_t levels, std::size_t draws, unsigned threads)
{
    threads = std::max(threads, 1u);
    const std::uint64_t planes = std::max<std::uint64_t>(5, static_cast<std::uint64_t>(std::bit_width(rows + 1)));
    const std::uint64_t words = std::min<std::uint64_t>(passWords, (draws + 63) / 64 + 2 * wordStep);
    const std::uint64_t perThread = levels * planes * words * 8 + words * 8 + std::min<std::uint64_t>(passDraws, draws) * levels * 4;
    return threads * perThread;
}

bool countDrawLevels(const HistoryIndex &index, const RowBuffer &rows, int gameSize, const std::vector<int> &levels,
                     std::size_t first, std::size_t last, std::vector<std::uint32_t> &counts, const Progress *progress,
                     const PayoutOptions &options)
{
    gameSize = std::clamp(gameSize, 8, 10);
    last = std::min(last, index.counted);
    first = std::min(first, last);
    const std::size_t L = std::min<std::size_t>(levels.size(), 11);
    counts.assign((last - first) * L, 0);
    if (L == 0 || first == last || rows.size() == 0)
        return !(progress && progress->cancelled());
    std::mutex merge;
    std::atomic<bool> stopped{false};
    DrawLevelsJob job{index, rows, {}, L, first, last, counts, merge, progress, stopped,
                      std::max<std::size_t>(options.shareRows, 1), std::vector<std::atomic<std::size_t>>(index.passes.size())};
    for (std::size_t l = 0; l < L; ++l)
        job.levels[l] = std::clamp(levels[l], 0, gameSize);
    const unsigned threads = payoutThreads(rows.size(), options.threads);
    const Kernels &kernels = kernelsFor(options.path);
    forEachIndex(threads, threads, [&](std::size_t) {
        switch (gameSize) {
        case 8: countLevelsShare<8>(job, kernels.payoutStepOf(8)); break;
        case 9: countLevelsShare<9>(job, kernels.payoutStepOf(9)); break;
        default: countLevelsShare<10>(job, kernels.payoutStepOf(10)); break;
        }
    });
    if (stopped || (progress && progress->cancelled())) {
        std::vector<std::uint32_t>().swap(counts);
        return false;
    }
    return true;
}

} // namespace keno
