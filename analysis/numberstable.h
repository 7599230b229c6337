#pragma once
// The 80 numbers' own track record, from the history index: for each number how many counted
// draws held it, what chance gives for that, how far the count lies from it, when it came last,
// how long it has been away, and its longest absence. It is the track record of the 80 one-number
// rows: the figures equal the scan's for a row of that number alone.

#include "analysis/historyindex.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keno {

struct NumberLine {
    int number = 0;
    std::uint32_t drawn = 0;                // counted draws that hold it
    std::optional<std::int32_t> lastDraw;   // the draw number of the last of them
    std::int64_t since = 0;                 // DrawNumber at the end minus lastDraw (or DrawNumber)
    std::optional<std::int64_t> longestGap; // largest difference of consecutive ones, with two or more
};

struct NumbersTable {
    std::size_t counted = 0;        // N
    std::int32_t drawNumber = 0;
    std::array<NumberLine, 80> lines{}; // numbers 1..80 in order
};

NumbersTable numbersTable(const HistoryIndex &index);

// "Várható": N / 4 with one decimal and a decimal comma, a half rounded up (37.25 is 37,3).
std::string numbersExpectedText(std::size_t counted);
// "Eltérés": (4 drawn - N) / sqrt(3N), one decimal, a half rounded away from zero, "0,0" never
// "-0,0"; empty with no counted draw.
std::string deviationText(std::uint32_t drawn, std::size_t counted);
double deviation(std::uint32_t drawn, std::size_t counted);

// The column headers, UTF-8.
std::vector<std::string> numbersHeaders();
// The exported table: the UTF-8 byte-order mark and the header line, then a line a number; ';'
// between fields, CR LF line ends.
std::string numbersCsvHeader();
std::string numbersCsvLine(const NumbersTable &table, std::size_t line);

} // namespace keno
