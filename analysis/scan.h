#pragma once
// The track-record scan: every draw of the history in which all numbers of a combination were
// drawn, with the number of draws since the one before.
//
// A history record holds the draw number in its first 4 characters and 20 drawn numbers in the
// 3-character fields at columns 5-7, 8-10, ... 62-64; a record with a five-digit draw number has
// its fields one column further right (fiveDigitDraw in records.h says when). A record is a full
// hit when every number of the combination is among the values of its 20 fields, in whatever
// order either lists them.

#include "textio/cpupath.h"
#include "textio/rowbuffer.h"
#include "textio/textchannel.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace keno {

// The usual record: a four-digit draw number and 20 fields of three columns.
inline constexpr std::size_t historyRecordWidth = 64;
// What of a record is read: a five-digit draw number puts its fields one column further right.
inline constexpr std::size_t historyHeadWidth = 65;
inline constexpr int drawnPerRecord = 20;
inline constexpr const char *historyFileName = "KENO.OLD";

struct ScanResult {
    RowBuffer rows;             // full-hit rows, then the summary row
    std::int32_t drawNumber = 0; // draw number of the last record that had one
};

// Scans history text held in memory. drawNumber is the value kept from before the scan. path: the
// instruction set to take, as far as the processor has it (the same result on every path).
ScanResult scanHistory(std::string_view history, std::string_view keyRow, int gameSize,
                       std::int32_t drawNumber, CpuPath path = chosenCpuPath());

// How scanHistoryFile reads the file: through a read-only mapping where the system allows one
// (MappedFile: without copying it; read again in blocks where the file changes its size or is
// cut short meanwhile), or in blocks of 64 KiB only (tests try both).
enum class HistoryReading { mapped, blocks };

// Scans a history file in one pass in bounded memory. False when it cannot be opened or read;
// result is then left untouched.
bool scanHistoryFile(const std::filesystem::path &file, std::string_view keyRow, int gameSize,
                     std::int32_t drawNumber, ScanResult &result, FileError &error, CpuPath path = chosenCpuPath(),
                     HistoryReading reading = HistoryReading::mapped);

} // namespace keno
