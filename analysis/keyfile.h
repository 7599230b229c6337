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

namespace keno {

// Game size 10, 9 or 8.
std::string keyFileName(int gameSize);

// Every item of the file as a row, in ascending byte order. On failure rows is left empty.
bool loadKeyFile(const std::filesystem::path &file, RowBuffer &rows, FileError &error);

// Puts the rows in ascending byte order (a shorter row before a longer one it begins).
void sortRows(RowBuffer &rows);

// The gameSize numbers of a row; a number whose columns lie past the end of the row is 0.
std::array<std::int32_t, 10> keyNumbers(std::string_view row, int gameSize);

} // namespace keno
