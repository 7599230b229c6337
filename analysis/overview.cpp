#include "overview.h"

#include "analysis/keyfile.h"
#include "analysis/records.h"
#include "analysis/scan.h"
#include "textio/charset.h"
#include "textio/itemreader.h"
#include "textio/messages.h"
#include "textio/numbertext.h"

#include <algorithm>
#include <bit>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <new>
#include <system_error>
#include <thread>

namespace keno {

namespace {

// Collects the counted records' draw numbers and drawn values, then lays the values out as one
// bitset per value.
class IndexBuilder {
public:
    explicit IndexBuilder(std::int32_t drawNumber) : drawNumber_(drawNumber) {}

    void takeRecord(std::string_view head)
    {
        const PaddedRecord padded(head, historyRecordWidth);
        const char *r = padded.data();
        if (!drawNumberOf(r, drawNumber_))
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
        draws_.push_back(drawNumber_);
        drawn_.push_back({low, high});
    }

    HistoryIndex finish()
    {
        HistoryIndex index;
        index.drawNumber = drawNumber_;
        // A multiple of eight words, so that the wide kernel needs no tail.
        index.words = (draws_.size() + 511) / 512 * 8;
        index.bits.assign(index.words * indexedValues, 0);
        for (std::size_t d = 0; d < drawn_.size(); ++d) {
            const std::uint64_t bit = std::uint64_t{1} << (d % 64);
            for (int half = 0; half < 2; ++half) {
                for (std::uint64_t m = drawn_[d][static_cast<std::size_t>(half)]; m; m &= m - 1) {
                    const int v = std::countr_zero(m) + 64 * half;
                    index.bits[static_cast<std::size_t>(v) * index.words + d / 64] |= bit;
                }
            }
        }
        std::vector<std::array<std::uint64_t, 2>>().swap(drawn_);
        index.draws = std::move(draws_);
        return index;
    }

private:
    std::int32_t drawNumber_;
    const std::uint8_t *pairValue_ = pairValues();
    std::vector<std::int32_t> draws_;
    std::vector<std::array<std::uint64_t, 2>> drawn_; // values 0..63 and 64..99 of each draw
};

// Draws per tile: a row's counters for them stay in registers and its bitsets in the cache.
constexpr std::size_t tileWords = 64;

std::atomic<bool> wideKernelAllowed{true};

// Fills in the full hits of one tile from its masks, in file order.
inline void takeFullHits(const HistoryIndex &index, std::size_t start, const std::uint64_t *full, std::size_t n,
                         OverviewLine &line, std::int32_t &previous)
{
    for (std::size_t w = 0; w < n; ++w) {
        for (std::uint64_t m = full[w]; m; m &= m - 1) {
            const std::int32_t draw = index.draws[(start + w) * 64 + static_cast<std::size_t>(std::countr_zero(m))];
            const std::int64_t gap = std::int64_t{draw} - previous;
            if (line.fullHits >= 1 && (line.fullHits == 1 || gap > line.longestGap))
                line.longestGap = gap;
            ++line.fullHits;
            previous = draw;
        }
    }
}

// One row against the index. Each word holds 64 draws; the K bitsets are added into four bit
// planes (c0 the ones, c1 the twos, ...), which then tell for every draw how many numbers it held.
template <int K>
inline void computeLineGeneric(const HistoryIndex &index, const std::int32_t *numbers, OverviewLine &line)
{
    const std::uint64_t *b[K];
    for (int k = 0; k < K; ++k)
        b[k] = index.bitsOf(numbers[k]);
    std::uint64_t count[K + 1] = {};
    std::int32_t previous = 0;
    alignas(64) std::uint64_t full[tileWords];
    for (std::size_t start = 0; start < index.words; start += tileWords) {
        const std::size_t n = std::min(tileWords, index.words - start);
        std::uint64_t fullAny = 0;
        std::uint64_t tileCount[K + 1] = {};
        for (std::size_t w = 0; w < n; ++w) {
            std::uint64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 10
#endif
            for (int k = 0; k < K; ++k) {
                const std::uint64_t x = b[k][start + w];
                const std::uint64_t t0 = c0 & x;
                c0 ^= x;
                const std::uint64_t t1 = c1 & t0;
                c1 ^= t0;
                const std::uint64_t t2 = c2 & t1;
                c2 ^= t1;
                c3 |= t2;
            }
            const std::uint64_t h0 = ~c3 & ~c2, h1 = ~c3 & c2, h2 = c3 & ~c2;
            const std::uint64_t l0 = ~c1 & ~c0, l1 = ~c1 & c0, l2 = c1 & ~c0, l3 = c1 & c0;
            const std::uint64_t level[11] = {h0 & l0, h0 & l1, h0 & l2, h0 & l3, h1 & l0, h1 & l1,
                                             h1 & l2, h1 & l3, h2 & l0, h2 & l1, h2 & l2};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 10
#endif
            for (int j = 1; j <= K; ++j)
                tileCount[j] += static_cast<std::uint64_t>(std::popcount(level[j]));
            full[w] = level[K];
            fullAny |= level[K];
        }
        for (int j = 1; j <= K; ++j)
            count[j] += tileCount[j];
        if (fullAny)
            takeFullHits(index, start, full, n, line, previous);
    }
    line.lastHit = line.fullHits ? previous : 0;
    std::uint64_t others = 0;
    for (int j = 1; j < K; ++j) {
        line.levels[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(count[j]);
        others += count[j];
    }
    line.levels[0] = static_cast<std::uint32_t>(index.draws.size() - others - line.fullHits);
}

// The same computation eight words at a time, where the processor has 512-bit vectors with a bit
// count (the index keeps its bitsets a multiple of eight words long for it).
#if defined(__GNUC__) && defined(__x86_64__)
#define KENO_WIDE_KERNEL 1
template <int K>
__attribute__((target("avx512f,avx512vpopcntdq")))
void computeLineWide(const HistoryIndex &index, const std::int32_t *numbers, OverviewLine &line)
{
    const std::uint64_t *b[K];
    for (int k = 0; k < K; ++k)
        b[k] = index.bitsOf(numbers[k]);
    __m512i count[K + 1];
    for (int j = 0; j <= K; ++j)
        count[j] = _mm512_setzero_si512();
    std::int32_t previous = 0;
    alignas(64) std::uint64_t full[tileWords];
    for (std::size_t start = 0; start < index.words; start += tileWords) {
        const std::size_t n = std::min(tileWords, index.words - start);
        __m512i fullAny = _mm512_setzero_si512();
        for (std::size_t w = 0; w < n; w += 8) {
            __m512i c0 = _mm512_setzero_si512(), c1 = c0, c2 = c0, c3 = c0;
            for (int k = 0; k < K; ++k) {
                const __m512i x = _mm512_loadu_si512(b[k] + start + w);
                const __m512i t0 = _mm512_and_si512(c0, x);
                c0 = _mm512_xor_si512(c0, x);
                const __m512i t1 = _mm512_and_si512(c1, t0);
                c1 = _mm512_xor_si512(c1, t0);
                const __m512i t2 = _mm512_and_si512(c2, t1);
                c2 = _mm512_xor_si512(c2, t1);
                c3 = _mm512_or_si512(c3, t2);
            }
            const __m512i ones = _mm512_set1_epi64(-1);
            const __m512i n3 = _mm512_xor_si512(c3, ones), n2 = _mm512_xor_si512(c2, ones);
            const __m512i n1 = _mm512_xor_si512(c1, ones), n0 = _mm512_xor_si512(c0, ones);
            const __m512i h0 = _mm512_and_si512(n3, n2);
            const __m512i h1 = _mm512_and_si512(n3, c2);
            const __m512i h2 = _mm512_and_si512(c3, n2);
            const __m512i l0 = _mm512_and_si512(n1, n0);
            const __m512i l1 = _mm512_and_si512(n1, c0);
            const __m512i l2 = _mm512_and_si512(c1, n0);
            const __m512i l3 = _mm512_and_si512(c1, c0);
            const __m512i h[3] = {h0, h1, h2};
            const __m512i l[4] = {l0, l1, l2, l3};
            for (int j = 1; j <= K; ++j)
                count[j] = _mm512_add_epi64(count[j], _mm512_popcnt_epi64(_mm512_and_si512(h[j >> 2], l[j & 3])));
            const __m512i fullHere = _mm512_and_si512(h[K >> 2], l[K & 3]);
            _mm512_store_si512(full + w, fullHere);
            fullAny = _mm512_or_si512(fullAny, fullHere);
        }
        if (_mm512_test_epi64_mask(fullAny, fullAny))
            takeFullHits(index, start, full, n, line, previous);
    }
    line.lastHit = line.fullHits ? previous : 0;
    std::uint64_t others = 0;
    for (int j = 1; j < K; ++j) {
        alignas(64) std::uint64_t lanes[8];
        _mm512_store_si512(lanes, count[j]);
        std::uint64_t c = 0;
        for (std::uint64_t lane : lanes)
            c += lane;
        line.levels[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(c);
        others += c;
    }
    line.levels[0] = static_cast<std::uint32_t>(index.draws.size() - others - line.fullHits);
}

bool haveWideKernel()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq");
    return have && wideKernelAllowed.load(std::memory_order_relaxed);
}
#endif

template <int K>
void computeLine(const HistoryIndex &index, const std::int32_t *numbers, OverviewLine &line)
{
#if defined(KENO_WIDE_KERNEL)
    if (haveWideKernel())
        return computeLineWide<K>(index, numbers, line);
#endif
    computeLineGeneric<K>(index, numbers, line);
}

void computeRows(const HistoryIndex &index, const RowBuffer &rows, int gameSize, std::size_t first,
                 std::size_t last, OverviewLine *out)
{
    for (std::size_t i = first; i < last; ++i) {
        const auto numbers = keyNumbers(rows.row(i), gameSize);
        OverviewLine &line = out[i];
        line = OverviewLine{};
        switch (gameSize) {
        case 8: computeLine<8>(index, numbers.data(), line); break;
        case 9: computeLine<9>(index, numbers.data(), line); break;
        default: computeLine<10>(index, numbers.data(), line); break;
        }
    }
}

} // namespace

HistoryIndex indexHistory(std::string_view history, std::int32_t drawNumber)
{
    IndexBuilder builder(drawNumber);
    ItemReader reader(history);
    while (!reader.atEnd())
        builder.takeRecord(reader.readItem().substr(0, historyRecordWidth));
    return builder.finish();
}

bool indexHistoryFile(const std::filesystem::path &file, std::int32_t drawNumber, HistoryIndex &index,
                      FileError &error, const OverviewProgress *progress)
{
    try {
        IndexBuilder builder(drawNumber);
        ItemStream stream;
        bool cancelled = false;
        std::size_t seen = 0;
        const bool ok = stream.forEachItemHead(file, historyRecordWidth, [&](std::string_view head) {
            if (cancelled)
                return;
            if (progress && (++seen & 0xFFFF) == 0 && progress->cancel.load(std::memory_order_relaxed)) {
                cancelled = true;
                return;
            }
            builder.takeRecord(head);
        }, error);
        if (!ok)
            return false;
        if (cancelled) {
            error = {file, {}};
            return false;
        }
        index = builder.finish();
        return true;
    } catch (const std::bad_alloc &) {
        error = {file, text::reasonNoMemory};
        return false;
    }
}

bool allowWideKernel(bool allowed)
{
#if defined(KENO_WIDE_KERNEL)
    wideKernelAllowed = allowed;
    return haveWideKernel() || !allowed;
#else
    (void)allowed;
    return !allowed;
#endif
}

unsigned overviewThreads(std::size_t rows, unsigned threads)
{
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // A thread is worth its start only with some hundreds of rows to do.
    return static_cast<unsigned>(std::clamp<std::size_t>(rows / 256, 1, threads));
}

bool computeOverview(const HistoryIndex &index, const RowBuffer &rows, int gameSize, Overview &out,
                     OverviewProgress *progress, unsigned threads)
{
    out.gameSize = gameSize;
    out.drawNumber = index.drawNumber;
    out.counted = index.draws.size();
    out.lines.assign(rows.size(), OverviewLine{});

    // Chunks of a few milliseconds each, so that a cancel is seen soon at any history size.
    const std::size_t chunk = std::clamp<std::size_t>((std::size_t{1} << 18) / std::max<std::size_t>(index.words, 1), 1, 1024);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        for (;;) {
            if (progress && progress->cancel.load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            const std::size_t first = next.fetch_add(chunk);
            if (first >= rows.size())
                return;
            const std::size_t last = std::min(rows.size(), first + chunk);
            computeRows(index, rows, gameSize, first, last, out.lines.data());
            if (progress)
                progress->rowsDone.fetch_add(last - first, std::memory_order_relaxed);
        }
    };
    const unsigned count = overviewThreads(rows.size(), threads);
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < count; ++t) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error &) {
                break; // fewer threads, same result
            }
        }
        work();
    }
    if (stopped) {
        std::vector<OverviewLine>().swap(out.lines);
        return false;
    }
    return true;
}

