#include "keyfile.h"

#include "analysis/records.h"
#include "textio/cores.h"
#include "textio/parallel.h"
#include "textio/itemreader.h"
#include "textio/messages.h"
#include "textio/numbertext.h"
#include "textio/unwritten.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace keno {

std::string keyFileName(int gameSize)
{
    std::string name = "dkulcs";
    name += std::to_string(gameSize);
    name += ".txt";
    return name;
}

namespace {

// A row in the sort: its first eight bytes as one big-endian number (zeros past its end) beside
// where it lies, so that most comparisons read no row text at all.
struct SortKey {
    std::uint64_t prefix;
    std::uint32_t offset;
    std::uint32_t length;
};

// Eight bytes as one big-endian number, for comparing them at once.
inline std::uint64_t bigEndian8(const char *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__)
        v = __builtin_bswap64(v);
#else
        std::uint64_t r = 0;
        for (int i = 0; i < 8; ++i, v >>= 8)
            r = (r << 8) | (v & 0xFF);
        v = r;
#endif
    }
    return v;
}

// Bytes [from, from + 8) of a row as one big-endian number, zeros past its end.
std::uint64_t chunkOf(const char *row, std::uint32_t length, std::uint32_t from)
{
    if (length >= from && length - from >= 8)
        return bigEndian8(row + from);
    unsigned char bytes[8] = {};
    if (length > from)
        std::memcpy(bytes, row + from, std::min<std::uint32_t>(length - from, 8));
    std::uint64_t chunk = 0;
    for (unsigned char b : bytes)
        chunk = (chunk << 8) | b;
    return chunk;
}

std::uint64_t prefixOf(const char *row, std::uint32_t length) { return chunkOf(row, length, 0); }

// Ascending bytes, a shorter row before a longer one it begins. Equal prefixes fall back on the
// rows themselves (a row of zero bytes and a shorter row have the same prefix): their next eight
// bytes at once where both rows have them, the rest byte by byte.
struct KeyOrder {
    const char *base;
    bool operator()(const SortKey &a, const SortKey &b) const
    {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const std::uint32_t n = std::min(a.length, b.length);
        std::uint32_t same = std::min<std::uint32_t>(n, 8); // bytes known to be equal
        const char *x = base + a.offset, *y = base + b.offset;
        while (n - same >= 8) {
            const std::uint64_t u = bigEndian8(x + same), v = bigEndian8(y + same);
            if (u != v)
                return u < v;
            same += 8;
        }
        const int c = n > same ? std::memcmp(x + same, y + same, n - same) : 0;
        return c != 0 ? c < 0 : a.length < b.length;
    }
};

// Sorts keys by their rows, eight bytes at a time: by the prefix, then, within each run of equal
// prefixes, the rows that end inside those bytes first (shorter before longer: each begins the
// next), then the others by their next eight bytes, and so on. Each row's bytes are read once a
// level, in order, rather than twice at every comparison. Runs still equal after 64 bytes are
// rare and sorted by whole comparisons. Leaves each key's prefix on some chunk of its row.
void sortKeys(SortKey *first, SortKey *last, const char *base)
{
    struct Task {
        SortKey *first, *last;
        std::uint32_t depth; // bytes all rows of the task share; their keys hold the next eight
    };
    const KeyOrder whole{base};
    std::vector<Task> tasks{{first, last, 0}};
    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        if (task.depth >= 64) {
            std::sort(task.first, task.last, whole);
            continue;
        }
        std::sort(task.first, task.last, [](const SortKey &a, const SortKey &b) { return a.prefix < b.prefix; });
        for (SortKey *run = task.first; run < task.last;) {
            SortKey *end = run + 1;
            while (end < task.last && end->prefix == run->prefix)
                ++end;
            if (end - run > 1) {
                const std::uint32_t next = task.depth + 8;
                SortKey *continuing = std::partition(run, end, [next](const SortKey &k) { return k.length <= next; });
                std::sort(run, continuing, [](const SortKey &a, const SortKey &b) { return a.length < b.length; });
                if (end - continuing > 1) {
                    for (SortKey *k = continuing; k < end; ++k)
                        k->prefix = chunkOf(base + k->offset, k->length, next);
                    tasks.push_back({continuing, end, next});
                }
            }
            run = end;
        }
    }
}

