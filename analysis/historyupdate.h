#pragma once
// Bringing the draw history up to date from the lottery operator's download: a `keno.csv` of one
// draw a line, newest first, fields separated by ';' (year;week;day;date;then the 20 numbers),
// without draw numbers. The draws after the last one KENO.OLD holds are appended to it, numbered
// on from that one; with no KENO.OLD (or none with a valid record) the history is made anew from
// the file, numbered 1, 2, ... from its oldest draw. The previous KENO.OLD is kept as KENO.BAK.

#include "textio/progress.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keno {

inline constexpr const char *backupFileName = "KENO.BAK";

struct OperatorDraw {
    std::array<int, 20> numbers{};
    std::optional<long long> year;
    std::optional<std::array<int, 3>> date; // year, month, day
};

struct OperatorFile {
    std::vector<OperatorDraw> draws; // oldest first
    std::size_t badLine = 0;         // the first line that is neither skipped nor a draw (1-based)
};

// Reads the operator's file from its text (already decoded: see readWholeFile).
OperatorFile readOperatorFile(std::string_view text);

struct UpdateResult {
    enum class Outcome {
        Written,         // count new draws appended, numbered firstDraw to lastDraw
        NothingNew,      // the file has no draw after KENO.OLD's last one (or none at all)
        Unreadable,      // path could not be read: the operator's file or KENO.OLD
        BadLine,         // the operator's file has a line that is no draw, line badLine
        LastDrawMissing, // KENO.OLD's last draw is not in the file
        SaveFailed,      // KENO.OLD could not be written: path, reason
        Cancelled,
    };
    Outcome outcome = Outcome::Cancelled;
    std::filesystem::path path;
    std::string reason;
    std::size_t badLine = 0;
    std::size_t count = 0;
    long long firstDraw = 0;
    long long lastDraw = 0;
    std::optional<std::array<int, 3>> lastDate; // the last new draw's date in the operator's file
};

// The new history record: the draw number right-aligned to 4 (a longer number whole), then " nn"
// for each number, then CR LF.
std::string historyRecord(long long drawNumber, const std::array<int, 20> &numbers);

// Updates KENO.OLD (found whatever the case of its name) in folder from the operator's file.
UpdateResult updateHistory(const std::filesystem::path &operatorFile, const std::filesystem::path &folder,
                           Progress *progress = nullptr);

} // namespace keno
