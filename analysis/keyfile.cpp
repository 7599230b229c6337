#include "keyfile.h"

#include "textio/itemreader.h"
#include "textio/messages.h"
#include "textio/numbertext.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace keno {

std::string keyFileName(int gameSize)
{
    std::string name = "dkulcs";
    name += std::to_string(gameSize);
    name += ".txt";
    return name;
}

namespace {

struct RowOrder {
    const char *base;
    bool operator()(const RowBuffer::Span &a, const RowBuffer::Span &b) const
    {
        const std::uint32_t n = std::min(a.length, b.length);
        const int c = n ? std::memcmp(base + a.offset, base + b.offset, n) : 0;
        return c != 0 ? c < 0 : a.length < b.length;
    }
};

// Below this many rows a thread costs more than it saves.
constexpr std::size_t rowsPerThread = std::size_t{1} << 16;

} // namespace

void sortRows(RowBuffer &rows, std::size_t parts)
{
    auto &spans = rows.spans();
    const RowOrder order{rows.bytes().data()};
    const std::size_t n = spans.size();
    if (parts == 0)
        parts = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), n / rowsPerThread);
    parts = std::min(parts, std::max<std::size_t>(n, 1));
    if (parts < 2) {
        std::sort(spans.begin(), spans.end(), order);
        return;
    }

    // Sort slices side by side, then merge neighbours pairwise, also side by side.
    std::vector<std::size_t> bounds(parts + 1);
    for (std::size_t i = 0; i <= parts; ++i)
        bounds[i] = n * i / parts;
    {
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < parts; ++i)
            workers.emplace_back([&, i] { std::sort(spans.begin() + bounds[i], spans.begin() + bounds[i + 1], order); });
    }
    std::vector<RowBuffer::Span> merged(n);
    auto *from = &spans;
    auto *to = &merged;
    while (bounds.size() > 2) {
        std::vector<std::size_t> next;
        {
            std::vector<std::jthread> workers;
            for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) {
                next.push_back(bounds[i]);
                if (i + 2 < bounds.size()) {
                    workers.emplace_back([=, &order] {
                        std::merge(from->begin() + bounds[i], from->begin() + bounds[i + 1],
                                   from->begin() + bounds[i + 1], from->begin() + bounds[i + 2],
                                   to->begin() + bounds[i], order);
                    });
                } else {
                    std::copy(from->begin() + bounds[i], from->begin() + bounds[i + 1], to->begin() + bounds[i]);
                }
            }
        }
        next.push_back(n);
        bounds = std::move(next);
        std::swap(from, to);
    }
    if (from != &spans)
        spans.swap(merged);
}

bool loadKeyFile(const std::filesystem::path &file, RowBuffer &rows, FileError &error, std::uint64_t memoryLimit)
{
    rows.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > RowBuffer::maxBytes) {
        error = {file, text::reasonTooLarge};
        return false;
    }
    if (!ec && keyFileMemory(size, 0) > memoryLimit) {
        error = {file, text::reasonNoMemory};
        return false;
    }
    try {
        std::string bytes;
        if (!readWholeFile(file, bytes, error))
            return false;
        if (bytes.size() > RowBuffer::maxBytes) {
            error = {file, text::reasonTooLarge};
            return false;
        }

        // Counted first, so that the index is allocated once at its final size, or not at all.
        std::size_t count = 0;
        for (ItemReader counter(bytes); !counter.atEnd(); counter.readItem())
            ++count;
        if (keyFileMemory(bytes.size(), count) > memoryLimit) {
            error = {file, text::reasonNoMemory};
            return false;
        }
        RowBuffer loaded(std::move(bytes));
        const std::string_view textBytes = loaded.bytes();
        loaded.reserveRows(count);
        ItemReader reader(textBytes);
        while (!reader.atEnd()) {
            const std::string_view item = reader.readItem();
            loaded.addSpan(static_cast<std::uint32_t>(item.data() - textBytes.data()),
                           static_cast<std::uint32_t>(item.size()));
        }
        sortRows(loaded);
        rows = std::move(loaded);
        return true;
    } catch (const std::bad_alloc &) {
        error = {file, text::reasonNoMemory};
    } catch (const std::system_error &) {
        error = {file, text::reasonNoThreads};
    }
    rows.clear();
    return false;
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