// Below this many rows a thread costs more than it saves.
constexpr std::size_t rowsPerThread = std::size_t{1} << 16;

// Sorts the n spans from `spans` on: `parts` slices keyed and sorted side by side, then merged
// straight back into the spans. Its keys are those of these rows only.
void sortSpans(RowBuffer::Span *spans, std::size_t n, const char *base, std::size_t parts)
{
    const KeyOrder order{base};
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(n, 1));

    // Written by the slices' threads, each its own part: not cleared beforehand.
    std::vector<SortKey, UnwrittenAllocator<SortKey>> keys;
    keys.resize(n);
    std::vector<std::size_t> bounds(parts + 1);
    for (std::size_t i = 0; i <= parts; ++i)
        bounds[i] = n * i / parts;
    // Each slice is keyed and sorted on a core of its own.
    forEachIndex(parts, static_cast<unsigned>(parts), [&](std::size_t i) {
        for (std::size_t r = bounds[i]; r < bounds[i + 1]; ++r)
            keys[r] = {prefixOf(base + spans[r].offset, spans[r].length), spans[r].offset, spans[r].length};
        sortKeys(keys.data() + bounds[i], keys.data() + bounds[i + 1], base);
        // The merge compares prefixes again.
        for (std::size_t r = bounds[i]; r < bounds[i + 1]; ++r)
            keys[r].prefix = prefixOf(base + keys[r].offset, keys[r].length);
    });
    if (parts == 1) {
        for (std::size_t r = 0; r < n; ++r)
            spans[r] = {keys[r].offset, keys[r].length};
        return;
    }

    // Splitters from a sample of every slice cut the rows into `parts` ranges of about equal size;
    // each range is merged from all slices at once, on a core of its own, straight into the spans.
    std::vector<SortKey> sample;
    constexpr std::size_t perSlice = 64;
    for (std::size_t i = 0; i < parts; ++i)
        for (std::size_t s = 0; s < perSlice; ++s)
            if (bounds[i + 1] > bounds[i])
                sample.push_back(keys[bounds[i] + (bounds[i + 1] - bounds[i]) * s / perSlice]);
    std::sort(sample.begin(), sample.end(), order);
    // cut[t][i]: where range t starts in slice i.
    std::vector<std::vector<std::size_t>> cut(parts + 1, std::vector<std::size_t>(parts));
    for (std::size_t i = 0; i < parts; ++i) {
        cut[0][i] = bounds[i];
        cut[parts][i] = bounds[i + 1];
    }
    for (std::size_t t = 1; t < parts; ++t) {
        const SortKey &splitter = sample[sample.size() * t / parts];
        for (std::size_t i = 0; i < parts; ++i)
            cut[t][i] = static_cast<std::size_t>(
                std::lower_bound(keys.begin() + static_cast<std::ptrdiff_t>(bounds[i]),
                                 keys.begin() + static_cast<std::ptrdiff_t>(bounds[i + 1]), splitter, order) - keys.begin());
    }
    std::vector<std::size_t> start(parts + 1, 0);
    for (std::size_t t = 0; t < parts; ++t) {
        std::size_t size = 0;
        for (std::size_t i = 0; i < parts; ++i)
            size += cut[t + 1][i] - cut[t][i];
        start[t + 1] = start[t] + size;
    }
    forEachIndex(parts, static_cast<unsigned>(parts), [&](std::size_t t) {
        // A heap of the slices' next rows, smallest on top.
        std::vector<std::pair<std::size_t, std::size_t>> heads; // (position, end)
        for (std::size_t i = 0; i < parts; ++i)
            if (cut[t][i] < cut[t + 1][i])
                heads.emplace_back(cut[t][i], cut[t + 1][i]);
        auto later = [&](const auto &a, const auto &b) { return order(keys[b.first], keys[a.first]); };
        std::make_heap(heads.begin(), heads.end(), later);
        std::size_t out = start[t];
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), later);
            auto &head = heads.back();
            spans[out++] = {keys[head.first].offset, keys[head.first].length};
            if (++head.first < head.second)
                std::push_heap(heads.begin(), heads.end(), later);
            else
                heads.pop_back();
        }
    });
}

// The bucket of a row: its first two bytes (zeros past its end), which order the buckets as the
// rows are ordered.
inline unsigned bucketOf(const char *base, const RowBuffer::Span &span)
{
    const auto byte = [&](std::uint32_t i) { return i < span.length ? static_cast<unsigned char>(base[span.offset + i]) : 0u; };
    return byte(0) << 8 | byte(1);
}

