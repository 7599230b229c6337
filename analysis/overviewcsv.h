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
// A row's text as an export's first field: UTF-8, quoted when it holds ';' or '"'.
std::string csvRowField(std::string_view rowBytes);
std::string overviewCsvLine(const Overview &overview, std::size_t line, std::string_view rowBytes);

} // namespace keno
