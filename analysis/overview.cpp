#include "overview.h"

#include "analysis/overviewkernel.h"
#include "textio/cores.h"
#include "textio/parallel.h"

#include <algorithm>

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

bool computeOverview(const HistoryIndex &index, const RowBuffer &rows, int gameSize, Overview &out,
                     Progress *progress, const OverviewOptions &options)
{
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
    // Each chunk's extremes while its lines are still in the cache; joined at the end.
    std::vector<OverviewExtremes> extremes(chunks);
    forEachIndex(chunks, overviewThreads(rows.size(), options.threads), [&](std::size_t c) {
        if (stopped.load(std::memory_order_relaxed) || (progress && progress->cancelled())) {
            stopped = true;
            return;
        }
        const std::size_t first = c * chunk;
        const std::size_t last = std::min(rows.size(), first + chunk);
        kernel::computeRows(index, rows, gameSize, first, last, out.lines.data(), kernels);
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
    return true;
}

} // namespace keno