constexpr std::size_t bucketCount = 65536;

} // namespace

void sortRows(RowBuffer &rows, std::size_t parts)
{
    auto &spans = rows.spans();
    const char *base = rows.bytes().data();
    const std::size_t n = spans.size();
    const bool given = parts != 0;
    if (!given)
        parts = std::min<std::size_t>(usableCores(), n / rowsPerThread);
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(n, 1));
    if (n < 2 * rowsPerThread) {
        sortSpans(spans.data(), n, base, parts);
        return;
    }
    // The rows are first put into buckets by their first two bytes, in place, and each bucket is
    // then sorted by itself: so the sort keys (twice a row's entry) are only ever those of the
    // buckets in hand, not of every row at once, which keeps the peak of a load well below the
    // entries and a key for every row.
    std::vector<std::uint32_t> start(bucketCount + 1, 0);
    {
        // Each row's bucket read once, in file order; the entries then swapped, with their
        // buckets, into their bucket's next free place until every bucket holds its own.
        std::vector<std::uint16_t> bucket(n);
        for (std::size_t r = 0; r < n; ++r) {
            bucket[r] = static_cast<std::uint16_t>(bucketOf(base, spans[r]));
            ++start[bucket[r] + 1u];
        }
        for (std::size_t b = 0; b < bucketCount; ++b)
            start[b + 1] += start[b];
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t b = 0; b < bucketCount; ++b)
            for (std::uint32_t i = next[b]; i < start[b + 1]; i = next[b]) {
                const unsigned t = bucket[i];
                if (t == b) {
                    ++next[b];
                } else {
                    const std::uint32_t to = next[t]++;
                    std::swap(spans[i], spans[to]);
                    std::swap(bucket[i], bucket[to]);
                }
            }
    }
    // Runs of whole buckets of at most a quarter of the rows each (a larger bucket a run of its
    // own), sorted one after another on all cores: the keys are never those of more rows.
    for (std::size_t b = 0; b < bucketCount;) {
        std::size_t end = b + 1;
        while (end < bucketCount && (start[end + 1] - start[b]) * 4 <= n)
            ++end;
        const std::size_t size = start[end] - start[b];
        if (size > 1)
            sortSpans(spans.data() + start[b], size, base, given ? parts : std::min(parts, std::max<std::size_t>(1, 4 * size / rowsPerThread)));
        b = end;
    }
}

bool loadKeyFile(const std::filesystem::path &file, RowBuffer &rows, FileError &error, std::uint64_t memoryLimit)
{
    rows.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > RowBuffer::maxBytes) {
        error = {file, text::reasonTooLarge, Failure::TooLarge};
        return false;
    }
    if (!ec && keyFileMemory(size, 0) + readBufferMemory > memoryLimit) {
        error = {file, text::reasonNoMemory, Failure::NoMemory};
        return false;
    }
    try {
        std::string bytes;
        if (!readWholeFile(file, bytes, error))
            return false;
        if (bytes.size() > RowBuffer::maxBytes) {
            error = {file, text::reasonTooLarge, Failure::TooLarge};
            return false;
        }

        // Counted first, so that the index is allocated once at its final size, or not at all.
        std::size_t count = 0;
        for (ItemReader counter(bytes); !counter.atEnd(); counter.readItem())
            ++count;
        if (keyFileMemory(bytes.size(), count) > memoryLimit) {
            error = {file, text::reasonNoMemory, Failure::NoMemory};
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
        error = {file, text::reasonNoMemory, Failure::NoMemory};
    }
    rows.clear();
    return false;
}

