#pragma once
// Bringing the draw history up to date from the lottery operator's download: a `keno.csv` of one
// draw a line, newest first, fields separated by ';' (year;week;day;date;then the 20 numbers),
// without draw numbers. The draws after the last one KENO.OLD holds are appended to it, numbered
// on from that one; with no KENO.OLD (or none with a valid record) the history is made anew from
// the file, numbered 1, 2, ... from its oldest draw. The previous KENO.OLD is kept as KENO.BAK.

#include "analysis/drawtable.h"
#include "textio/outputfile.h"
#include "textio/progress.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keno {

inline constexpr const char *backupFileName = "KENO.BAK";

// The operator's file is refused above this size (the whole Keno history is under 1 MB) and for a
// line longer than this, so that its read stays within a small multiple of a real file.
inline constexpr std::uint64_t operatorFileLimit = std::uint64_t{64} << 20;
inline constexpr std::size_t operatorLineLimit = 4096;
// The largest draw number a history record holds (five digits).
inline constexpr long long lastDrawNumber = 99'999;

struct OperatorDraw {
    std::array<int, 20> numbers{};
    std::size_t line = 0; // where it stands in the file (1-based)
    std::optional<long long> year;
    std::optional<std::array<int, 3>> date; // year, month, day
};

struct OperatorFile {
    std::vector<OperatorDraw> draws; // oldest first
    std::size_t badLine = 0;         // the first line that is neither skipped nor a draw (1-based)
    std::size_t longLine = 0;        // the first line longer than operatorLineLimit; nothing read after it
    // Whether the years (or, in one year, the dates) of the first and last draw lines told the
    // order; where not, the draws are taken newest first, and the history may tell otherwise.
    bool orderByYears = false;
    std::size_t unendedLine = 0; // the last line, when it is a draw without a line end after it
    bool cancelled = false;
};

// Reads the operator's file from its text (already decoded: see readWholeFile).
OperatorFile readOperatorFile(std::string_view text, const Progress *progress = nullptr);

struct UpdateResult {
    enum class Outcome {
        Written,         // count new draws appended, numbered firstDraw to lastDraw
        NothingNew,      // the file has no draw after KENO.OLD's last one, lastDraw (dated lastDate)
        Unreadable,      // path could not be read: the operator's file or KENO.OLD
        BadLine,         // the operator's file has a line that is no draw, line badLine
        LastDrawMissing, // KENO.OLD's last draw is not in the file
        SaveFailed,      // KENO.OLD could not be written: path, reason
        Cancelled,
        // Refusals of the operator's file; nothing is written.
        NoDraws,         // not a single draw line in it (an empty file, a web page, other bytes)
        TooLarge,        // larger than operatorFileLimit
        LineTooLong,     // line is longer than operatorLineLimit
        OverlapConflict, // its line differs from KENO.OLD's draw drawNumber, which it should repeat
        DoubledLine,     // line repeats the draw before it
        DatesOutOfOrder, // line's date is not later than the one of the draw before it
        CutShort,        // its last line, a new draw, has no line end: the download looks cut
        PastLastNumber,  // the new draws would be numbered past lastDrawNumber
        // Refusals of the folder; nothing is written.
        Busy,            // another update of the folder (path) is running
        HistoryChanged,  // KENO.OLD (path) was changed by someone else while the update ran
        DanglingLink,    // KENO.OLD is a symbolic link to nothing (path: where it points)
    };
    Outcome outcome = Outcome::Cancelled;
    std::filesystem::path path;
    std::string reason;
    std::size_t badLine = 0;
    std::size_t line = 0;      // the line of the operator's file a refusal names
    long long drawNumber = 0;  // OverlapConflict: the history's draw the line differs from
    std::size_t count = 0;
    long long firstDraw = 0;
    long long lastDraw = 0;
    std::optional<std::array<int, 3>> lastDate; // the last new draw's date in the operator's file
    // Written, with rows given to the update's work: what they did in the new draws.
    std::optional<NewDrawsCheck> listCheck;
};

// The new history record: the draw number right-aligned to 4 (a longer number whole), then " nn"
// for each number, then CR LF.
std::string historyRecord(long long drawNumber, const std::array<int, 20> &numbers);

// The steps of an update after which another program may change KENO.OLD: the new history
// written aside, and the old one kept as KENO.BAK. The rename comes right after the second.
enum class UpdateStep { Written, BackedUp };

// What tests give an update to meet what their machine lacks: the ways of a FAT disk mounted
// through FUSE (NewFileWay::Placeholder: no hard links, no modes kept), and another program that
// changes KENO.OLD at a step.
struct UpdateSeams {
    NewFileWay way = NewFileWay::Best;
    std::function<void(UpdateStep)> meanwhile;
};

// Updates KENO.OLD (found whatever the case of its name) in folder from the operator's file.
// The whole run holds the folder's update lock. Where KENO.OLD is a symbolic link, the file it names
// is updated in its own folder, keeping its permissions where its disk keeps them; a link to
// nothing is refused. Right before the rename, KENO.OLD must still be the file that was read,
// byte for byte (its identity and a hash of its bytes). The file's draws that KENO.OLD already
// holds must be its valid records, draw for draw, as far back as both go; the new ones must not
// repeat the draw before them, nor go back in date, nor be numbered past lastDrawNumber.
UpdateResult updateHistory(const std::filesystem::path &operatorFile, const std::filesystem::path &folder,
                           Progress *progress = nullptr, const UpdateSeams &seams = {});
// The same from the operator's file as it came, whole, into memory (a download): every rule of a
// file read from the disk, the same bytes written; the results name source where they would name
// the file.
UpdateResult updateHistoryFromBytes(std::string_view bytes, const std::filesystem::path &source,
                                    const std::filesystem::path &folder, Progress *progress = nullptr);

} // namespace keno