std::vector<std::string> overviewHeaders(int gameSize)
{
    std::vector<std::string> headers = {"Kombináció", "Telitalálat", "Utolsó telitalálat", "Azóta",
                                        "Leghosszabb szünet"};
    for (int j = gameSize - 1; j >= 0; --j)
        headers.push_back(std::to_string(j) + " találat");
    return headers;
}

std::string overviewCsvHeader(int gameSize)
{
    std::string text = "\xEF\xBB\xBF";
    const auto headers = overviewHeaders(gameSize);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i)
            text += ';';
        text += headers[i];
    }
    return text + "\r\n";
}

std::string overviewCsvLine(const Overview &overview, std::size_t line, std::string_view rowBytes)
{
    const OverviewLine &l = overview.lines[line];
    std::string row = rowTextUtf8(rowBytes);
    std::string text;
    if (row.find_first_of(";\"") != std::string::npos) {
        text += '"';
        for (char c : row) {
            if (c == '"')
                text += '"';
            text += c;
        }
        text += '"';
    } else {
        text = std::move(row);
    }
    text += ';';
    text += plainDecimal(l.fullHits);
    text += ';';
    if (l.fullHits)
        text += plainDecimal(l.lastHit);
    text += ';';
    text += plainDecimal(overview.since(l));
    text += ';';
    if (l.fullHits >= 2)
        text += plainDecimal(l.longestGap);
    for (int j = overview.gameSize - 1; j >= 0; --j) {
        text += ';';
        text += plainDecimal(l.levels[static_cast<std::size_t>(j)]);
    }
    return text + "\r\n";
}

} // namespace keno
