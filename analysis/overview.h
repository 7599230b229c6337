#pragma once
// The overview: for every combination row at once, what the track-record scan would report for it
// (full hits, the last one, the draws since) and how close the other draws came (how many drew
// exactly j of its numbers, for every j below the game size). Each row is computed from its
// numbers' bitsets in the history index (historyindex.h), many draws per machine word
// (overviewkernel.h); this is the driver that shares the rows out over the cores.

#include "analysis/historyindex.h"
#include "textio/cpupath.h"
#include "textio/progress.h"
#include "textio/rowbuffer.h"
#include "textio/unwritten.h"

#include <array>
#include <cstdint>
#include <vector>

namespace keno {

struct OverviewLine {
    std::uint32_t fullHits = 0;
    std::int32_t lastHit = 0;     // draw number of the last full hit, when there is one
    // Largest difference of consecutive full hits, with two or more. A draw number is read from
    // at most five characters (-999 to 99,999), so any difference fits: 52 bytes a line, not 56.
    std::int32_t longestGap = 0;
    std::array<std::uint32_t, 10> levels{}; // levels[j]: draws that held exactly j of the numbers
};

// The widest figures of a table, for sizing its columns without reading every line again.
struct OverviewExtremes {
    std::uint32_t fullHits = 0;
    std::int64_t lastHitMin = 0, lastHitMax = 0;
    std::int64_t sinceMin = 0, sinceMax = 0;
    std::int64_t gapMin = 0, gapMax = 0;
    std::uint32_t level = 0;
};

struct Overview {
    int gameSize = 10;
    OverviewExtremes extremes;
    std::int32_t drawNumber = 0; // the last draw read, as the scan shows it in Label1
    std::size_t counted = 0;     // draws that counted
    // One a row, in the rows' order. Lines made by resize() are not written: the overview's
    // kernel clears each before it counts into it.
    std::vector<OverviewLine, UnwrittenAllocator<OverviewLine>> lines;

    // "Azóta": the draws since the last full hit, as the scan's summary row gives it.
    std::int64_t since(const OverviewLine &line) const
    {
        return std::int64_t{drawNumber} - (line.fullHits ? line.lastHit : 0);
    }
};

// Rows and counted draws from which the overview (without the Húzások tab) takes level 3 from the
// history's triple counts, where the path can (AVX2).
inline constexpr std::size_t defaultTripleRows = std::size_t{1} << 18;
inline constexpr std::size_t defaultTripleDraws = 100'000;

struct OverviewOptions {
    unsigned threads = 0;                 // 0: all cores this process may use
    CpuPath kernel = chosenCpuPath();     // the kernel's path, as far as the processor has it (tests try each)
    std::size_t tripleRows = defaultTripleRows; // tests take the triples with fewer rows and draws
    std::size_t tripleDraws = defaultTripleDraws;
};

// Memory an overview of that many rows takes besides its index: the table's lines, and what the
// window keeps beside them to show and sort it.
std::uint64_t overviewTableMemory(std::size_t rows);

struct DrawTable;

// Every row against the index. False when cancelled. progress->done counts the rows done. With
// draws, the Húzások tab's table too (drawtable.h), its counts from the same pass.
bool computeOverview(const HistoryIndex &index, const RowBuffer &rows, int gameSize, Overview &out,
                     Progress *progress = nullptr, const OverviewOptions &options = {}, DrawTable *draws = nullptr);

// Threads computeOverview uses for that many rows.
unsigned overviewThreads(std::size_t rows, unsigned threads = 0);

} // namespace keno
