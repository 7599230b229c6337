#include "keyfile.h"

#include "textio/numbertext.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace keno {

std::string keyFileName(int gameSize) { return "dkulcs" + std::to_string(gameSize) + ".txt"; }

void sortRows(RowBuffer &rows)
{
    const char *base = rows.bytes().data();
    auto &spans = rows.spans();
    std::sort(spans.begin(), spans.end(), [base](const RowBuffer::Span &a, const RowBuffer::Span &b) {
        const std::uint32_t n = std::min(a.length, b.length);
        const int c = n ? std::memcmp(base + a.offset, base + b.offset, n) : 0;
        return c != 0 ? c < 0 : a.length < b.length;
    });
}

bool loadKeyFile(const std::filesystem::path &file, RowBuffer &rows, FileError &error)
{
    rows.clear();
    std::string bytes;
    if (!readWholeFile(file, bytes, error))
        return false;

    RowBuffer loaded(std::move(bytes));
    const std::string_view text = loaded.bytes();
    // Rows are short; a fair guess keeps the index from growing many times over.
    loaded.reserveRows(text.size() / 24 + 1);
    ItemReader reader(text);
    while (!reader.atEnd()) {
        const std::string_view item = reader.readItem();
        const auto length = std::min<std::size_t>(item.size(), std::numeric_limits<std::uint32_t>::max());
        loaded.addSpan(static_cast<std::uint64_t>(item.data() - text.data()),
                       static_cast<std::uint32_t>(length));
    }
    loaded.spans().shrink_to_fit();
    sortRows(loaded);
    rows = std::move(loaded);
    return true;
}

std::array<std::int32_t, 10> keyNumbers(std::string_view row, int gameSize)
{
    std::array<std::int32_t, 10> numbers{};
    for (int k = 0; k < gameSize && k < 10; ++k) {
        const std::size_t column = 3 * static_cast<std::size_t>(k);
        if (column < row.size())
            numbers[static_cast<std::size_t>(k)] = FieldValue(row.substr(column, 2));
    }
    return numbers;
}

} // namespace keno
