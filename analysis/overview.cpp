#include "overview.h"

#include "analysis/drawtable.h"
#include "analysis/overviewkernel.h"
#include "textio/cores.h"
#include "textio/parallel.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <mutex>
#include <optional>

namespace keno {

std::uint64_t overviewTableMemory(std::size_t rows)
{
    // The line, the order shown and a sort key of each row.
    return static_cast<std::uint64_t>(rows) * (sizeof(OverviewLine) + sizeof(std::uint32_t) + sizeof(std::int64_t));
}

unsigned overviewThreads(std::size_t rows, unsigned threads)
{
    if (threads == 0)
        threads = usableCores();
    // A thread is worth its start only with some hundreds of rows to do.
    return static_cast<unsigned>(std::clamp<std::size_t>(rows / 256, 1, threads));
}

namespace {

// The Húzások tab's counters, a set for each thread at work: a chunk takes a free set, counts
// its rows into it and gives it back. At the end the sets are added (bit-sliced, a word of 64
// draws at a time) and each draw's counts read off once.
class DrawCounterSets {
public:
    DrawCounterSets(const HistoryIndex &index, std::size_t rows)
        : planes_(std::max<std::size_t>(8, static_cast<std::size_t>(std::bit_width(rows)))), words_(index.words)
    {
    }

    std::vector<std::uint64_t> *take()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (free_.empty()) {
            sets_.push_back(std::make_unique<std::vector<std::uint64_t>>(drawLevelColumns * planes_ * words_, 0));
            return sets_.back().get();
        }
        std::vector<std::uint64_t> *set = free_.back();
        free_.pop_back();
        return set;
    }
    void give(std::vector<std::uint64_t> *set)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(set);
    }
    kernel::DrawCounters of(std::vector<std::uint64_t> *set) const { return {set->data(), planes_, words_}; }

    // Each counted draw's counts of the five levels, [draw * 5 + i].
    std::vector<std::uint32_t> counts(std::size_t counted) const
    {
        std::vector<std::uint32_t> out(counted * drawLevelColumns, 0);
        if (sets_.empty() || words_ == 0)
            return out;
        std::vector<std::uint64_t> &sum = *sets_.front();
        for (std::size_t s = 1; s < sets_.size(); ++s) {
            const std::vector<std::uint64_t> &other = *sets_[s];
            for (std::size_t l = 0; l < drawLevelColumns; ++l)
                for (std::size_t w = 0; w < words_; ++w) {
                    std::uint64_t carry = 0;
                    for (std::size_t bit = 0; bit < planes_; ++bit) {
                        std::uint64_t &a = sum[(l * planes_ + bit) * words_ + w];
                        const std::uint64_t b = other[(l * planes_ + bit) * words_ + w];
                        const std::uint64_t t = a ^ b;
                        const std::uint64_t next = (a & b) | (carry & t);
                        a = t ^ carry;
                        carry = next;
                    }
                }
        }
        for (std::size_t l = 0; l < drawLevelColumns; ++l)
            for (std::size_t bit = 0; bit < planes_; ++bit) {
                const std::uint64_t *plane = &sum[(l * planes_ + bit) * words_];
                for (std::size_t w = 0; w < words_; ++w)
                    for (std::uint64_t x = plane[w]; x; x &= x - 1) {
                        const std::size_t d = w * 64 + static_cast<std::size_t>(std::countr_zero(x));
                        if (d < counted)
                            out[d * drawLevelColumns + l] += std::uint32_t{1} << bit;
                    }
            }
        return out;
    }

private:
    std::size_t planes_, words_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<std::vector<std::uint64_t>>> sets_;
    std::vector<std::vector<std::uint64_t> *> free_;
};

} // namespace

std::uint64_t drawCountersMemory(std::size_t rows, std::size_t words, unsigned threads)
{
    const std::uint64_t planes = std::max<std::uint64_t>(8, static_cast<std::uint64_t>(std::bit_width(rows)));
    // And each thread's masks of a group of rows (computeRows in overviewkernel.h), under 128 KiB.
    return std::uint64_t{threads} * (drawLevelColumns * planes * words * 8 + (std::uint64_t{1} << 17));
}

