#pragma once
// The history read once for the overview: for each value 0..99 a bitset over the draws that count
// (records whose draw number converts), the draw numbers in file order, and how many draws hold
// each value and each pair of values. A row's numbers are two columns wide, so no other value can
// match one.
//
// The bitsets are kept in passes of passWords words (passDraws draws): one pass holds every
// value's words for its draws side by side, so that a block of rows computed over one pass finds
// all of it in the core's own cache, and the index grows a pass at a time while the history is
// read, without ever copying what it holds.

#include "textio/progress.h"
#include "textio/textchannel.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace keno {

inline constexpr int indexedValues = 100;
inline constexpr std::size_t passWords = 1024;
inline constexpr std::size_t passDraws = passWords * 64;
// Words from one value's bitset in a pass to the next one's: a cache line more than the bitset, so
// that the values' words for the same draws do not all fall into one set of the cache.
inline constexpr std::size_t passStride = passWords + 8;

struct alignas(64) IndexPass {
    std::uint64_t bits[indexedValues * passStride]; // value v's words at [v * passStride, v * passStride + passWords)
    std::int32_t draws[passDraws];                 // draw number of each counted record
};

struct HistoryIndex {
    std::size_t counted = 0;  // counted draws
    std::size_t words = 0;    // 64-bit words of one value's bitset: counted / 64 rounded up to eight
    std::vector<std::unique_ptr<IndexPass>> passes;
    std::int32_t drawNumber = 0; // the draw number a scan would end with
    std::array<std::uint32_t, indexedValues> drawsWith{}; // draws that hold each value
    std::vector<std::uint32_t> pairs; // draws that hold both of two values, [a * indexedValues + b]

    // Value v's words of pass p.
    const std::uint64_t *bitsOf(int value, std::size_t pass) const
    {
        return passes[pass]->bits + static_cast<std::size_t>(value) * passStride;
    }
    std::int32_t draw(std::size_t i) const { return passes[i / passDraws]->draws[i % passDraws]; }
    std::uint32_t drawsWithBoth(int a, int b) const
    {
        return pairs[static_cast<std::size_t>(a) * indexedValues + static_cast<std::size_t>(b)];
    }
    // For tests: the draw numbers in order, and whether draw i holds a value.
    std::vector<std::int32_t> drawList() const;
    bool holds(int value, std::size_t i) const
    {
        return (bitsOf(value, i / passDraws)[i % passDraws / 64] >> (i % 64)) & 1;
    }
};

struct Kernels;

// How many draws hold each three different values of the index, for the third binomial moment of a
// row's hits (the sum over its three-number subsets), from which the overview takes one level
// instead of counting it. Only values some draw holds have a place: a triple with any other holds
// in no draw.
struct TripleCounts {
    std::array<std::int16_t, indexedValues> rank{}; // of each value among those held, -1 for the others
    std::vector<std::uint32_t> counts;              // of ranks a < b < c at C(c, 3) + C(b, 2) + a

    // Draws that hold the three different values.
    std::uint32_t of(int a, int b, int c) const;
};

// The counts from the index's bitsets, on up to threads threads (0: all this process may use).
TripleCounts countTriples(const HistoryIndex &index, const Kernels &kernels, unsigned threads);

// Memory an index of that many counted draws takes.
std::uint64_t historyIndexMemory(std::size_t counted);

// Indexes history text held in memory; drawNumber is the value kept from before.
HistoryIndex indexHistory(std::string_view history, std::int32_t drawNumber);

// Indexes a history file in one pass. False when it cannot be read, when the index would need
// more than memoryLimit bytes (Failure::NoMemory), or when cancelled (Failure::Cancelled).
bool indexHistoryFile(const std::filesystem::path &file, std::int32_t drawNumber, HistoryIndex &index,
                      FileError &error, const Progress *progress = nullptr, std::uint64_t memoryLimit = UINT64_MAX);

} // namespace keno
