#include "analysis/kulcs.h"

#include "analysis/chance.h"
#include "analysis/kernels.h"
#include "analysis/keyfile.h"
#include "analysis/kernelentries.h"
#include "textio/cores.h"
#include "textio/messages.h"
#include "textio/outputfile.h"
#include "textio/textchannel.h"
#include "textio/parallel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <map>
#include <new>
#include <numeric>
#include <set>
#include <thread>

namespace keno::kulcs {

namespace {

constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();

// Pascal's triangle to row 64, saturating where an entry passes 64 bits.
const std::array<std::array<std::uint64_t, 65>, 65> &pascal()
{
    static const auto table = [] {
        std::array<std::array<std::uint64_t, 65>, 65> c{};
        for (std::size_t n = 0; n <= 64; ++n) {
            c[n][0] = 1;
            for (std::size_t k = 1; k <= n; ++k) {
                const std::uint64_t a = c[n - 1][k - 1], b = c[n - 1][k];
                c[n][k] = a > saturated - b ? saturated : a + b;
            }
        }
        return c;
    }();
    return table;
}

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return a > saturated / b ? saturated : a * b;
}

// The bits of a row, without the processor's population count (which the plain path may not
// assume): the usual sums of bits in pairs, nibbles and bytes.
inline int bits(RowMask m)
{
    m = m - ((m >> 1) & 0x55555555u);
    m = (m & 0x33333333u) + ((m >> 2) & 0x33333333u);
    m = (m + (m >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((m * 0x01010101u) >> 24);
}

RowMask allOf(int n) { return n >= 32 ? ~RowMask{0} : (RowMask{1} << n) - 1; }

// The next bit set of as many bits in colex order (Gosper's step).
inline RowMask nextSubset(RowMask x)
{
    const RowMask lowest = x & (0u - x);
    const RowMask ripple = x + lowest;
    return ripple | (((x ^ ripple) >> 2) >> std::countr_zero(lowest));
}

// The colex rank of a bit set: sum of C(c_i, i) over its bits c_1 < c_2 < ... (i from 1).
inline std::uint64_t rankOf(RowMask s)
{
    const auto &c = pascal();
    std::uint64_t r = 0;
    for (std::size_t i = 1; s; ++i, s &= s - 1)
        r += c[static_cast<std::size_t>(std::countr_zero(s))][i];
    return r;
}

// The p-bit set of that colex rank.
RowMask subsetOfRank(std::uint64_t rank, int p)
{
    const auto &c = pascal();
    RowMask s = 0;
    int top = 31;
    for (int i = p; i >= 1; --i) {
        int pos = i - 1;
        for (int q = top; q >= i - 1; --q)
            if (c[static_cast<std::size_t>(q)][static_cast<std::size_t>(i)] <= rank) {
                pos = q;
                break;
            }
        rank -= c[static_cast<std::size_t>(pos)][static_cast<std::size_t>(i)];
        s |= RowMask{1} << pos;
        top = pos - 1;
    }
    return s;
}

// The bit of `from` whose place among its bits is `which` (from 0).
RowMask nthBit(RowMask from, int which)
{
    for (; which > 0; --which)
        from &= from - 1;
    return from & (0u - from);
}

// Calls f(subset) for every r-element subset of `of`.
template <class F>
void forEachSubsetOf(RowMask of, int r, F &&f)
{
    const int m = bits(of);
    if (r < 0 || r > m)
        return;
    if (r == 0) {
        f(RowMask{0});
        return;
    }
    std::array<RowMask, 32> place{};
    int i = 0;
    for (RowMask s = of; s; s &= s - 1)
        place[static_cast<std::size_t>(i++)] = s & (0u - s);
    const RowMask end = m >= 32 ? 0 : RowMask{1} << m;
    for (RowMask c = (RowMask{1} << r) - 1;;) {
        RowMask real = 0;
        for (RowMask b = c; b; b &= b - 1)
            real |= place[static_cast<std::size_t>(std::countr_zero(b))];
        f(real);
        const RowMask next = nextSubset(c);
        if (next >= end || next <= c)
            break;
        c = next;
    }
}

} // namespace

} // namespace keno::kulcs

namespace keno::plain {

std::uint32_t kulcsFirstUncovered(const std::uint32_t *rows, std::size_t padded, int t, std::uint32_t first, std::uint64_t count)
{
    using namespace keno::kulcs;
    std::size_t last = 0;
    RowMask s = first;
    for (std::uint64_t left = count; left > 0; --left, s = nextSubset(s)) {
        if (bits(s & rows[last]) >= t)
            continue;
        bool covered = false;
        for (std::size_t i = 0; i < padded; ++i)
            if (bits(s & rows[i]) >= t) {
                last = i;
                covered = true;
                break;
            }
        if (!covered)
            return s;
    }
    return 0;
}

} // namespace keno::plain

namespace keno::kulcs {

std::uint64_t choose(int n, int k)
{
    if (n < 0 || k < 0 || k > n || n > 64)
        return 0;
    return pascal()[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

ParsedNumbers parseNumbers(std::string_view text)
{
    ParsedNumbers out;
    std::array<bool, 81> seen{};
    std::size_t i = 0;
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r' || c == '\n'; };
    while (i < text.size()) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && !separator(text[j]))
            ++j;
        const std::string_view item = text.substr(i, j - i);
        i = j;
        long value = 0;
        for (char c : item) {
            if (c < '0' || c > '9') {
                out.fault = ParsedNumbers::Fault::NotANumber;
                out.item = std::string(item);
                return out;
            }
            value = std::min<long>(value * 10 + (c - '0'), 1000);
        }
        if (value < 1 || value > 80) {
            out.fault = ParsedNumbers::Fault::OutOfRange;
            out.item = std::string(item);
            return out;
        }
        if (seen[static_cast<std::size_t>(value)]) {
            out.fault = ParsedNumbers::Fault::Twice;
            out.number = static_cast<int>(value);
            return out;
        }
        seen[static_cast<std::size_t>(value)] = true;
        out.numbers.push_back(static_cast<int>(value));
    }
    std::sort(out.numbers.begin(), out.numbers.end());
    return out;
}

Limit checkLimits(int n, int k, Guarantee g, bool full)
{
    if (n < k + 1)
        return Limit::TooFewNumbers;
    if (n > maxNumbers)
        return Limit::TooManyNumbers;
    if (full)
        return choose(n, k) > maxFullRows ? Limit::FullTooLarge : Limit::None;
    if (g.t < 1 || g.t > k)
        return Limit::TOutOfRange;
    if (g.p < g.t)
        return Limit::PBelowT;
    if (g.p > n)
        return Limit::POverN;
    if (choose(n, g.p) > maxSubsets)
        return Limit::TooManySubsets;
    if (lowerBound(n, k, g) > maxSearchRows)
        return Limit::SearchTooLarge;
    return Limit::None;
}

std::uint64_t subsetsCoveredByRow(int n, int k, Guarantee g)
{
    std::uint64_t sum = 0;
    for (int j = g.t; j <= std::min(k, g.p); ++j) {
        const std::uint64_t term = saturatingProduct(choose(k, j), choose(n - k, g.p - j));
        sum = term > saturated - sum ? saturated : sum + term;
    }
    return sum;
}

namespace {

std::uint64_t schonheim(int n, int k, int t)
{
    if (t <= 0)
        return 1;
    const std::uint64_t inner = t == 1 ? 1 : schonheim(n - 1, k - 1, t - 1);
    const std::uint64_t top = saturatingProduct(static_cast<std::uint64_t>(n), inner);
    if (top == saturated)
        return saturated;
    return (top + static_cast<std::uint64_t>(k) - 1) / static_cast<std::uint64_t>(k);
}

} // namespace

std::uint64_t lowerBound(int n, int k, Guarantee g)
{
    if (g.t < 1 || g.t > k || g.p < g.t || g.p > n || k < 1 || n < k)
        return 0;
    if (g.p == g.t)
        return schonheim(n, k, g.t);
    const std::uint64_t all = choose(n, g.p), each = subsetsCoveredByRow(n, k, g);
    if (each == 0)
        return saturated;
    return std::max<std::uint64_t>(1, all / each + (all % each != 0));
}

std::uint64_t chanceOfAtLeast(int n, int p)
{
    std::uint64_t sum = 0;
    for (int j = std::max(p, 0); j <= std::min(n, 20); ++j)
        sum += binomial(n, j) * binomial(80 - n, 20 - j);
    return sum;
}

std::uint64_t oddsOneIn(int n, int p)
{
    const std::uint64_t part = chanceOfAtLeast(n, p);
    if (part == 0)
        return 0;
    const long double odds = static_cast<long double>(chanceDenominator()) / static_cast<long double>(part);
    return static_cast<std::uint64_t>(std::llround(odds));
}

Proof prove(const std::vector<RowMask> &rows, int n, Guarantee g, unsigned threads, CpuPath path, const Progress *progress)
{
    Proof proof;
    const std::uint64_t total = choose(n, g.p);
    if (g.p < 1 || g.p > n || total == 0 || g.t < 1)
        return proof;
    std::vector<RowMask> padded(std::max<std::size_t>(16, (rows.size() + 15) / 16 * 16), 0);
    std::copy(rows.begin(), rows.end(), padded.begin());
    const KulcsFirstUncoveredFn firstUncovered = kernelsFor(path).kulcsFirstUncovered;

    // Shares of at most 32,768 subsets, at least 1,024, some for every thread.
    const std::uint64_t chunk =
        std::clamp<std::uint64_t>(total / (std::uint64_t{8} * (threads ? threads : usableCores())), 1u << 10, 1u << 15);
    const std::uint64_t chunks = (total + chunk - 1) / chunk;
    std::mutex found;
    std::atomic<std::uint64_t> firstBadChunk{saturated};
    RowMask firstBad = 0;
    std::atomic<bool> stopped{false};
    forEachIndex(static_cast<std::size_t>(chunks), threads, [&](std::size_t i) {
        if (i > firstBadChunk.load(std::memory_order_relaxed) || stopped.load(std::memory_order_relaxed))
            return;
        if (progress && progress->cancelled()) {
            stopped = true;
            return;
        }
        const std::uint64_t from = i * chunk, count = std::min(chunk, total - from);
        const RowMask start = subsetOfRank(from, g.p);
        const RowMask bad = firstUncovered(padded.data(), padded.size(), g.t, start, count);
        if (bad) {
            std::lock_guard lock(found);
            if (i < firstBadChunk.load()) {
                firstBadChunk = i;
                firstBad = bad;
            }
        }
    });
    if (stopped) {
        proof.cancelled = true;
        return proof;
    }
    proof.proven = firstBad == 0;
    proof.uncovered = firstBad;
    return proof;
}

Proof proveReference(const std::vector<RowMask> &rows, int n, Guarantee g)
{
    Proof proof;
    const std::uint64_t end = std::uint64_t{1} << n;
    for (std::uint64_t m = 0; m < end; ++m) {
        const auto s = static_cast<RowMask>(m);
        if (bits(s) != g.p)
            continue;
        bool covered = false;
        for (RowMask r : rows)
            covered = covered || bits(s & r) >= g.t;
        if (!covered) {
            proof.uncovered = s;
            return proof;
        }
    }
    proof.proven = g.p >= 1 && g.p <= n;
    return proof;
}

std::vector<RowMask> fullKey(int n, int k)
{
    std::vector<RowMask> rows;
    rows.reserve(static_cast<std::size_t>(choose(n, k)));
    forEachSubsetOf(allOf(n), k, [&](RowMask r) { rows.push_back(r); });
    return rows;
}

SearchResult fullKeyResult(int n, int k, const SearchOptions &options)
{
    SearchResult result;
    result.rows = fullKey(n, k);
    result.bound = choose(n, k);
    result.proof = prove(result.rows, n, {k, k}, options.threads, options.path);
    return result;
}

std::filesystem::path keyFilePath(const std::filesystem::path &folder, int gameSize)
{
    return findIgnoringCase(folder, keyFileName(gameSize));
}

std::filesystem::path backupPath(const std::filesystem::path &folder, int gameSize)
{
    return findIgnoringCase(folder, "dkulcs" + std::to_string(gameSize) + ".bak");
}

KeySave saveKeyFile(const std::filesystem::path &folder, int gameSize, std::string_view text)
{
    KeySave saved;
    const std::filesystem::path target = keyFilePath(folder, gameSize), backup = backupPath(folder, gameSize);
    saved.path = target;
    try {
        std::error_code ec;
        const bool haveKey = std::filesystem::exists(std::filesystem::symlink_status(target, ec));
        std::string reason;
        OutputFile out;
        if (!out.create(folder, reason)) {
            saved.reason = reason;
            return saved;
        }
        if (!out.write(text) || !out.finish()) {
            saved.reason = out.reason();
            return saved;
        }
        // As KENO.OLD and KENO.BAK: the old key becomes the backup, then the new one takes its name.
        if (haveKey && !replaceable(target, reason)) {
            saved.reason = reason;
            return saved;
        }
        if (haveKey && !replaceable(backup, reason)) {
            saved.path = backup;
            saved.reason = reason;
            return saved;
        }
        if (haveKey && !replaceWithCopyOf(target, backup, reason)) {
            saved.path = backup;
            saved.reason = reason;
            return saved;
        }
        if (!out.replace(target)) {
            saved.reason = out.reason();
            return saved;
        }
        saved.ok = true;
    } catch (const std::bad_alloc &) {
        saved.reason = text::reasonNoMemory;
    }
    return saved;
}

std::string keyFileText(const std::vector<int> &numbers, const std::vector<RowMask> &rows)
{
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (RowMask r : rows) {
        std::string line;
        for (RowMask b = r; b; b &= b - 1) {
            const int v = numbers[static_cast<std::size_t>(std::countr_zero(b))];
            if (!line.empty())
                line += ' ';
            line += static_cast<char>('0' + v / 10);
            line += static_cast<char>('0' + v % 10);
        }
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    text.reserve(lines.size() * (lines.empty() ? 0 : lines.front().size() + 2));
    for (const std::string &line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string subsetText(const std::vector<int> &numbers, RowMask subset)
{
    std::string text;
    for (RowMask b = subset; b; b &= b - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(b));
        if (i >= numbers.size())
            break;
        if (!text.empty())
            text += ' ';
        text += std::to_string(numbers[i]);
    }
    return text;
}

// ---- The search ----

namespace {

using Clock = std::chrono::steady_clock;

struct Random {
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>((next() >> 32) * n >> 32); }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

// What the searching threads share: the best proven key and when to stop.
struct Shared {
    int n, k;
    Guarantee g;
    std::uint64_t bound;
    const SearchOptions &options;
    Progress &progress;
    Clock::time_point start = Clock::now();
    std::mutex lock;
    std::vector<RowMask> best;
    std::atomic<std::size_t> bestCount{std::numeric_limits<std::size_t>::max()};
    std::atomic<std::int64_t> lastBetter{0}; // nanoseconds from start
    std::atomic<bool> stop{false};
    std::atomic<bool> tooLarge{false};

    Shared(int n_, int k_, Guarantee g_, const SearchOptions &o, Progress &p)
        : n(n_), k(k_), g(g_), bound(lowerBound(n_, k_, g_)), options(o), progress(p)
    {
    }

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    bool over()
    {
        if (stop.load(std::memory_order_relaxed))
            return true;
        const double now = elapsed();
        const double idle = now - static_cast<double>(lastBetter.load(std::memory_order_relaxed)) * 1e-9;
        if (progress.cancelled() || now >= options.seconds || idle >= options.idleSeconds)
            stop = true;
        return stop.load(std::memory_order_relaxed);
    }

    // The smallest key proven so far, and a smaller one not yet proven (empty when none).
    std::vector<RowMask> proven;
    double provenAt = -1;

    // A key without uncovered subsets, as the counters say: kept if it is the smallest yet. The
    // smallest is proven on this thread at most twice a second (and at the end, on every core),
    // and only a proven key counts for the progress line and the bound.
    void offer(const std::vector<RowMask> &rows)
    {
        if (rows.size() >= bestCount.load())
            return;
        std::vector<RowMask> toProve;
        {
            std::lock_guard hold(lock);
            if (rows.size() >= bestCount.load())
                return;
            best = rows;
            bestCount = rows.size();
            lastBetter = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
            if (rows.size() > bound && elapsed() - provenAt < 0.5)
                return;
            provenAt = elapsed();
            toProve = best;
        }
        provenKey(std::move(toProve));
    }

    // Proves a key and keeps it when it is smaller than the one proven before.
    void provenKey(std::vector<RowMask> rows)
    {
        if (!prove(rows, n, g, 1, options.path).proven)
            return; // the counters were wrong: the key is not taken
        std::lock_guard hold(lock);
        if (!proven.empty() && proven.size() <= rows.size())
            return;
        proven = std::move(rows);
        progress.done = proven.size();
        if (options.best)
            options.best->store(proven.size());
        if (proven.size() <= bound)
            stop = true;
    }
};

// One thread's search: a fixed number of rows, each P-subset's count of the rows that cover it,
// and the subsets that none covers.
class Annealer {
public:
    Annealer(Shared &shared, std::uint64_t seed)
        : s_(shared), n_(shared.n), k_(shared.k), t_(shared.g.t), p_(shared.g.p), all_(allOf(shared.n)),
          cover_(static_cast<std::size_t>(choose(shared.n, shared.g.p)), 0),
          pooled_((cover_.size() + 63) / 64, 0), random_(seed)
    {
    }

    void run()
    {
        if (!greedyStart())
            return;
        s_.offer(rows_);
        if (s_.bestCount.load() <= rows_.size())
            shrinkTo(s_.bestCount.load() - 1);
        const double moves = static_cast<double>(rows_.size()) * k_ * (n_ - k_);
        cooling = std::exp(-std::log(hot / cold) / std::clamp(stepsPerMove * moves, shortestCycle, longestCycle));
        double temperature = hot;
        // Steps at this row count; past `stuck` of them the search starts again from the smallest
        // key found, less another row.
        std::uint64_t atLevel = 0;
        const std::uint64_t stuck = std::max<std::uint64_t>(
            2'000'000, std::uint64_t{40} * rows_.size() * static_cast<std::uint64_t>(k_) * static_cast<std::uint64_t>(n_ - k_));
        // Where one step goes through many subsets (P > T on many numbers), the time is looked at
        // after every step.
        const bool heavy = choose(k_ - 1, t_ - 1) * choose(n_ - k_ - 1, p_ - t_) > 4096;
        for (std::uint64_t step = 0;; ++step, ++atLevel) {
            if ((step & 255) == 0 || heavy) {
                if (s_.over())
                    return;
                // A smaller key found elsewhere: far smaller (as the orbit covers find them on
                // many numbers), this thread goes on from it; else from its own, a row under it.
                const std::size_t best = s_.bestCount.load();
                if (rows_.size() > best + best / 32 && restartFromBest()) {
                    atLevel = 0;
                } else if (rows_.size() >= best) {
                    shrinkTo(best - 1);
                    atLevel = 0;
                }
                if (atLevel > stuck && restartFromBest())
                    atLevel = 0;
            }
            if (uncovered_ == 0) {
                s_.offer(rows_);
                if (rows_.size() <= 1 || s_.stop.load())
                    return;
                shrinkTo(std::min(rows_.size(), s_.bestCount.load()) - 1);
                atLevel = 0;
                continue;
            }
            anneal(temperature);
            temperature *= cooling;
            if (temperature < cold)
                temperature = hot;
        }
    }

private:
    // The temperature falls from hot to cold, then starts again: cycles of about 68 steps for
    // every move the first row count allows (rows × K × (n − K)), from 200,000 to 8 million steps
    // (longer ones would not come down within the search's time on 25 numbers): on 14 numbers
    // (C(14, 9, 6), about 75 rows) some 230,000 steps, on 20 (C(20, 9, 6)) some 7 million. Shorter
    // cycles leave the search at a local best (C(14, 9, 6) at 76 rows, C(12, 9, 6) at 23), hotter
    // ones far above the best.
    static constexpr double hot = 0.6, cold = 0.1, stepsPerMove = 68, shortestCycle = 200'000,
                            longestCycle = 8'000'000;
    double cooling = 0.99999;

    std::size_t index(RowMask subset) const { return static_cast<std::size_t>(rankOf(subset)); }

    // Every P-subset that row covers.
    template <class F>
    void forEachCovered(RowMask row, F &&f) const
    {
        for (int j = t_; j <= std::min(k_, p_); ++j)
            forEachSubsetOf(row, j, [&](RowMask inside) {
                forEachSubsetOf(all_ & ~row, p_ - j, [&](RowMask outside) { f(inside | outside); });
            });
    }

    void covered(std::size_t i)
    {
        if (cover_[i]++ == 0)
            --uncovered_;
    }
    void uncover(std::size_t i)
    {
        if (--cover_[i] == 0) {
            ++uncovered_;
            if (!(pooled_[i / 64] >> (i % 64) & 1)) {
                pooled_[i / 64] |= std::uint64_t{1} << (i % 64);
                pool_.push_back(static_cast<std::uint32_t>(i));
            }
        }
    }

    void addRow(RowMask row)
    {
        rows_.push_back(row);
        forEachCovered(row, [&](RowMask s) { covered(index(s)); });
    }
    void removeRow(std::size_t r)
    {
        forEachCovered(rows_[r], [&](RowMask s) { uncover(index(s)); });
        rows_[r] = rows_.back();
        rows_.pop_back();
    }

    // Rows while subsets are left, each made around the first uncovered one and filled with the
    // numbers of the next ones; false when the search has to give up (too many rows, stopped).
    bool greedyStart()
    {
        uncovered_ = cover_.size();
        RowMask s = subsetOfRank(0, p_);
        for (std::size_t i = 0; i < cover_.size(); ++i, s = nextSubset(s)) {
            if (cover_[i] != 0)
                continue;
            RowMask row = s;
            while (bits(row) > k_)
                row &= row - 1;
            if (t_ == p_) {
                // Each number added is the one that brings the most uncovered subsets into the row.
                while (bits(row) < k_) {
                    RowMask pick = 0;
                    long most = -1;
                    int tied = 0;
                    for (RowMask free = all_ & ~row; free; free &= free - 1) {
                        const RowMask e = free & (0u - free);
                        long gain = 0;
                        forEachSubsetOf(row, p_ - 1, [&](RowMask a) { gain += cover_[index(a | e)] == 0; });
                        if (gain > most) {
                            most = gain;
                            pick = e;
                            tied = 1;
                        } else if (gain == most && random_.below(static_cast<std::uint32_t>(++tied)) == 0) {
                            pick = e;
                        }
                    }
                    row |= pick;
                }
            } else {
                // The numbers of the next uncovered subsets, as far as they fit.
                RowMask look = s;
                for (std::size_t j = i + 1, tries = 0; j < cover_.size() && tries < 64 && bits(row) < k_; ++j, ++tries) {
                    look = nextSubset(look);
                    if (cover_[j] != 0)
                        continue;
                    for (RowMask extra = look & ~row; extra && bits(row) < k_; extra &= extra - 1)
                        row |= extra & (0u - extra);
                }
            }
            while (bits(row) < k_) {
                const RowMask free = all_ & ~row;
                row |= nthBit(free, static_cast<int>(random_.below(static_cast<std::uint32_t>(bits(free)))));
            }
            addRow(row);
            if (rows_.size() > maxSearchRows) {
                s_.tooLarge = true;
                s_.stop = true;
                return false;
            }
            if (s_.over())
                return false;
        }
        // Rows that cover nothing alone go.
        for (std::size_t r = rows_.size(); r-- > 0;)
            if (alone(rows_[r]) == 0)
                removeRow(r);
        return true;
    }

    // How many subsets only this row covers.
    std::uint64_t alone(RowMask row) const
    {
        std::uint64_t count = 0;
        forEachCovered(row, [&](RowMask s) { count += cover_[index(s)] == 1; });
        return count;
    }

    // Down to `wanted` rows, each time dropping of a few rows drawn the one that leaves the
    // fewest subsets uncovered.
    void shrinkTo(std::size_t wanted)
    {
        while (rows_.size() > wanted && rows_.size() > 1) {
            std::size_t drop = 0;
            std::uint64_t least = saturated;
            for (int draw = 0; draw < 8; ++draw) {
                const std::size_t r = random_.below(static_cast<std::uint32_t>(rows_.size()));
                const std::uint64_t loss = alone(rows_[r]);
                if (loss < least || (loss == least && random_.below(2))) {
                    least = loss;
                    drop = r;
                }
            }
            removeRow(drop);
        }
    }

    // The smallest key found, less one row drawn, in place of this thread's rows; false when there
    // is none to start from.
    bool restartFromBest()
    {
        std::vector<RowMask> best;
        {
            std::lock_guard hold(s_.lock);
            best = s_.best;
        }
        if (best.size() < 2)
            return false;
        for (RowMask row : rows_)
            forEachCovered(row, [&](RowMask x) { uncover(index(x)); });
        rows_.clear();
        for (RowMask row : best)
            addRow(row);
        removeRow(random_.below(static_cast<std::uint32_t>(rows_.size())));
        return true;
    }

    // A subset that no row covers, from the pool (which may still hold subsets covered since).
    RowMask pickUncovered()
    {
        while (!pool_.empty()) {
            const std::size_t j = random_.below(static_cast<std::uint32_t>(pool_.size()));
            const std::uint32_t i = pool_[j];
            if (cover_[i] == 0)
                return subsetOfRank(i, p_);
            pool_[j] = pool_.back();
            pool_.pop_back();
            pooled_[i / 64] &= ~(std::uint64_t{1} << (i % 64));
        }
        return 0;
    }

    // One step: a row that comes closest to an uncovered subset takes one of its numbers in place
    // of one of its own, if the change in the uncovered count is accepted at this temperature.
    void anneal(double temperature)
    {
        RowMask target = pickUncovered();
        if (target == 0) {
            // The pool lost track (cannot happen while the counters are right): rebuild it.
            for (std::size_t i = 0; i < cover_.size(); ++i)
                if (cover_[i] == 0 && !(pooled_[i / 64] >> (i % 64) & 1)) {
                    pooled_[i / 64] |= std::uint64_t{1} << (i % 64);
                    pool_.push_back(static_cast<std::uint32_t>(i));
                }
            target = pickUncovered();
            if (target == 0) {
                uncovered_ = 0;
                return;
            }
        }
        // No row meets an uncovered subset in T numbers, so one meeting it in T - 1 is as close as
        // any: rows are drawn until one does (any such row as likely as another), without looking
        // at every row each step; where none is drawn, every row is looked at for the closest.
        const std::size_t count = rows_.size();
        std::size_t chosen = 0;
        int most = -1;
        for (std::size_t draw = 0; draw < 2 * count + 8 && most < t_ - 1; ++draw) {
            const std::size_t r = random_.below(static_cast<std::uint32_t>(count));
            const int meet = bits(rows_[r] & target);
            if (meet > most) {
                most = meet;
                chosen = r;
            }
        }
        for (std::size_t r = 0, ties = 0; r < count && most < t_ - 1; ++r) {
            const int meet = bits(rows_[r] & target);
            if (meet > most) {
                most = meet;
                chosen = r;
                ties = 1;
            } else if (meet == most && random_.below(static_cast<std::uint32_t>(++ties)) == 0) {
                chosen = r;
            }
        }
        const RowMask row = rows_[chosen];
        const RowMask out = row & ~target, in = target & ~row;
        const RowMask x = nthBit(out, static_cast<int>(random_.below(static_cast<std::uint32_t>(bits(out)))));
        const RowMask y = nthBit(in, static_cast<int>(random_.below(static_cast<std::uint32_t>(bits(in)))));

        // The subsets that change when x leaves for y: {x or y} with T - 1 of the row's other
        // numbers and P - T of the numbers outside both. With x they are covered by the row only
        // through it, and with y they become covered by it.
        long delta = 0;
        const RowMask rest = row & ~x, outside = all_ & ~row & ~y;
        forEachSubsetOf(rest, t_ - 1, [&](RowMask a) {
            forEachSubsetOf(outside, p_ - t_, [&](RowMask c) {
                delta += cover_[index(x | a | c)] == 1;
                delta -= cover_[index(y | a | c)] == 0;
            });
        });
        if (delta > 0 && random_.unit() >= std::exp(-static_cast<double>(delta) / temperature))
            return;
        forEachSubsetOf(rest, t_ - 1, [&](RowMask a) {
            forEachSubsetOf(outside, p_ - t_, [&](RowMask c) {
                covered(index(y | a | c));
                uncover(index(x | a | c));
            });
        });
        rows_[chosen] = (row & ~x) | y;
    }

    Shared &s_;
    int n_, k_, t_, p_;
    RowMask all_;
    std::vector<RowMask> rows_;
    std::vector<std::uint16_t> cover_;
    std::vector<std::uint64_t> pooled_; // a bit for each subset in pool_
    std::vector<std::uint32_t> pool_;
    std::uint64_t uncovered_ = 0;
    Random random_;
};


// ---- The search for a key that a group of permutations of the numbers keeps ----
//
// Many of the smallest keys known are unions of orbits: a group of permutations of the n numbers
// maps the key onto itself. A search over such keys only chooses one row of each orbit, and
// needs to cover only one subset of each orbit of P-subsets (a subset is covered exactly when
// every subset of its orbit is), so it works on a problem a group's order smaller, where the
// annealing comes far closer to the best.

// A permutation of the numbers 0 .. maxNumbers − 1 (those from n on fixed).
using Perm = std::array<std::uint8_t, maxNumbers>;

Perm identityPerm()
{
    Perm p{};
    for (int i = 0; i < maxNumbers; ++i)
        p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return p;
}

// Every element of the group the generators make, or none when there are more than maxOrder.
std::vector<Perm> closure(const std::vector<Perm> &generators, std::size_t maxOrder)
{
    std::vector<Perm> elements{identityPerm()};
    std::set<Perm> seen(elements.begin(), elements.end());
    for (std::size_t e = 0; e < elements.size(); ++e)
        for (const Perm &gen : generators) {
            Perm product{};
            for (std::size_t i = 0; i < product.size(); ++i)
                product[i] = gen[elements[e][i]];
            if (seen.insert(product).second) {
                if (elements.size() >= maxOrder)
                    return {};
                elements.push_back(product);
            }
        }
    return elements;
}

// A group of permutations of the numbers, by its generators, and its order. No generators: the
// group of the identity alone, the search without a group.
struct GroupShape {
    std::vector<Perm> generators;
    std::size_t order = 1;
};

// The elements of a group, each as four byte tables: a bit set's image is the union of the
// images of its four bytes.
class Group {
public:
    using Table = std::array<std::array<RowMask, 256>, 4>;

    // The group of that shape on n numbers; empty when its order passes maxOrder.
    Group(int n, const GroupShape &shape, std::size_t maxOrder)
    {
        const std::vector<Perm> elements = closure(shape.generators, maxOrder);
        tables_.resize(elements.size());
        for (std::size_t e = 0; e < elements.size(); ++e)
            for (std::size_t byte = 0; byte < 4; ++byte)
                for (std::size_t value = 0; value < 256; ++value) {
                    RowMask image = 0;
                    for (std::size_t bit = 0; bit < 8; ++bit)
                        if (value >> bit & 1 && byte * 8 + bit < static_cast<std::size_t>(n))
                            image |= RowMask{1} << elements[e][byte * 8 + bit];
                    tables_[e][byte][value] = image;
                }
    }

    std::size_t order() const { return tables_.size(); }
    RowMask apply(std::size_t e, RowMask m) const
    {
        const Table &t = tables_[e];
        return t[0][m & 255] | t[1][(m >> 8) & 255] | t[2][(m >> 16) & 255] | t[3][m >> 24];
    }

private:
    std::vector<Table> tables_;
};

int multiplierOrder(int a, int d)
{
    int order = 1;
    for (int x = a % d; x != 1 % d && order <= d; x = x * a % d)
        ++order;
    return order;
}

bool isPrime(int q)
{
    if (q < 2)
        return false;
    for (int d = 2; d * d <= q; ++d)
        if (q % d == 0)
            return false;
    return true;
}

// Groups of permutations of m points (as the images of 0 .. m − 1), each by its generators: the
// symmetric and alternating groups of m and of m − 1 points, the cyclic and dihedral groups of
// m, and for a prime m the affine maps x -> a x + b.
std::vector<std::vector<std::vector<int>>> groupsOfPoints(int m)
{
    auto cycle = [&](int length) {
        std::vector<int> p(static_cast<std::size_t>(m));
        std::iota(p.begin(), p.end(), 0);
        for (int i = 0; i < length; ++i)
            p[static_cast<std::size_t>(i)] = (i + 1) % length;
        return p;
    };
    auto swap01 = [&] {
        std::vector<int> p(static_cast<std::size_t>(m));
        std::iota(p.begin(), p.end(), 0);
        std::swap(p[0], p[1]);
        return p;
    };
    auto threeCycle = [&] {
        std::vector<int> p(static_cast<std::size_t>(m));
        std::iota(p.begin(), p.end(), 0);
        p[0] = 1, p[1] = 2, p[2] = 0;
        return p;
    };
    // The even cycle through all but the first (m − 1 points) of `length` points: with the
    // three-cycle it makes the alternating group.
    auto evenCycle = [&](int length) {
        std::vector<int> p(static_cast<std::size_t>(m));
        std::iota(p.begin(), p.end(), 0);
        const int from = length % 2 == 1 ? 0 : 1;
        for (int i = from; i < length; ++i)
            p[static_cast<std::size_t>(i)] = i + 1 < length ? i + 1 : from;
        return p;
    };
    std::vector<std::vector<std::vector<int>>> groups;
    for (int length : {m, m - 1}) {
        if (length < 3)
            continue;
        groups.push_back({cycle(length), swap01()});
        groups.push_back({threeCycle(), evenCycle(length)});
    }
    groups.push_back({cycle(m)});
    std::vector<int> reflection(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i)
        reflection[static_cast<std::size_t>(i)] = (m - i) % m;
    groups.push_back({cycle(m), reflection});
    if (isPrime(m))
        for (int a = 2; a < m; ++a) {
            std::vector<int> times(static_cast<std::size_t>(m));
            for (int i = 0; i < m; ++i)
                times[static_cast<std::size_t>(i)] = i * a % m;
            if (multiplierOrder(a, m) == m - 1)
                groups.push_back({cycle(m), times});
        }
    return groups;
}

// The groups on n numbers tried; the larger first, and before them the search without a group,
// where the problem is small enough. Each group comes with its images of the numbers 0 .. n − 1:
// - one long cycle (up to a fifth of the numbers fixed, at least two: a cycle of 16 on 20 numbers
//   with a multiplier of the order 4 holds keys far smaller than any other group here), or two
//   or three equal cycles (up to two fixed), each also with a multiplier of every order the
//   units modulo the length have, and the cycles turned among themselves;
// - a group of m points acting on the ordered pairs, the pairs or the triples of them, where
//   there are as many as the numbers (up to two fixed);
// - for a prime q, x -> (a x + b) / (c x + d) on the q + 1 points of the projective line over
//   the integers modulo q (up to two numbers fixed), all of them or those of a square
//   determinant.
std::vector<GroupShape> groupShapes(int n)
{
    std::vector<std::vector<Perm>> found;
    // A group by the images of the numbers under its generators; none that is not a permutation
    // of the n numbers (an image of a row would not be a row).
    auto addPerms = [&](const std::vector<std::vector<int>> &images) {
        std::vector<Perm> generators;
        for (const std::vector<int> &image : images) {
            Perm p = identityPerm();
            std::vector<bool> hit(static_cast<std::size_t>(n), false);
            if (image.size() != static_cast<std::size_t>(n))
                return;
            for (std::size_t i = 0; i < image.size(); ++i) {
                if (image[i] < 0 || image[i] >= n || hit[static_cast<std::size_t>(image[i])])
                    return;
                hit[static_cast<std::size_t>(image[i])] = true;
                p[i] = static_cast<std::uint8_t>(image[i]);
            }
            generators.push_back(p);
        }
        found.push_back(std::move(generators));
    };
    for (int cycles = 1; cycles <= 3; ++cycles)
        for (int fixed = 0; fixed <= (cycles == 1 ? std::max(2, n / 5) : 2); ++fixed) {
            if ((n - fixed) % cycles != 0)
                continue;
            const int d = (n - fixed) / cycles;
            if (d < 3)
                continue;
            auto onCycles = [&](auto &&f) {
                std::vector<int> image(static_cast<std::size_t>(n));
                std::iota(image.begin(), image.end(), 0);
                for (int c = 0; c < cycles; ++c)
                    for (int i = 0; i < d; ++i)
                        image[static_cast<std::size_t>(c * d + i)] = f(c, i);
                return image;
            };
            const auto turn = onCycles([&](int c, int i) { return c * d + (i + 1) % d; });
            addPerms({turn});
            // A multiplier of each order the units modulo d have (−1 for the order 2).
            std::vector<bool> had(static_cast<std::size_t>(d) + 1, false);
            had[1] = true;
            std::vector<int> multipliers{d - 1};
            had[static_cast<std::size_t>(multiplierOrder(d - 1, d))] = true;
            for (int a = 2; a < d - 1; ++a) {
                if (std::gcd(a, d) != 1)
                    continue;
                const auto order = static_cast<std::size_t>(multiplierOrder(a, d));
                if (!had[order]) {
                    had[order] = true;
                    multipliers.push_back(a);
                }
            }
            for (int a : multipliers)
                addPerms({turn, onCycles([&](int c, int i) { return c * d + i * a % d; })});
            if (cycles > 1)
                addPerms({turn, onCycles([&](int c, int i) { return (c + 1) % cycles * d + i; })});
        }
    // Groups of m points on the ordered pairs, pairs or triples of them.
    for (int fixed = 0; fixed <= 2; ++fixed)
        for (int m = 4; m <= n; ++m)
            for (int kind = 0; kind < 3; ++kind) {
                std::vector<std::vector<int>> objects;
                for (int i = 0; i < m; ++i)
                    for (int j = 0; j < m; ++j) {
                        if (kind == 0 && i != j)
                            objects.push_back({i, j});
                        if (kind == 1 && i < j)
                            objects.push_back({i, j});
                        if (kind == 2 && i < j)
                            for (int l = j + 1; l < m; ++l)
                                objects.push_back({i, j, l});
                    }
                if (static_cast<int>(objects.size()) != n - fixed)
                    continue;
                std::map<std::vector<int>, int> place;
                for (std::size_t o = 0; o < objects.size(); ++o)
                    place[objects[o]] = static_cast<int>(o);
                for (const auto &group : groupsOfPoints(m)) {
                    std::vector<std::vector<int>> images;
                    for (const std::vector<int> &sigma : group) {
                        std::vector<int> image(static_cast<std::size_t>(n));
                        std::iota(image.begin(), image.end(), 0);
                        for (std::size_t o = 0; o < objects.size(); ++o) {
                            std::vector<int> to;
                            for (int x : objects[o])
                                to.push_back(sigma[static_cast<std::size_t>(x)]);
                            if (kind > 0)
                                std::sort(to.begin(), to.end());
                            image[o] = place.at(to);
                        }
                        images.push_back(std::move(image));
                    }
                    addPerms(images);
                }
            }
    // The projective line over the integers modulo a prime q: its points 0 .. q − 1 and q for
    // the point at infinity.
    for (int fixed = 0; fixed <= 2; ++fixed) {
        const int q = n - fixed - 1;
        if (q < 5 || !isPrime(q))
            continue;
        int primitive = 2;
        while (multiplierOrder(primitive, q) != q - 1)
            ++primitive;
        auto map = [&](auto &&f) {
            std::vector<int> image(static_cast<std::size_t>(n));
            std::iota(image.begin(), image.end(), 0);
            for (int x = 0; x <= q; ++x)
                image[static_cast<std::size_t>(x)] = f(x);
            return image;
        };
        auto inverse = [&](int x) {
            for (int y = 1; y < q; ++y)
                if (x * y % q == 1)
                    return y;
            return 0;
        };
        const auto shift = map([&](int x) { return x == q ? q : (x + 1) % q; });
        const auto flip = map([&](int x) { return x == q ? 0 : x == 0 ? q : (q - inverse(x)) % q; });
        const auto all = map([&](int x) { return x == q ? q : x * primitive % q; });
        const auto squares = map([&](int x) { return x == q ? q : x * primitive % q * primitive % q; });
        addPerms({shift, squares, flip});
        addPerms({shift, all, flip});
    }
    // Small enough to be searched, each group once.
    constexpr std::size_t largest = 4096;
    std::vector<GroupShape> shapes;
    std::set<std::set<Perm>> groups;
    for (std::vector<Perm> &generators : found) {
        const std::vector<Perm> elements = closure(generators, largest);
        if (elements.size() < 2 || !groups.insert(std::set<Perm>(elements.begin(), elements.end())).second)
            continue;
        shapes.push_back({std::move(generators), elements.size()});
    }
    std::stable_sort(shapes.begin(), shapes.end(), [](const GroupShape &a, const GroupShape &b) { return a.order > b.order; });
    shapes.insert(shapes.begin(), GroupShape{});
    return shapes;
}

} // namespace

std::vector<std::size_t> searchedGroupOrders(int n)
{
    std::vector<std::size_t> orders;
    for (const GroupShape &shape : groupShapes(n))
        if (!shape.generators.empty())
            orders.push_back(shape.order);
    return orders;
}

namespace {

// One thread's search over keys that a group keeps, as a covering problem over orbits: the
// columns are the orbits of rows (of the group's full order), the elements the orbits of
// P-subsets, and a column covers an element when a row of it covers a subset of it. A local
// search with element weights (in the manner of the row-weighting searches for set covering)
// keeps a fixed number of columns: each step drops the column whose loss is smallest and takes,
// for an uncovered element drawn, the column that covers it with the largest gain; each element
// still uncovered then weighs one more, so that those left out long are taken in the end. Each
// time nothing is left uncovered the key is offered, and a column goes.
class OrbitCover {
public:
    // At most this many P-subsets (the orbits' table holds four bytes for each) and this many
    // pairs of a column and an element it covers.
    static constexpr std::uint64_t maxSubsets = std::uint64_t{1} << 22;
    static constexpr std::uint64_t maxPairs = std::uint64_t{1} << 22;

    // index of `of`: the thread's place among those of this kind. Where the problem is small
    // enough, every second one searches without a group; the others share out the groups.
    // shapes: groupShapes(n), made once for all the threads.
    OrbitCover(Shared &shared, const std::vector<GroupShape> &shapes, std::uint64_t seed, std::size_t index, std::size_t of)
        : s_(shared), n_(shared.n), k_(shared.k), t_(shared.g.t), p_(shared.g.p), all_(allOf(shared.n)),
          shapes_(shapes), index_(index), of_(std::max<std::size_t>(of, 1)), random_(seed)
    {
    }

    void run()
    {
        // The groups small enough for a key of the best size so far.
        std::vector<std::size_t> usable;
        for (std::size_t i = 1; i < shapes_.size(); ++i)
            if (shapes_[i].order <= groupLimit())
                usable.push_back(i);
        // Each thread from its own place on, in steps of the threads' count, while the search
        // lasts; where the problem is small, every second thread and those beyond the groups
        // search without a group.
        std::size_t place = index_, stride = of_;
        {
            Group none(n_, shapes_.front(), 1);
            if (build(none)) {
                place = index_ / 2;
                stride = std::max<std::size_t>(of_ / 2, 1);
                if (index_ % 2 == 0 || place >= usable.size()) {
                    searchWith(none, true);
                    return;
                }
            }
        }
        for (std::size_t step = 0, sinceUsed = 0; sinceUsed < usable.size() && !s_.over(); ++step, ++sinceUsed) {
            const GroupShape &shape = shapes_[usable[(place + step * stride) % usable.size()]];
            Group group(n_, shape, groupLimit());
            if (!build(group))
                continue;
            // The first time round each group gets three short looks from fresh starts, so that
            // all of them are tried well within the time the search waits for a smaller key (a
            // look from another start often ends far lower); then the long ones, each going on
            // from the smallest key where the group keeps it.
            if (step * stride < usable.size()) {
                for (int look = 0; look < 3 && !s_.over(); ++look)
                    searchWith(group, false, shortLook);
            } else {
                searchWith(group, false);
            }
            sinceUsed = 0;
        }
    }

private:
    // The largest group worth a try: a key as small as the best so far (or twice the bound)
    // should still be some five full orbits; with the short orbits between them, the sizes of
    // such keys are still fine enough.
    std::size_t groupLimit() const
    {
        const std::uint64_t best = std::min<std::uint64_t>(s_.bestCount.load(), std::uint64_t{1} << 20);
        return static_cast<std::size_t>(std::clamp<std::uint64_t>(std::min(2 * s_.bound, best) / 5, 2, 2048));
    }

    template <class F>
    void forEachCovered(RowMask row, F &&f) const
    {
        for (int j = t_; j <= std::min(k_, p_); ++j)
            forEachSubsetOf(row, j, [&](RowMask inside) {
                forEachSubsetOf(all_ & ~row, p_ - j, [&](RowMask outside) { f(inside | outside); });
            });
    }

    // The columns and elements of the group; false when they do not fit the limits.
    bool build(const Group &group)
    {
        const std::uint64_t subsets = choose(n_, p_), rows = choose(n_, k_);
        if (group.order() == 0 || subsets > maxSubsets
            || saturatingProduct(rows / group.order() + 1, subsetsCoveredByRow(n_, k_, s_.g)) > maxPairs)
            return false;
        // The orbits of P-subsets.
        constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
        std::vector<std::uint32_t> orbit(static_cast<std::size_t>(subsets), none);
        std::size_t elements = 0;
        RowMask s = subsetOfRank(0, p_);
        for (std::size_t i = 0; i < orbit.size(); ++i, s = nextSubset(s)) {
            if (orbit[i] != none)
                continue;
            for (std::size_t e = 0; e < group.order(); ++e)
                orbit[static_cast<std::size_t>(rankOf(group.apply(e, s)))] = static_cast<std::uint32_t>(elements);
            ++elements;
        }
        // The orbits of rows, each by its first row in colex order, with its size: most have the
        // group's full order; a row that some element of the group keeps has a shorter orbit, whose
        // few rows make the sizes of keys finer than whole orbits of a large group.
        columnRow_.clear();
        columnRank_.clear();
        columnSize_.clear();
        columnStart_.assign(1, 0);
        columnElements_.clear();
        std::vector<bool> seen(static_cast<std::size_t>(rows), false);
        std::vector<std::uint32_t> covers;
        RowMask r = subsetOfRank(0, k_);
        for (std::size_t i = 0; i < seen.size(); ++i, r = nextSubset(r)) {
            if (seen[i])
                continue;
            std::size_t images = 0;
            for (std::size_t e = 0; e < group.order(); ++e) {
                const auto j = static_cast<std::size_t>(rankOf(group.apply(e, r)));
                images += !seen[j];
                seen[j] = true;
            }
            covers.clear();
            forEachCovered(r, [&](RowMask x) { covers.push_back(orbit[static_cast<std::size_t>(rankOf(x))]); });
            std::sort(covers.begin(), covers.end());
            covers.erase(std::unique(covers.begin(), covers.end()), covers.end());
            columnRow_.push_back(r);
            columnRank_.push_back(i);
            columnSize_.push_back(static_cast<std::uint32_t>(images));
            if (columnElements_.size() + covers.size() > maxPairs)
                return false;
            columnElements_.insert(columnElements_.end(), covers.begin(), covers.end());
            columnStart_.push_back(static_cast<std::uint32_t>(columnElements_.size()));
        }
        smallestColumn_ = *std::min_element(columnSize_.begin(), columnSize_.end());
        // Every element must be coverable by the columns kept, else this group gives no key.
        std::vector<std::uint32_t> perElement(elements + 1, 0);
        for (std::uint32_t e : columnElements_)
            ++perElement[e + 1];
        for (std::size_t e = 1; e <= elements; ++e) {
            if (perElement[e] == 0)
                return false;
            perElement[e] += perElement[e - 1];
        }
        elementStart_ = perElement;
        elementColumns_.assign(columnElements_.size(), 0);
        for (std::uint32_t c = 0; c + 1 < columnStart_.size(); ++c)
            for (std::uint32_t i = columnStart_[c]; i < columnStart_[c + 1]; ++i)
                elementColumns_[perElement[columnElements_[i]]++] = c;
        return true;
    }

    std::size_t columns() const { return columnRow_.size(); }
    std::size_t elements() const { return elementStart_.size() - 1; }

    void reset()
    {
        inKey_.assign(columns(), 0);
        score_.assign(columns(), 0);
        changed_.assign(columns(), 1);
        since_.assign(columns(), 0);
        clock_ = 1;
        count_.assign(elements(), 0);
        weight_.assign(elements(), 1);
        uncoveredAt_.assign(elements(), 0);
        uncovered_.clear();
        keySize_ = 0;
        for (std::uint32_t e = 0; e < elements(); ++e) {
            uncoveredAt_[e] = e;
            uncovered_.push_back(e);
            for (std::uint32_t i = elementStart_[e]; i < elementStart_[e + 1]; ++i)
                ++score_[elementColumns_[i]];
        }
        key_.clear();
    }

    // Every element's weight one again, the scores to match.
    void resetWeights()
    {
        std::fill(weight_.begin(), weight_.end(), 1);
        std::fill(score_.begin(), score_.end(), 0);
        for (std::uint32_t e = 0; e < elements(); ++e) {
            if (count_[e] == 0)
                for (std::uint32_t i = elementStart_[e]; i < elementStart_[e + 1]; ++i)
                    ++score_[elementColumns_[i]];
            else if (count_[e] == 1)
                --score_[otherInKey(e, std::numeric_limits<std::uint32_t>::max())];
        }
    }

    void setUncovered(std::uint32_t e)
    {
        uncoveredAt_[e] = static_cast<std::uint32_t>(uncovered_.size());
        uncovered_.push_back(e);
    }
    void setCovered(std::uint32_t e)
    {
        const std::uint32_t at = uncoveredAt_[e], last = uncovered_.back();
        uncovered_[at] = last;
        uncoveredAt_[last] = at;
        uncovered_.pop_back();
    }
    // The one column of the key other than `besides` that covers e.
    std::uint32_t otherInKey(std::uint32_t e, std::uint32_t besides) const
    {
        for (std::uint32_t i = elementStart_[e]; i < elementStart_[e + 1]; ++i) {
            const std::uint32_t c = elementColumns_[i];
            if (inKey_[c] && c != besides)
                return c;
        }
        return besides;
    }

    // The scores: of a column in the key, minus the weight only it covers; of one outside, the
    // weight of the uncovered elements it would cover.
    void add(std::uint32_t c)
    {
        inKey_[c] = 1;
        since_[c] = clock_++;
        key_.push_back(c);
        keySize_ += columnSize_[c];
        score_[c] = -score_[c];
        for (std::uint32_t i = columnStart_[c]; i < columnStart_[c + 1]; ++i) {
            const std::uint32_t e = columnElements_[i];
            const std::uint32_t now = ++count_[e];
            if (now == 1) {
                setCovered(e);
                for (std::uint32_t j = elementStart_[e]; j < elementStart_[e + 1]; ++j) {
                    const std::uint32_t d = elementColumns_[j];
                    if (d != c) {
                        score_[d] -= weight_[e];
                        changed_[d] = 1;
                    }
                }
            } else if (now == 2) {
                score_[otherInKey(e, c)] += weight_[e];
            }
        }
    }
    void remove(std::size_t at)
    {
        const std::uint32_t c = key_[at];
        key_[at] = key_.back();
        key_.pop_back();
        keySize_ -= columnSize_[c];
        inKey_[c] = 0;
        score_[c] = -score_[c];
        changed_[c] = 0;
        since_[c] = clock_++;
        for (std::uint32_t i = columnStart_[c]; i < columnStart_[c + 1]; ++i) {
            const std::uint32_t e = columnElements_[i];
            const std::uint32_t now = --count_[e];
            if (now == 0) {
                setUncovered(e);
                for (std::uint32_t j = elementStart_[e]; j < elementStart_[e + 1]; ++j) {
                    const std::uint32_t d = elementColumns_[j];
                    if (d != c) {
                        score_[d] += weight_[e];
                        changed_[d] = 1;
                    }
                }
            } else if (now == 1) {
                score_[otherInKey(e, c)] -= weight_[e];
            }
        }
    }

    // Whether column a's score for each of its rows is above column b's (-1), the same (0) or
    // below (1): the scores weighed by the orbits' sizes, so that a short orbit is taken for what
    // its few rows do.
    int compareScores(std::uint32_t a, std::uint32_t b) const
    {
        const std::int64_t x = score_[a] * static_cast<std::int64_t>(columnSize_[b]);
        const std::int64_t y = score_[b] * static_cast<std::int64_t>(columnSize_[a]);
        return x > y ? -1 : x < y ? 1 : 0;
    }

    // The column of the key whose loss for each of its rows is smallest (not the one taken last),
    // ties to the one in the key longest.
    std::size_t leastLoss(std::uint32_t keep) const
    {
        std::size_t pick = key_.size();
        for (std::size_t i = 0; i < key_.size(); ++i) {
            const std::uint32_t c = key_[i];
            if (c == keep && key_.size() > 1)
                continue;
            if (pick == key_.size()) {
                pick = i;
                continue;
            }
            const int order = compareScores(c, key_[pick]);
            if (order < 0 || (order == 0 && since_[c] < since_[key_[pick]]))
                pick = i;
        }
        return pick;
    }

    std::vector<RowMask> keyRows(const Group &group) const
    {
        std::vector<RowMask> rows;
        rows.reserve(keySize_);
        for (std::uint32_t c : key_)
            for (std::size_t e = 0; e < group.order(); ++e)
                rows.push_back(group.apply(e, columnRow_[c]));
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    }

    // Where the smallest key so far is one that this group keeps (a key found with a larger
    // group that holds this one), the columns of its orbits: the search goes on from it instead
    // of from a greedy start. False when the group does not keep it.
    bool startFromBest(const Group &group)
    {
        std::vector<RowMask> best;
        {
            std::lock_guard hold(s_.lock);
            best = s_.best;
        }
        if (best.empty() || group.order() < 2)
            return false;
        std::sort(best.begin(), best.end());
        std::vector<std::uint32_t> columns;
        for (RowMask row : best) {
            std::uint64_t first = saturated;
            for (std::size_t e = 0; e < group.order(); ++e) {
                const RowMask image = group.apply(e, row);
                if (!std::binary_search(best.begin(), best.end(), image))
                    return false;
                first = std::min(first, rankOf(image));
            }
            const auto at = std::lower_bound(columnRank_.begin(), columnRank_.end(), first);
            if (at == columnRank_.end() || *at != first)
                return false;
            columns.push_back(static_cast<std::uint32_t>(at - columnRank_.begin()));
        }
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        for (std::uint32_t c : columns)
            add(c);
        return true;
    }

    // With one group, until the search ends or (unless it is to stay) this group finds no
    // smaller key for long.
    // Steps of a short look at a group.
    static constexpr std::uint64_t shortLook = 70'000;

    // With one group, until the search ends or (unless it is to stay) this group finds no
    // smaller key for long: shortPatience steps in a short look, which starts afresh, else the
    // long looks' patience below, starting from the smallest key where the group keeps it.
    void searchWith(const Group &group, bool stay, std::uint64_t shortPatience = 0)
    {
        reset();
        if (!shortPatience)
            startFromBest(group);
        std::uint32_t lastAdded = std::numeric_limits<std::uint32_t>::max();
        std::uint32_t lastRemoved = lastAdded;
        std::size_t ownBest = saturated;
        // Steps without a smaller key of this group before the next group (or, without a group,
        // before the weights start again): at least one for every pair of a column and an element.
        const std::uint64_t patience = shortPatience ? shortPatience
                                                     : std::max<std::uint64_t>(stay ? 1'000'000 : 2'000'000, columnElements_.size());
        std::uint64_t sinceBetter = 0;
        // The start: the column of the largest gain while elements are left.
        while (!uncovered_.empty()) {
            std::uint32_t pick = 0;
            for (std::uint32_t c = 1; c < columns(); ++c) {
                const int order = compareScores(c, pick);
                if (order < 0 || (order == 0 && random_.below(4) == 0))
                    pick = c;
            }
            add(pick);
            if (s_.over())
                return;
        }
        for (std::uint64_t step = 0;; ++step, ++sinceBetter) {
            if ((step & 63) == 0 && s_.over())
                return;
            if (uncovered_.empty()) {
                const std::vector<RowMask> rows = keyRows(group);
                if (rows.size() < ownBest) {
                    ownBest = rows.size();
                    sinceBetter = 0;
                }
                s_.offer(rows);
                if (key_.size() <= 1 || s_.stop.load())
                    return;
            }
            const std::size_t best = std::min(s_.bestCount.load(), ownBest);
            if (uncovered_.empty() || keySize_ >= best) {
                while (!key_.empty() && keySize_ >= best)
                    remove(leastLoss(lastAdded));
                if (key_.empty())
                    return; // a single orbit is more than the smallest key: no use
                continue;
            }
            if (sinceBetter > patience) {
                // Long without a smaller key: on to the next group, or without a group, the
                // weights start again from one.
                if (!stay)
                    return;
                resetWeights();
                sinceBetter = 0;
            }
            // A swap: the least loss out, unless even the smallest orbit still fits below the
            // best, then for an uncovered element the best gain in, among the columns whose
            // surroundings changed since they left (not the one just out).
            if (!key_.empty() && keySize_ + smallestColumn_ >= best) {
                const std::size_t at = leastLoss(lastAdded);
                lastRemoved = key_[at];
                remove(at);
            }
            const std::uint32_t e = uncovered_[random_.below(static_cast<std::uint32_t>(uncovered_.size()))];
            std::uint32_t pick = std::numeric_limits<std::uint32_t>::max();
            for (std::uint32_t j = elementStart_[e]; j < elementStart_[e + 1]; ++j) {
                const std::uint32_t c = elementColumns_[j];
                if (c == lastRemoved || !changed_[c])
                    continue;
                if (pick == std::numeric_limits<std::uint32_t>::max()) {
                    pick = c;
                    continue;
                }
                const int order = compareScores(c, pick);
                if (order < 0 || (order == 0 && since_[c] < since_[pick]))
                    pick = c;
            }
            if (pick == std::numeric_limits<std::uint32_t>::max())
                pick = elementColumns_[elementStart_[e] + random_.below(elementStart_[e + 1] - elementStart_[e])];
            add(pick);
            lastAdded = pick;
            // The elements still uncovered weigh one more.
            for (std::uint32_t u : uncovered_) {
                ++weight_[u];
                for (std::uint32_t j = elementStart_[u]; j < elementStart_[u + 1]; ++j)
                    ++score_[elementColumns_[j]];
            }
        }
    }

    Shared &s_;
    int n_, k_, t_, p_;
    RowMask all_;
    const std::vector<GroupShape> &shapes_;
    std::size_t index_, of_;
    std::vector<RowMask> columnRow_;            // a row of each column's orbit
    std::vector<std::uint64_t> columnRank_;     // its colex rank, the smallest of the orbit's
    std::vector<std::uint32_t> columnSize_;     // the rows of each column's orbit
    std::vector<std::uint32_t> columnStart_;    // where each column's elements start
    std::vector<std::uint32_t> columnElements_;
    std::vector<std::uint32_t> elementStart_;   // where each element's columns start
    std::vector<std::uint32_t> elementColumns_;
    std::vector<std::uint8_t> inKey_;
    std::vector<std::uint8_t> changed_;         // the column's surroundings changed since it left
    std::vector<std::int64_t> score_;
    std::vector<std::uint64_t> since_;          // when the column last went in or out
    std::uint64_t clock_ = 1;
    std::vector<std::uint32_t> count_;          // each element's columns in the key
    std::vector<std::uint32_t> weight_;
    std::vector<std::uint32_t> uncovered_, uncoveredAt_;
    std::vector<std::uint32_t> key_;            // the columns of the key
    std::size_t keySize_ = 0;                   // their rows
    std::size_t smallestColumn_ = 0;
    Random random_;
};
} // namespace

SearchResult search(int n, int k, Guarantee g, const SearchOptions &options, Progress &progress)
{
    SearchResult result;
    Shared shared(n, k, g, options, progress);
    result.bound = shared.bound;
    if (checkLimits(n, k, g, false) != Limit::None)
        return result;

    // Each thread holds two bytes and a bit for every subset; no more threads than fit in 512 MiB.
    const std::uint64_t perThread = choose(n, g.p) * 2 + choose(n, g.p) / 8 + (1u << 20);
    unsigned threads = options.threads ? options.threads : usableCores();
    threads = static_cast<unsigned>(std::clamp<std::uint64_t>((std::uint64_t{1} << 29) / perThread, 1, threads));
    // Some threads search keys that a group keeps (where the orbits' table is small enough), the
    // others anneal; a group thread that runs out of groups anneals too. A group thread holds four
    // bytes a subset and up to 32 MiB of pairs; all threads together stay within the 512 MiB.
    unsigned groupThreads = choose(n, g.p) > OrbitCover::maxSubsets ? 0
        : options.groupThreads >= 0 ? std::min<unsigned>(static_cast<unsigned>(options.groupThreads), threads)
                                    : threads / 2;
    const std::uint64_t perGroupThread = std::max(perThread, choose(n, g.p) * 4 + OrbitCover::maxPairs * 8 + (1u << 20));
    while (groupThreads > 0 && (threads - groupThreads) * perThread + groupThreads * perGroupThread > (std::uint64_t{1} << 29))
        --groupThreads;
    std::atomic<bool> outOfMemory{false};
    std::vector<GroupShape> shapes;
    try {
        if (groupThreads)
            shapes = groupShapes(n);
    } catch (const std::bad_alloc &) {
        groupThreads = 0; // no room for the groups: every thread anneals
    }
    forEachIndex(threads, threads, [&](std::size_t i) {
        try {
            const std::uint64_t seed = options.seed * 1000003u + i;
            if (i < groupThreads) {
                OrbitCover orbits(shared, shapes, seed, i, groupThreads);
                orbits.run();
                if (shared.over())
                    return;
            }
            Annealer annealer(shared, seed);
            annealer.run();
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
        shared.stop = true; // one ends, all end: the others stop at their next look
    });
    if (outOfMemory && shared.best.empty())
        throw std::bad_alloc();
    result.tooLarge = shared.tooLarge;
    // The smallest key, proven on every core; if it is not (a fault of the counters), the smallest
    // that was.
    result.rows = std::move(shared.best);
    if (!result.rows.empty())
        result.proof = prove(result.rows, n, g, options.threads, options.path);
    if (!result.proof.proven && !shared.proven.empty() && shared.proven.size() != result.rows.size()) {
        result.rows = std::move(shared.proven);
        result.proof = prove(result.rows, n, g, options.threads, options.path);
    }
    if (result.proof.proven) {
        progress.done = result.rows.size();
        if (options.best)
            options.best->store(result.rows.size());
    }
    return result;
}

} // namespace keno::kulcs
