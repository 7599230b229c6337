#pragma once
// Combination key files: dkulcs10.txt, dkulcs9.txt, dkulcs8.txt, one combination a row, number k of
// a row in the two columns 3k-2 and 3k-1.

#include "textio/rowbuffer.h"
#include "textio/textchannel.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace keno {

// Game size 10, 9 or 8.
std::string keyFileName(int gameSize);

// Every item of the file as a row, in ascending byte order. On failure rows is left empty. A file
// whose rows would need more than memoryLimit bytes is refused before they are allocated; so is one
// of more than 4 GiB. Running out of memory or threads is a failure with its reason, not a crash.
bool loadKeyFile(const std::filesystem::path &file, RowBuffer &rows, FileError &error,
                 std::uint64_t memoryLimit = UINT64_MAX);

// Memory the rows of a key file take: its bytes and the index entries, three entries' worth a row
// while sorting (the entry and a sort key of twice its size) at most: the keys are those of a run
// of buckets, a quarter of the rows unless one bucket holds more.
inline std::uint64_t keyFileMemory(std::uint64_t bytes, std::uint64_t rows) { return bytes + 3 * sizeof(RowBuffer::Span) * rows; }

// Puts the rows in ascending byte order (a shorter row before a longer one it begins): into
// buckets of their first two bytes, then runs of whole buckets of at most a quarter of the rows
// one after another, each in `parts` slices sorted side by side and merged (0: as many as pay off
// on this machine).
void sortRows(RowBuffer &rows, std::size_t parts = 0);

// The gameSize numbers of a row; a number whose columns lie past the end of the row is 0.
std::array<std::int32_t, 10> keyNumbers(std::string_view row, int gameSize);

// A row read as the scan and the overview read it (its fixed columns) against what its text says
// read by blanks: the numbers up to the first word that is no number, which ends them (a note
// after the row is allowed). A row typed by hand (`1 5 12`, numbers over 80, one number too few)
// reads other numbers than its text shows; the reading stays as it is, and the lists mark it.
struct RowCheck {
    // The first that applies: a number outside 1..80, a number twice, another count than the
    // game size, the columns reading other numbers than the ones written.
    enum class Fault { None, Range, Twice, Count, Columns };
    Fault fault = Fault::None;
    std::array<std::int32_t, 10> read{}; // keyNumbers
    std::vector<std::string_view> written; // the numbers' texts, as they stand in the row
    std::string_view culprit;             // Range and Twice: that number's text
};
RowCheck checkRow(std::string_view row, int gameSize);
// The same, with no list: the fault alone.
RowCheck::Fault rowFault(std::string_view row, int gameSize);

// What a row's tooltip says of it, in UTF-8: the numbers as read and how to write the row; empty
// for a row without a fault.
std::string rowCheckTip(const RowCheck &check, int gameSize);

} // namespace keno
