// The paytable's reader over any bytes, against the plain version; and the text the dialog writes
// back (a file with bad lines too, which it keeps as comments): it reads again, with the new stake and levels of its game size and every other size's as
// they were.

#include "reference.h"
#include "analysis/paytable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    keno::Paytable table;
    std::size_t bad = 0;
    const bool ok = keno::parsePaytable(text, table, bad);
    const reference::PaytableRead want = reference::paytable(text);
    if (ok != (want.badLine == 0) || bad != want.badLine)
        std::abort();
    if (!ok) {
        // The dialog keeps every bad line as a comment: what it writes always reads.
        const std::string mended = keno::paytableWithLevels(text, 8, 1, keno::Multipliers{});
        keno::Paytable again;
        if (!keno::parsePaytable(mended, again, bad) || !keno::paytableBadLines(mended).empty())
            std::abort();
        return 0;
    }
    if (table.stake != want.stake)
        std::abort();
    for (int k = 1; k <= 10; ++k)
        for (int h = 0; h <= 10; ++h)
            if (table.multiplier[k][h] != want.multiplier[k][h])
                std::abort();

    // The dialog's change of one game size, chosen from the input.
    const int K = 1 + static_cast<int>(size % 10);
    keno::Multipliers levels{};
    for (int h = 0; h <= K; ++h)
        levels[static_cast<std::size_t>(h)] = static_cast<std::int64_t>((size * 7919u + static_cast<unsigned>(h) * 104729u) % 1000) * (h % 3);
    const std::int64_t stake = 1 + static_cast<std::int64_t>(size % 999999);
    const std::string written = keno::paytableWithLevels(text, K, stake, levels);
    keno::Paytable again;
    if (!keno::parsePaytable(written, again, bad) || again.stake != stake || again.of(K) != levels)
        std::abort();
    for (int k = 1; k <= 10; ++k)
        if (k != K && again.of(k) != table.of(k))
            std::abort();
    return 0;
}