std::array<std::int32_t, 10> keyNumbers(std::string_view row, int gameSize)
{
    std::array<std::int32_t, 10> numbers{};
    const std::uint8_t *pairValue = pairValues();
    for (int k = 0; k < gameSize && k < 10; ++k) {
        const std::size_t column = 3 * static_cast<std::size_t>(k);
        if (column + 2 <= row.size())
            numbers[static_cast<std::size_t>(k)] = pairValue[pairIndex(row.data() + column)];
        else if (column < row.size())
            numbers[static_cast<std::size_t>(k)] = FieldValue(row.substr(column, 2));
    }
    return numbers;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The value of a number's text; -1 for more digits than any game needs (it is out of range then).
std::int64_t valueOf(std::string_view digits)
{
    if (digits.size() > 9)
        return -1;
    std::int64_t value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// Walks the row's number words, read by blanks, until the first word that is no number; `each`
// gets every number's text and returns false to stop.
template <class Each>
void forEachWritten(std::string_view row, Each each)
{
    std::size_t pos = 0;
    while (pos < row.size()) {
        while (pos < row.size() && isBlank(row[pos]))
            ++pos;
        std::size_t end = pos;
        while (end < row.size() && !isBlank(row[end]))
            ++end;
        if (end == pos)
            return;
        const std::string_view word = row.substr(pos, end - pos);
        if (!std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return;
        if (!each(word))
            return;
        pos = end;
    }
}

} // namespace

RowCheck checkRow(std::string_view row, int gameSize)
{
    RowCheck check;
    const int K = std::clamp(gameSize, 0, 10);
    check.read = keyNumbers(row, K);
    std::array<bool, 81> seen{};
    forEachWritten(row, [&](std::string_view word) {
        check.written.push_back(word);
        const std::int64_t value = valueOf(word);
        if (check.fault == RowCheck::Fault::None && (value < 1 || value > 80)) {
            check.fault = RowCheck::Fault::Range;
            check.culprit = word;
        }
        return true;
    });
    if (check.fault != RowCheck::Fault::None)
        return check;
    for (std::string_view word : check.written) {
        bool &twice = seen[static_cast<std::size_t>(valueOf(word))];
        if (twice) {
            check.fault = RowCheck::Fault::Twice;
            check.culprit = word;
            return check;
        }
        twice = true;
    }
    if (check.written.size() != static_cast<std::size_t>(K)) {
        check.fault = RowCheck::Fault::Count;
        return check;
    }
    for (std::size_t k = 0; k < check.written.size(); ++k)
        if (valueOf(check.written[k]) != check.read[k]) {
            check.fault = RowCheck::Fault::Columns;
            break;
        }
    return check;
}

RowCheck::Fault rowFault(std::string_view row, int gameSize)
{
    // The rows of a file in the usual shape, two digits and a blank, are all but always right: that
    // way costs no list.
    const int K = std::clamp(gameSize, 0, 10);
    const std::array<std::int32_t, 10> read = keyNumbers(row, K);
    int count = 0;
    std::array<bool, 81> seen{};
    bool plain = true;
    forEachWritten(row, [&](std::string_view word) {
        const std::int64_t value = valueOf(word);
        if (count >= K || value < 1 || value > 80 || seen[static_cast<std::size_t>(value)] || value != read[static_cast<std::size_t>(count)]) {
            plain = false;
            return false;
        }
        seen[static_cast<std::size_t>(value)] = true;
        ++count;
        return true;
    });
    return plain && count == K ? RowCheck::Fault::None : checkRow(row, gameSize).fault;
}

std::string rowCheckTip(const RowCheck &check, int gameSize)
{
    if (check.fault == RowCheck::Fault::None)
        return {};
    const int K = std::clamp(gameSize, 0, 10);
    const auto twoDigits = [](std::int64_t n) {
        std::string text = std::to_string(n);
        return text.size() < 2 ? std::string(2 - text.size(), '0') + text : text;
    };
    std::string read;
    for (int k = 0; k < K; ++k)
        read += (k ? " " : "") + twoDigits(check.read[static_cast<std::size_t>(k)]);
    // Where only the writing is wrong, the row as it should stand.
    std::string rewritten;
    if (check.fault == RowCheck::Fault::Columns)
        for (std::size_t k = 0; k < check.written.size(); ++k)
            rewritten += (k ? " " : "") + twoDigits(valueOf(check.written[k]));
    std::string problem;
    switch (check.fault) {
    case RowCheck::Fault::Range:
        problem = text::rowNumberOutOfRange(std::string(check.culprit));
        break;
    case RowCheck::Fault::Twice:
        problem = text::rowNumberTwice(std::string(check.culprit));
        break;
    case RowCheck::Fault::Count:
        problem = text::rowNumberCount(check.written.size(), K);
        break;
    case RowCheck::Fault::None:
    case RowCheck::Fault::Columns:
        break;
    }
    return text::misreadRowTip(read, problem, rewritten, K);
}

} // namespace keno
