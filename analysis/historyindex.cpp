#include "historyindex.h"

#include "analysis/kernels.h"
#include "analysis/overviewkernel.h"
#include "analysis/records.h"
#include "analysis/scan.h"
#include "textio/itemreader.h"
#include "textio/messages.h"
#include "textio/numbertext.h"
#include "textio/parallel.h"

#include <algorithm>
#include <new>
#include <utility>

namespace keno {

namespace {

struct OutOfBound {};

// Lays every counted record's values straight into the bitsets, a pass at a time.
class IndexBuilder {
public:
    IndexBuilder(std::int32_t drawNumber, std::uint64_t memoryLimit) : memoryLimit_(memoryLimit)
    {
        index_.drawNumber = drawNumber;
    }

    void takeRecord(std::string_view head)
    {
        const PaddedRecord padded(head, historyHeadWidth);
        const char *r = padded.data();
        if (fiveDigitDraw(r, index_.drawNumber, pairValue_))
            ++r; // its fields stand one column further right
        else if (!drawNumberOf(r, index_.drawNumber))
            return; // a header, a blank or a damaged line is no draw
        std::uint64_t low = 0, high = 0;
        for (int i = 1; i <= drawnPerRecord; ++i) {
            const char *f = r + 3 * i + 1;
            const std::int32_t v = f[0] == ' ' ? pairValue_[pairIndex(f + 1)] : FieldValue(std::string_view(f, 3));
            if (v < 64)
                low |= std::uint64_t{1} << v;
            else if (v < indexedValues)
                high |= std::uint64_t{1} << (v - 64);
        }
        const std::size_t d = index_.counted % passDraws;
        if (d == 0)
            addPass();
        IndexPass &pass = *index_.passes.back();
        pass.draws[d] = index_.drawNumber;
        const std::size_t word = d / 64;
        const std::uint64_t bit = std::uint64_t{1} << (d % 64);
        // The counts of each value are taken from the bitsets at the end: a count kept here
        // would wait on the bit just stored for every value.
        for (std::uint64_t m = low; m; m &= m - 1)
            pass.bits[static_cast<std::size_t>(std::countr_zero(m)) * passStride + word] |= bit;
        for (std::uint64_t m = high; m; m &= m - 1)
            pass.bits[static_cast<std::size_t>(64 + std::countr_zero(m)) * passStride + word] |= bit;
        ++index_.counted;
    }

    HistoryIndex finish()
    {
        // A multiple of eight words, so that the vector kernels need no tail.
        index_.words = (index_.counted + 511) / 512 * 8;
        countPairs();
        return std::move(index_);
    }

private:
    void addPass()
    {
        if (historyIndexMemory(index_.counted + passDraws) > memoryLimit_)
            throw OutOfBound{};
        index_.passes.push_back(std::make_unique<IndexPass>());
    }

    // Draws that hold both values, for every pair of values some draw holds; the first values of
    // the pairs are shared out over the cores when the history is large.
    void countPairs()
    {
        constexpr std::size_t V = indexedValues;
        HistoryIndex &index = index_;
        const CountBothFn countBoth = chosenKernels().countBoth;
        auto both = [&](std::size_t a, std::size_t b) {
            std::uint64_t count = 0;
            for (std::size_t p = 0; p < index.passes.size(); ++p) {
                const std::size_t words = std::min(passWords, index.words - p * passWords);
                count += countBoth(index.bitsOf(static_cast<int>(a), p), index.bitsOf(static_cast<int>(b), p), words);
            }
            return static_cast<std::uint32_t>(count);
        };
        for (std::size_t v = 0; v < V; ++v)
            index.drawsWith[v] = both(v, v);
        index.pairs.assign(V * V, 0);
        std::vector<std::size_t> present;
        for (std::size_t v = 0; v < V; ++v)
            if (index.drawsWith[v])
                present.push_back(v);
        // A thread pays for its start with about a million words to read.
        const std::size_t work = index.words * present.size() * present.size() / 2;
        const auto threads = static_cast<unsigned>(std::max<std::size_t>(1, work >> 20));
        forEachIndex(present.size(), threads, [&](std::size_t i) {
            const std::size_t a = present[i];
            index.pairs[a * V + a] = index.drawsWith[a];
            for (std::size_t j = i + 1; j < present.size(); ++j) {
                const std::size_t b = present[j];
                index.pairs[a * V + b] = index.pairs[b * V + a] = both(a, b);
            }
        });
    }

