#pragma once
// One row's track record draw by draw: how many of its numbers each counted draw held, in file
// order, from the history index (a number that stands twice in the row counts twice, as in the
// overview's levels).

#include "analysis/historyindex.h"
#include "textio/progress.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace keno {

// False when cancelled.
bool rowSeries(const HistoryIndex &index, std::string_view keyRow, int gameSize, std::vector<std::uint8_t> &series,
               const Progress *progress = nullptr);

} // namespace keno
