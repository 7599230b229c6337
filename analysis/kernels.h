#pragma once
// The kernels of every processor path in one table. The path is chosen once (textio/cpupath.h);
// kernelsFor(path) hands out the table of that path, filled once: the plain kernels first, then,
// where the path has them, the AVX2 ones over them, then the AVX-512 ones (as Qt fills its draw
// helpers' tables). The overview, the scan, the history index and the Nyeremény pass call through
// the table and never ask which path they are on.
//
// Names: a kernel is a function of the namespace of its path, keno::plain, keno::avx2 or
// keno::avx512, with the same name on every path, in the file <kernel>_<path>.cpp of analysis/
// (the plain ones in <kernel>.cpp). The files of a vector path are compiled for that processor
// alone and export nothing but their kernels (tests/avx512_symbols_test.sh reads them).
//
// A new kernel: a member here (a function pointer with the pass's own arguments, no path among
// them), its plain function, and the vector ones where a path has one, each put into the table in
// kernels.cpp; a pass takes `const Kernels &` (or its options' CpuPath, through kernelsFor).

#include "textio/cpupath.h"

#include <cstddef>
#include <cstdint>

namespace keno {

// ---- The overview (overviewkernel.h) ----

// Called for a tile that has full hits: full[0..n) are their masks, the tile's first word is
// `word` words after the start of the range.
using FullHitsFn = void (*)(void *context, std::size_t word, const std::uint64_t *full, std::size_t n);

// One row over the words [0, words) of its K bitsets b[0..K-1] (words a multiple of eight): adds
// the draws that held j numbers to count[j] for 3 <= j < K and hands the full hits over, tile by
// tile, in order.
using OverviewRangeFn = void (*)(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull,
                                 void *context);

// overviewRange that leaves count[3] as it is: the overview then takes level 3 from the history's
// triple counts (TripleCounts, historyindex.h).
using OverviewNoThreeFn = OverviewRangeFn;

// overviewNoThree for a row whose first three numbers are those of the rows next to it: their sum
// is given, ones at shared[0, words) and twos at shared[words, 2 * words) (b[0..2] are still the
// three numbers' bitsets). The same counts as overviewNoThree.
using OverviewSharedFn = void (*)(const std::uint64_t *const *b, const std::uint64_t *shared, std::size_t words,
                                  std::uint64_t *count, FullHitsFn onFull, void *context);

// Bit-sliced counters of draws: level i's binary digit d of word w at
// counts[(i * planes + d) * planeWords + w], planes at least 8 (enough for the rows counted).
struct DrawLevelCounters {
    std::uint64_t *counts;
    std::size_t planes, planeWords;
};

// The levels of the Húzások tab (K, K - 1, ..., K - 4) that need eight hits or more: K - 7 of them.
// A row reaches them in few draws, so a kernel adds them into their counters itself, a word at a
// time where one is reached; the others (slicedDrawLevels) it hands out as masks.
constexpr std::size_t highDrawLevels(int gameSize) { return static_cast<std::size_t>(gameSize - 7); }
constexpr std::size_t slicedDrawLevels(int gameSize) { return 5 - highDrawLevels(gameSize); }

// The same, for the Húzások tab's counts across the rows: the row's draws at each of the levels
// K - h, ..., K - 4 (h = highDrawLevels(K)) as masks, level K - h - i's words at
// masks[i * words, (i + 1) * words); its draws at the levels K, ..., K - h + 1 added into high
// (level K - i's counters, at the kernel's first word).
using OverviewMasksFn = void (*)(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull,
                                 void *context, std::uint64_t *masks, const DrawLevelCounters &high);

// Adds a group of up to 16 rows' level masks (row r's level i at masks[r * rowStride + i * words],
// `levels` levels, words of them, a multiple of four) into the levels' bit-sliced counters.
struct DrawCountsGroup {
    const std::uint64_t *masks;
    std::size_t rows, rowStride, words, levels;
    DrawLevelCounters counters;
};
using DrawCountsAddFn = void (*)(const DrawCountsGroup &g);

// Bits set in both a and b, words a multiple of eight.
using CountBothFn = std::uint64_t (*)(const std::uint64_t *a, const std::uint64_t *b, std::size_t words);

// ---- The scan (recordcheck.h) ----

struct UsualRecordRow;
using UsualRecordHit = void (*)(void *context, int drawNumber);

// window: 64 bytes whose fields (a blank, a digit or a blank, a digit, at bytes 3i+1..3i+3) have
// the usual shape: whether they are 20 different numbers from 1 to 80.
using FieldsTwentyDifferentFn = bool (*)(const char *window);

// Takes the items from p on while each is a record of the usual shape (or a five-digit one) that
// ends, with its line end, before end; see usualRecords in recordcheck.h. Returns the first byte
// not taken.
using UsualRecordsFn = const char *(*)(const UsualRecordRow &row, const char *p, const char *end, int &drawNumber,
                                       UsualRecordHit onHit, void *context);

// ---- The Nyeremény pass (payoutgroup.h) ----

namespace payout {
struct GroupStep;
}
// A group's stretch of words: see payout::GroupStep.
using PayoutStepFn = void (*)(const payout::GroupStep &g);

// ---- The key's proof (kulcs.h) ----

// rows: padded with empty rows (which cover nothing, t being at least 1) to a multiple of 16;
// padded: their count. Goes through `count` subsets from `first` (a bit set of P bits, below 2^30)
// on in colex order, and returns the first one that no row meets in at least t numbers, or 0.
using KulcsFirstUncoveredFn = std::uint32_t (*)(const std::uint32_t *rows, std::size_t padded, int t, std::uint32_t first,
                                                std::uint64_t count);

struct Kernels {
    CpuPath path = CpuPath::plain;
    // [K - 8] for the game sizes 8, 9 and 10.
    OverviewRangeFn overviewRange[3] = {};
    // [K - 8], where a path has them (null elsewhere): overviewRange without level 3, and the same
    // with three numbers' sum given.
    OverviewNoThreeFn overviewNoThree[3] = {};
    OverviewSharedFn overviewShared[3] = {};
    // [K - 8]: overviewRange with the top levels' masks; and their sum across a group of rows.
    OverviewMasksFn overviewMasks[3] = {};
    DrawCountsAddFn drawCountsAdd = nullptr;
    CountBothFn countBoth = nullptr;
    FieldsTwentyDifferentFn fieldsTwentyDifferent = nullptr;
    // Null where the records are read one at a time (a plain build without SSE2).
    UsualRecordsFn usualRecords = nullptr;
    // [K - 8].
    PayoutStepFn payoutStep[3] = {};
    KulcsFirstUncoveredFn kulcsFirstUncovered = nullptr;

    OverviewRangeFn overviewRangeOf(int gameSize) const { return overviewRange[gameSize - 8]; }
    OverviewNoThreeFn overviewNoThreeOf(int gameSize) const { return overviewNoThree[gameSize - 8]; }
    OverviewSharedFn overviewSharedOf(int gameSize) const { return overviewShared[gameSize - 8]; }
    OverviewMasksFn overviewMasksOf(int gameSize) const { return overviewMasks[gameSize - 8]; }
    PayoutStepFn payoutStepOf(int gameSize) const { return payoutStep[gameSize - 8]; }
};

// The table of that path, as far as the processor has it (a path it lacks gives its best).
const Kernels &kernelsFor(CpuPath path);

// The table of the path the program takes (chosenCpuPath).
inline const Kernels &chosenKernels() { return kernelsFor(chosenCpuPath()); }

} // namespace keno
