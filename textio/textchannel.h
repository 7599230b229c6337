#pragma once
// The sequential text channel: a file is a run of items, each ending at a comma or a line end.
// A line end is CR LF, a lone LF or a lone CR; a line may lack a final line end. Quotes and
// leading blanks are ordinary characters of an item.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KENO_HAVE_SSE2 1
#endif

namespace keno {

// Why a file could not be read, and which one.
struct FileError {
    std::filesystem::path path;
    std::string reason;
};

// First comma, CR or LF in [p, end), or end. Eight bytes at a time where the machine allows it.
inline const char *findItemEnd(const char *p, const char *end)
{
#if defined(KENO_HAVE_SSE2)
    // Bytes up to CR (LF, tab, NUL, ...) and commas are candidates; the byte loop below then
    // settles the first candidate, so a tab costs a detour, never a wrong item.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i thirteen = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, thirteen), v);
        const int mask = _mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(v, comma)));
        if (mask) {
            const char *c = p + std::countr_zero(static_cast<unsigned>(mask));
            if (*c == ',' || *c == '\r' || *c == '\n')
                return c;
            p = c + 1;
            continue;
        }
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        auto zeroBytes = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            // The lowest flagged byte is always a true match, which is all that is used.
            const std::uint64_t hit = zeroBytes(w ^ (ones * ',')) | zeroBytes(w ^ (ones * '\r'))
                                    | zeroBytes(w ^ (ones * '\n'));
            if (hit)
                return p + (std::countr_zero(hit) >> 3);
            p += 8;
        }
    }
    while (p < end && *p != ',' && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// True when [p, p + n) holds no comma, CR or LF, possibly false when it holds another control
// character; n is a multiple of 16. The common case in a single test for a whole record.
inline bool surelyNoItemEnd(const char *p, std::size_t n)
{
#if defined(KENO_HAVE_SSE2)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i thirteen = _mm_set1_epi8('\r');
    __m128i any = _mm_setzero_si128();
    for (std::size_t i = 0; i < n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        any = _mm_or_si128(any, _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, thirteen), v), _mm_cmpeq_epi8(v, comma)));
    }
    return _mm_movemask_epi8(any) == 0;
#else
    return findItemEnd(p, p + n) == p + n;
#endif
}

// Reads items from text held in memory.
class ItemReader {
public:
    explicit ItemReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }

    // The next item; the comma or line end after it is consumed. Returns an empty item at the end.
    std::string_view readItem()
    {
        const char *begin = text_.data() + pos_;
        const char *end = text_.data() + text_.size();
        const char *stop = findItemEnd(begin, end);
        std::string_view item(begin, static_cast<std::size_t>(stop - begin));
        pos_ = static_cast<std::size_t>(stop - text_.data());
        if (stop < end) {
            ++pos_;
            if (*stop == '\r' && stop + 1 < end && stop[1] == '\n')
                ++pos_;
        }
        return item;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Opens a regular file for reading; on failure says why.
bool openForReading(const std::filesystem::path &path, std::ifstream &in, FileError &error);

// The whole content of a regular file.
bool readWholeFile(const std::filesystem::path &path, std::string &bytes, FileError &error);

// Reads a file in large blocks and hands over only the first bytes of each item, so that a file of
// any size, with lines of any length, is read in bounded memory and in one pass.
class ItemStream {
public:
    // Small enough that a block is still in the cache when it is parsed.
    static constexpr std::size_t defaultBlockSize = std::size_t{1} << 16;

    explicit ItemStream(std::size_t blockSize = defaultBlockSize)
        : block_(std::max<std::size_t>(blockSize, 1)) {}

    // Calls onItem(std::string_view head) for every item of the file in order, where head is the
    // item's first headMax bytes (or the whole item when shorter). False when the file cannot be
    // opened or a read fails; the items before a failed read have been handed over.
    template <class OnItem>
    bool forEachItemHead(const std::filesystem::path &path, std::size_t headMax, OnItem &&onItem,
                         FileError &error);

private:
    std::vector<char> block_;
};

template <class OnItem>
bool ItemStream::forEachItemHead(const std::filesystem::path &path, std::size_t headMax,
                                 OnItem &&onItem, FileError &error)
{
    std::ifstream in;
    if (!openForReading(path, in, error))
        return false;

    std::string carry; // head of an item that runs across a block boundary
    carry.reserve(headMax);
    bool inItem = false;
    bool skipLineFeed = false; // the block ended on a CR whose LF may open the next block

    for (;;) {
        in.read(block_.data(), static_cast<std::streamsize>(block_.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        const char *p = block_.data();
        const char *end = p + got;
        if (skipLineFeed) {
            skipLineFeed = false;
            if (*p == '\n')
                ++p;
        }
        while (p < end) {
            // Most records have one length and a line end; they take a short way.
            if (!inItem && headMax % 16 == 0 && static_cast<std::size_t>(end - p) > headMax + 1) {
                const char after = p[headMax];
                const bool crlf = after == '\r' && p[headMax + 1] == '\n';
                if ((crlf || after == '\n') && surelyNoItemEnd(p, headMax)) {
                    onItem(std::string_view(p, headMax));
                    p += headMax + (crlf ? 2 : 1);
                    continue;
                }
            }
            const char *stop = findItemEnd(p, end);
            const std::size_t length = static_cast<std::size_t>(stop - p);
            if (stop == end) {
                if (carry.size() < headMax)
                    carry.append(p, std::min(length, headMax - carry.size()));
                inItem = true;
                break;
            }
            if (inItem) {
                if (carry.size() < headMax)
                    carry.append(p, std::min(length, headMax - carry.size()));
                onItem(std::string_view(carry));
                carry.clear();
                inItem = false;
            } else {
                onItem(std::string_view(p, std::min(length, headMax)));
            }
            p = stop + 1;
            if (*stop == '\r') {
                if (p == end)
                    skipLineFeed = true;
                else if (*p == '\n')
                    ++p;
            }
        }
        if (got < block_.size())
            break;
    }
    if (in.bad()) {
        error = {path, "read error"};
        return false;
    }
    if (inItem)
        onItem(std::string_view(carry));
    return true;
}

} // namespace keno
