#pragma once
// The player's own paytable, nyeremeny.txt in the data folder: what one row pays for each number
// of hits, as a multiple of its stake. Paytables differ by game and change over the years, so the
// program knows none of its own; every figure of the Nyeremény tab is only as right as this file.
//
//   # a comment, from '#' to the line end; blank lines are skipped
//   tét 200        the stake of one row on one draw, 1..1,000,000 forints (default 1), at most once
//   10 5 2         playing 10 numbers, 5 hits pay 2 times the stake (K 1..10, H 0..K, M 0..100,000,000)
//
// Fields are separated by blanks or tabs; `tét` may be written `tet`, in any case, its é in UTF-8
// or in Windows-1250. A (K, H) pair written twice, or any other line, is an error of that line.

#include "textio/outputfile.h"
#include "textio/textchannel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keno {

inline constexpr const char *paytableFileName = "nyeremeny.txt";
inline constexpr std::int64_t maxStake = 1'000'000;
inline constexpr std::int64_t maxMultiplier = 100'000'000;
// A paytable is a few lines; a file over this size is refused before it is read.
inline constexpr std::uint64_t paytableFileLimit = std::uint64_t{1} << 20;

// Multipliers of one game size, by hits 0..10 (those above the game size stay 0).
using Multipliers = std::array<std::int64_t, 11>;

struct Paytable {
    std::int64_t stake = 1;
    std::array<Multipliers, 11> multiplier{};           // [K][H]; a level not written pays 0
    std::array<std::array<bool, 11>, 11> written{};    // [K][H]: the file has a line for it

    // Whether the file has any line for game size K.
    bool covers(int gameSize) const;
    const Multipliers &of(int gameSize) const { return multiplier[static_cast<std::size_t>(gameSize)]; }
};

// The text of a paytable, as 8-bit text (readWholeFile's). False with the 1-based number of the
// first line that breaks a rule.
bool parsePaytable(std::string_view text, Paytable &table, std::size_t &badLine);

// Which rule a line breaks.
enum class PaytableFault {
    Fields,          // neither a stake nor three fields (a thousands blank: "10 9 8 000")
    NotNumber,       // a field of a level that is not all digits
    GameSizeRange,   // K outside 1..10
    HitsRange,       // H outside 0..K
    MultiplierRange, // M over maxMultiplier
    StakeFields,     // "tét" without one number
    StakeRange,      // the stake outside 1..maxStake
    StakeTwice,      // a second stake line
    LevelTwice,      // a (K, H) pair written before
};
struct PaytableBadLine {
    std::size_t number = 0;    // 1-based
    std::string text;          // the line's bytes, without its line end
    PaytableFault fault = PaytableFault::Fields;
    std::size_t fields = 0;    // Fields: how many it has
    std::string word;          // NotNumber: the field
    std::size_t firstLine = 0; // StakeTwice, LevelTwice: where it stood first
};
// Every line of the text that breaks a rule, in file order.
std::vector<PaytableBadLine> paytableBadLines(std::string_view text);
// The message of a bad line: the file, the line quoted, what is wrong, and what a line may hold.
std::string paytableBadLineText(const std::string &fileName, const PaytableBadLine &line);
// Its parts: what is wrong with it, and the line as a message quotes it (UTF-8, a long one cut).
std::string paytableFaultText(const PaytableBadLine &line);
std::string paytableQuotedLine(std::string_view line);
// What a bad line becomes when the dialog writes the file: a comment that keeps it.
std::string paytableBadLineComment(std::string_view line);

struct PaytableRead {
    enum class Outcome { Read, Missing, Unreadable, BadLine };
    Outcome outcome = Outcome::Missing;
    Paytable table;             // Read: the figures
    Paytable usable;            // Read, BadLine: the figures of the lines that keep the rules
    std::filesystem::path path; // the file, as found (whatever the case of its name)
    std::size_t line = 0;       // BadLine: the first one's number
    std::vector<PaytableBadLine> badLines; // BadLine: every one
    std::string reason;         // Unreadable: why
};

// nyeremeny.txt of the folder, found whatever the case of its name; over paytableFileLimit it is
// Unreadable, by its size, before it is read.
PaytableRead readPaytable(const std::filesystem::path &folder);

// Why the Nyeremény tab cannot use the paytable read for game size gameSize, in the words it shows:
// the first line that breaks a rule (quoted, with what is wrong and what a line may hold), why the
// file cannot be read, or, for no file or one without a line of that game size, how to write one in
// folder. Nothing when it can be used.
std::optional<std::string> paytableProblem(const PaytableRead &read, int gameSize, const std::filesystem::path &folder);

// The text of the file after the dialog: the stake and game size K's multipliers put in, every
// other line (comments, blank lines, other game sizes) kept as it was. A line of K whose level
// stays is given its new multiplier and keeps its comment; the levels that pay and have no line
// yet follow the last line of K (else the end), from the highest down; a line that breaks a rule
// is kept as a comment ("# hibás sor: 10 9 8 000"), so the text always reads. `text` is what the
// file holds (empty for a new file).
std::string paytableWithLevels(std::string_view text, int gameSize, std::int64_t stake, const Multipliers &levels);

// Writes that text into the folder's nyeremeny.txt (a new one when there is none) through a
// temporary file, flushed and renamed into place: a crash leaves the old file or the new one.
// The file is read again and written under the folder's UpdateLock (the one Frissítés holds), in
// its own encoding (UTF-16, UTF-8 with or without its mark, Windows-1250) and line ends, and
// keeps its mode where the disk keeps modes; a symbolic link stays, the file it names is
// rewritten. Its lines that break a rule are kept as comments. False with the path and the
// reason of the step that failed; a file that cannot be read (or is too large), a link to
// nothing, or a lock held by a Frissítés is not replaced. way: see NewFileWay (Placeholder: a
// disk that keeps no modes, for tests).
bool savePaytable(const std::filesystem::path &folder, int gameSize, std::int64_t stake, const Multipliers &levels,
                  FileError &error, NewFileWay way = NewFileWay::Best);

} // namespace keno
