#pragma once
// The overview: for every combination row at once, what the track-record scan would report for it
// (full hits, the last one, the draws since) and how close the other draws came (how many drew
// exactly j of its numbers, for every j below the game size).
//
// The history is read once into an index: for each value 0..99 a bitset over the draws that count
// (records whose draw number converts). A row's numbers are two columns wide, so no other value can
// match one. Each row is then computed from its numbers' bitsets, many draws per machine word.

#include "textio/rowbuffer.h"
#include "textio/textchannel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace keno {

inline constexpr int indexedValues = 100;

struct HistoryIndex {
    std::vector<std::int32_t> draws;  // draw number of each counted record, in file order
    std::size_t words = 0;            // 64-bit words in one value's bitset
    std::vector<std::uint64_t> bits;  // value v's bitset: words [v * words, (v + 1) * words)
    std::int32_t drawNumber = 0;      // the draw number a scan would end with
    std::array<std::uint32_t, indexedValues> drawsWith{}; // draws that hold each value
    std::vector<std::uint32_t> pairs; // draws that hold both of two values, [a * indexedValues + b]

    const std::uint64_t *bitsOf(int value) const { return bits.data() + static_cast<std::size_t>(value) * words; }
    std::uint32_t drawsWithBoth(int a, int b) const
    {
        return pairs[static_cast<std::size_t>(a) * indexedValues + static_cast<std::size_t>(b)];
    }
};

// Progress of a computation on other threads, and the user's wish to stop it.
struct OverviewProgress {
    std::atomic<std::size_t> rowsDone{0};
    std::atomic<bool> cancel{false};
};

// Indexes history text held in memory; drawNumber is the value kept from before.
HistoryIndex indexHistory(std::string_view history, std::int32_t drawNumber);
// Indexes a history file in one pass. False when it cannot be read, or when cancelled (the
// error's reason is then empty).
bool indexHistoryFile(const std::filesystem::path &file, std::int32_t drawNumber, HistoryIndex &index,
                      FileError &error, const OverviewProgress *progress = nullptr);

struct OverviewLine {
    std::uint32_t fullHits = 0;
    std::int32_t lastHit = 0;     // draw number of the last full hit, when there is one
    std::int64_t longestGap = 0;  // largest difference of consecutive full hits, with two or more
    std::array<std::uint32_t, 10> levels{}; // levels[j]: draws that held exactly j of the numbers
};

struct Overview {
    int gameSize = 10;
    std::int32_t drawNumber = 0; // the last draw read, as the scan shows it in Label1
    std::size_t counted = 0;     // draws that counted
    std::vector<OverviewLine> lines; // one a row, in the rows' order

    // "Azóta": the draws since the last full hit, as the scan's summary row gives it.
    std::int64_t since(const OverviewLine &line) const
    {
        return std::int64_t{drawNumber} - (line.fullHits ? line.lastHit : 0);
    }
};

// Every row against the index, on `threads` threads (0: all cores). False when cancelled.
bool computeOverview(const HistoryIndex &index, const RowBuffer &rows, int gameSize, Overview &out,
                     OverviewProgress *progress = nullptr, unsigned threads = 0);

// Whether the 512-bit kernel may be used where the processor has it (the tests try both ways).
// True when the choice takes effect on this machine.
bool allowWideKernel(bool allowed);

// Threads computeOverview uses for that many rows.
unsigned overviewThreads(std::size_t rows, unsigned threads = 0);

// The column headers of the table, UTF-8.
std::vector<std::string> overviewHeaders(int gameSize);

// The exported table: the UTF-8 byte-order mark and the header line, then one line of a row.
// Fields are separated by ';', lines end with CR LF.
std::string overviewCsvHeader(int gameSize);
std::string overviewCsvLine(const Overview &overview, std::size_t line, std::string_view rowBytes);

} // namespace keno