    HistoryIndex index_;
    std::uint64_t memoryLimit_;
    const std::uint8_t *pairValue_ = pairValues();
};

} // namespace

std::vector<std::int32_t> HistoryIndex::drawList() const
{
    std::vector<std::int32_t> list(counted);
    for (std::size_t i = 0; i < counted; ++i)
        list[i] = draw(i);
    return list;
}

namespace {

constexpr std::size_t choose2(std::size_t n) { return n * (n - 1) / 2; }
constexpr std::size_t choose3(std::size_t n) { return n * (n - 1) * (n - 2) / 6; }

} // namespace

std::uint32_t TripleCounts::of(int a, int b, int c) const
{
    int x = rank[static_cast<std::size_t>(a)], y = rank[static_cast<std::size_t>(b)], z = rank[static_cast<std::size_t>(c)];
    if (x < 0 || y < 0 || z < 0)
        return 0;
    if (x > y)
        std::swap(x, y);
    if (y > z)
        std::swap(y, z);
    if (x > y)
        std::swap(x, y);
    return counts[choose3(static_cast<std::size_t>(z)) + choose2(static_cast<std::size_t>(y)) + static_cast<std::size_t>(x)];
}

TripleCounts countTriples(const HistoryIndex &index, const Kernels &kernels, unsigned threads)
{
    TripleCounts t;
    t.rank.fill(-1);
    std::vector<std::size_t> held;
    for (std::size_t v = 0; v < indexedValues; ++v)
        if (index.drawsWith[v]) {
            t.rank[v] = static_cast<std::int16_t>(held.size());
            held.push_back(v);
        }
    const std::size_t n = held.size();
    t.counts.assign(choose3(n), 0);
    if (n < 3)
        return t;
    // One task a pair of ranks a < b: the draws with both, a pass at a time, against each c above b.
    const CountBothFn countBoth = kernels.countBoth;
    forEachIndex(choose2(n), threads, [&](std::size_t pair) {
        std::size_t b = 1;
        while (choose2(b + 1) <= pair)
            ++b;
        const std::size_t a = pair - choose2(b);
        std::vector<std::uint64_t> both(passWords);
        std::vector<std::uint64_t> sums(n, 0);
        for (std::size_t p = 0; p < index.passes.size(); ++p) {
            const std::size_t words = std::min(passWords, index.words - p * passWords);
            const std::uint64_t *x = index.bitsOf(static_cast<int>(held[a]), p), *y = index.bitsOf(static_cast<int>(held[b]), p);
            for (std::size_t w = 0; w < words; ++w)
                both[w] = x[w] & y[w];
            for (std::size_t c = b + 1; c < n; ++c)
                sums[c] += countBoth(both.data(), index.bitsOf(static_cast<int>(held[c]), p), words);
        }
        for (std::size_t c = b + 1; c < n; ++c)
            t.counts[choose3(c) + choose2(b) + a] = static_cast<std::uint32_t>(sums[c]);
    });
    return t;
}

std::uint64_t historyIndexMemory(std::size_t counted)
{
    const std::uint64_t passes = (counted + passDraws - 1) / passDraws;
    return passes * sizeof(IndexPass) + sizeof(std::uint32_t) * indexedValues * indexedValues;
}

HistoryIndex indexHistory(std::string_view history, std::int32_t drawNumber)
{
    IndexBuilder builder(drawNumber, UINT64_MAX);
    ItemReader reader(history);
    while (!reader.atEnd())
        builder.takeRecord(reader.readItem().substr(0, historyHeadWidth));
    return builder.finish();
}

bool indexHistoryFile(const std::filesystem::path &file, std::int32_t drawNumber, HistoryIndex &index,
                      FileError &error, const Progress *progress, std::uint64_t memoryLimit)
{
    try {
        IndexBuilder builder(drawNumber, memoryLimit);
        ItemStream stream;
        bool cancelled = false;
        std::size_t seen = 0;
        const bool ok = stream.forEachItemHead(file, historyHeadWidth, [&](std::string_view head) {
            if (cancelled)
                return;
            if (progress && (++seen & 0xFFFF) == 0 && progress->cancelled()) {
                cancelled = true;
                return;
            }
            builder.takeRecord(head);
        }, error, [](const char *) { return false; }, historyRecordWidth);
        if (!ok)
            return false;
        if (cancelled) {
            error = {file, {}, Failure::Cancelled};
            return false;
        }
        index = builder.finish();
        return true;
    } catch (const OutOfBound &) {
        error = {file, text::reasonNoMemory, Failure::NoMemory};
    } catch (const std::bad_alloc &) {
        error = {file, text::reasonNoMemory, Failure::NoMemory};
    }
    return false;
}

} // namespace keno
