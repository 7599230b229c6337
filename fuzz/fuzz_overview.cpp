// The overview from the history index against the plain per-row version, over any history and
// any key rows, on every path of the kernel the processor has.

#include "analysis/keyfile.h"
#include "analysis/overview.h"
#include "reference.h"
#include "tests/keyrows.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const int gameSize = 8 + data[0] % 3;
    const std::int32_t kept = static_cast<std::int16_t>(data[1] | (data[2] << 8));
    const auto path = static_cast<keno::CpuPath>(data[3] % 3);
    // Level 3 from the triple counts as a large list over a long history takes it, on a path that can.
    const bool triples = data[3] / 3 % 2;
    std::string rest(reinterpret_cast<const char *>(data + 4), size - 4);
    // Key rows up to the first NUL, the history after it.
    const std::size_t cut = std::min(rest.find('\0'), rest.size());
    const std::string keys = rest.substr(0, std::min<std::size_t>(cut, 400));
    const std::string history = cut < rest.size() ? rest.substr(cut + 1) : std::string();

    const keno::RowBuffer rows = rowsOf(keys);

    const keno::HistoryIndex index = keno::indexHistory(history, kept);
    keno::Overview overview;
    const keno::OverviewOptions options{2, path, triples ? 1 : keno::defaultTripleRows, triples ? 1 : keno::defaultTripleDraws};
    if (!keno::computeOverview(index, rows, gameSize, overview, nullptr, options))
        std::abort();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const reference::OverviewLine want = reference::overviewLine(history, std::string(rows.row(i)), gameSize, kept);
        const keno::OverviewLine &got = overview.lines[i];
        if (static_cast<long long>(got.fullHits) != want.fullHits || overview.since(got) != want.since)
            std::abort();
        if (want.lastHit && got.lastHit != *want.lastHit)
            std::abort();
        if (want.longestGap.has_value() != (got.fullHits >= 2) || (want.longestGap && got.longestGap != *want.longestGap))
            std::abort();
        for (int j = 0; j < gameSize; ++j)
            if (static_cast<long long>(got.levels[static_cast<std::size_t>(j)]) != want.levels[static_cast<std::size_t>(j)])
                std::abort();
    }
    return 0;
}
