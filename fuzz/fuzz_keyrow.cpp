// The numbers of a key row, whether they are what its text says (the lists' mark), and the order
// of loaded rows, over any bytes.

#include "analysis/keyfile.h"
#include "textio/itemreader.h"
#include "reference.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int gameSize = 8 + data[0] % 3;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    const auto got = keno::keyNumbers(text, gameSize);
    const auto want = reference::keyNumbers(text, gameSize);
    for (int k = 0; k < gameSize; ++k)
        if (got[static_cast<std::size_t>(k)] != want[static_cast<std::size_t>(k)])
            std::abort();
    for (int k = gameSize; k < 10; ++k)
        if (got[static_cast<std::size_t>(k)] != 0)
            std::abort();

    // The mark: the fault the lists show, the same from the quick way and the whole check.
    const keno::RowCheck check = keno::checkRow(text, gameSize);
    const bool misread = check.fault != keno::RowCheck::Fault::None;
    if (misread != reference::rowMisread(text, gameSize) || keno::rowFault(text, gameSize) != check.fault
        || misread == keno::rowCheckTip(check, gameSize).empty())
        std::abort();

    // The text as a key file: its items in byte order.
    keno::RowBuffer rows(text);
    keno::ItemReader reader(rows.bytes());
    while (!reader.atEnd()) {
        const auto item = reader.readItem();
        rows.addSpan(static_cast<std::uint32_t>(item.data() - rows.bytes().data()),
                     static_cast<std::uint32_t>(item.size()));
    }
    keno::RowBuffer sliced = rows;
    keno::sortRows(rows);
    std::vector<std::string> expected = reference::items(text);
    std::sort(expected.begin(), expected.end());
    if (rows.toStrings() != expected)
        std::abort();
    // The same in slices sorted apart and merged, in any number of them.
    keno::sortRows(sliced, 1 + (data[0] >> 2) % 17);
    if (sliced.toStrings() != expected)
        std::abort();
    return 0;
}