bool computeOverview(const HistoryIndex &index, const RowBuffer &rows, int gameSize, Overview &out,
                     Progress *progress, const OverviewOptions &options, DrawTable *draws)
{
    std::optional<DrawCounterSets> sets;
    if (draws)
        sets.emplace(index, rows.size());
    out.gameSize = gameSize;
    out.drawNumber = index.drawNumber;
    out.counted = index.counted;
    // The lines are not cleared here: the kernel clears each before it counts into it, on the
    // thread that computes it, so that the pages of a large table are first touched by all the
    // threads at once.
    out.lines.clear();
    out.lines.resize(rows.size());

    // Chunks of a few milliseconds each, so that a cancel is seen soon at any history size.
    const std::size_t chunk = std::clamp<std::size_t>((std::size_t{1} << 20) / std::max<std::size_t>(index.words, 1), 64, 1024);
    const std::size_t chunks = (rows.size() + chunk - 1) / chunk;
    std::atomic<bool> stopped{false};
    const Kernels &kernels = kernelsFor(options.kernel);
    // Level 3 from the history's triple counts where the path's kernels can leave it out: counting
    // the triples costs about what 150,000 rows save, and a row's sum over its 120 triples about
    // what it saves over 20,000 draws, so only a larger list over a longer history takes them.
    std::optional<TripleCounts> triples;
    if (!draws && rows.size() >= options.tripleRows && index.counted >= options.tripleDraws && kernels.overviewNoThree[0])
        triples.emplace(countTriples(index, kernels, overviewThreads(rows.size(), options.threads)));
    // Each chunk's extremes while its lines are still in the cache; joined at the end.
    std::vector<OverviewExtremes> extremes(chunks);
    forEachIndex(chunks, overviewThreads(rows.size(), options.threads), [&](std::size_t c) {
        if (stopped.load(std::memory_order_relaxed) || (progress && progress->cancelled())) {
            stopped = true;
            return;
        }
        const std::size_t first = c * chunk;
        const std::size_t last = std::min(rows.size(), first + chunk);
        if (sets) {
            std::vector<std::uint64_t> *set = sets->take();
            const kernel::DrawCounters counters = sets->of(set);
            kernel::computeRows(index, rows, gameSize, first, last, out.lines.data(), kernels, &counters);
            sets->give(set);
        } else {
            kernel::computeRows(index, rows, gameSize, first, last, out.lines.data(), kernels, nullptr,
                                triples ? &*triples : nullptr);
        }
        OverviewExtremes &e = extremes[c];
        for (std::size_t r = first; r < last; ++r) {
            const OverviewLine &line = out.lines[r];
            e.fullHits = std::max(e.fullHits, line.fullHits);
            if (line.fullHits) {
                e.lastHitMin = std::min<std::int64_t>(e.lastHitMin, line.lastHit);
                e.lastHitMax = std::max<std::int64_t>(e.lastHitMax, line.lastHit);
            }
            e.sinceMin = std::min(e.sinceMin, out.since(line));
            e.sinceMax = std::max(e.sinceMax, out.since(line));
            if (line.fullHits >= 2) {
                e.gapMin = std::min<std::int64_t>(e.gapMin, line.longestGap);
                e.gapMax = std::max<std::int64_t>(e.gapMax, line.longestGap);
            }
            for (int j = 0; j < gameSize; ++j)
                e.level = std::max(e.level, line.levels[static_cast<std::size_t>(j)]);
        }
        if (progress)
            progress->done.fetch_add(last - first, std::memory_order_relaxed);
    });
    if (stopped) {
        decltype(out.lines)().swap(out.lines);
        return false;
    }
    out.extremes = {};
    for (const OverviewExtremes &e : extremes) {
        out.extremes.fullHits = std::max(out.extremes.fullHits, e.fullHits);
        out.extremes.lastHitMin = std::min(out.extremes.lastHitMin, e.lastHitMin);
        out.extremes.lastHitMax = std::max(out.extremes.lastHitMax, e.lastHitMax);
        out.extremes.sinceMin = std::min(out.extremes.sinceMin, e.sinceMin);
        out.extremes.sinceMax = std::max(out.extremes.sinceMax, e.sinceMax);
        out.extremes.gapMin = std::min(out.extremes.gapMin, e.gapMin);
        out.extremes.gapMax = std::max(out.extremes.gapMax, e.gapMax);
        out.extremes.level = std::max(out.extremes.level, e.level);
    }
    if (draws)
        return finishDrawTable(index, rows, gameSize, sets->counts(index.counted), *draws, progress,
                               PayoutOptions{options.threads, options.kernel});
    return true;
}

} // namespace keno
