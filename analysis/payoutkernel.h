#pragma once
// The Nyeremény tab's pass over the rows, beside the overview's: for every row the longest run of
// counted draws without a win, and for every draw the sum of what all rows won in it.
//
// A row's hit count in each draw comes from the overview's adder tree (addPlanes in
// overviewkernel.h) as four bit planes; from them each paying level's draws are one mask. The
// masks OR'ed give the row's paying draws as bits, whose runs of zeros are read a word at a time.
// The list's totals need, for each draw, how many rows reached each paying level: those counts are
// kept bit-sliced across the rows (a bit plane per binary digit of the count, a word of 64 draws
// at a time), added 16 rows at a time through a tree of full adders, and turned into one number a
// draw only once a pass, so no loop runs over the set bits of a mask.
//
// The pass's inner loop (payoutgroup.h) is written once over an Ops type (the word and its adders):
// on the plain path two 64-bit words side by side in the compiler's vector type (one word where
// the compiler has no vector type), on the AVX2 and AVX-512 paths four (payoutkernel_avx2.cpp).

#include "analysis/historyindex.h"
#include "analysis/payout.h"
#include "textio/cpupath.h"
#include "textio/progress.h"
#include "textio/rowbuffer.h"

#include <cstdint>
#include <vector>

namespace keno {

struct PayoutOptions {
    unsigned threads = 0; // 0: all cores this process may use
    CpuPath path = chosenCpuPath(); // the inner loop's path, as far as the processor has it (tests try each)
    std::size_t shareRows = 1024;   // rows a thread takes at a time (tests make it small)
};

// Memory computePayout takes for that many rows and counted draws on that many threads, besides
// what its results keep (Payout: 4 bytes a row, 8 a counted draw, included).
std::uint64_t payoutMemory(std::size_t rows, std::size_t counted, unsigned threads);

// Threads computePayout uses for that many rows (threads 0: all cores this process may use).
unsigned payoutThreads(std::size_t rows, unsigned threads = 0);

// Fills out (but for nothing of the overview itself) for the rows against the index, with game
// size K's multipliers and the stake of the table. False when cancelled; progress->done counts
// the rows done.
bool computePayout(const HistoryIndex &index, const RowBuffer &rows, int gameSize, const Paytable &table, Payout &out,
                   Progress *progress = nullptr, const PayoutOptions &options = {});

// The Húzások tab's counts, through the same inner loop and its bit-sliced counters: for each
// counted draw d in [first, last) and each of the levels (0..K, at most 11 of them), how many rows
// drew exactly that many of their numbers in d, at counts[(d - first) * levels.size() + i]. False
// when cancelled (progress is only asked, its done count is left alone).
bool countDrawLevels(const HistoryIndex &index, const RowBuffer &rows, int gameSize, const std::vector<int> &levels,
                     std::size_t first, std::size_t last, std::vector<std::uint32_t> &counts,
                     const Progress *progress = nullptr, const PayoutOptions &options = {});

// Memory countDrawLevels takes for that many levels and draws on that many threads, besides its
// counts (4 bytes a level and draw).
std::uint64_t drawLevelsMemory(std::size_t rows, std::size_t levels, std::size_t draws, unsigned threads);

} // namespace keno
