#pragma once
// The overview table as the export writes it: the UTF-8 byte-order mark and the header line, then
// one line a row. Fields are separated by ';', lines end with CR LF.

#include "analysis/overview.h"

#include <string>
#include <string_view>
#include <vector>

namespace keno {

// The column headers of the table, UTF-8.
std::vector<std::string> overviewHeaders(int gameSize);

std::string overviewCsvHeader(int gameSize);
std::string overviewCsvLine(const Overview &overview, std::size_t line, std::string_view rowBytes);

} // namespace keno
