#include "scan.h"

#include "analysis/keyfile.h"
#include "textio/numbertext.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace keno {

namespace {

// FieldValue of every two-character text, indexed by the two bytes.
const std::uint8_t *pairValues()
{
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(65536);
        for (unsigned i = 0; i < 65536; ++i) {
            const char pair[2] = {static_cast<char>(i & 0xFF), static_cast<char>(i >> 8)};
            t[i] = static_cast<std::uint8_t>(FieldValue(std::string_view(pair, 2)));
        }
        return t;
    }();
    return table.data();
}

inline unsigned pairIndex(const char *p)
{
    return static_cast<unsigned char>(p[0]) | (static_cast<unsigned>(static_cast<unsigned char>(p[1])) << 8);
}

// The draw number: right-aligned digits take the short way, anything else the full conversion.
inline bool drawNumberOf(const char *r, std::int32_t &number)
{
    int i = 0;
    while (i < 4 && r[i] == ' ')
        ++i;
    int value = 0;
    int j = i;
    for (; j < 4 && static_cast<unsigned>(r[j] - '0') < 10u; ++j)
        value = value * 10 + (r[j] - '0');
    if (j == 4 && j > i) {
        number = value;
        return true;
    }
    const auto converted = toInteger(std::string_view(r, 4));
    if (converted)
        number = *converted;
    return converted.has_value();
}

class Scanner {
public:
    Scanner(std::string_view keyRow, int gameSize, std::int32_t drawNumber)
        : drawNumber_(drawNumber)
    {
        // Each different number of the combination gets one bit; a record is a full hit when its
        // fields together show every bit.
        const auto numbers = keyNumbers(keyRow, gameSize);
        std::array<std::int32_t, 10> distinct{};
        int count = 0;
        for (int k = 0; k < gameSize && k < 10; ++k) {
            const std::int32_t n = numbers[static_cast<std::size_t>(k)];
            if (std::find(distinct.begin(), distinct.begin() + count, n) == distinct.begin() + count)
                distinct[static_cast<std::size_t>(count++)] = n;
        }
        distinct_ = std::vector<std::int32_t>(distinct.begin(), distinct.begin() + count);
        allBits_ = static_cast<std::uint16_t>((1u << count) - 1);
        for (std::size_t v = 0; v < valueBits_.size(); ++v)
            valueBits_[v] = bitOf(static_cast<std::int32_t>(v));
    }

    void record(std::string_view head)
    {
        char padded[historyRecordWidth];
        const char *r = head.data();
        if (head.size() < historyRecordWidth) {
            // Blanks read as nothing: a field past the end reads 0, one cut short reads what is there.
            std::memcpy(padded, head.data(), head.size());
            std::memset(padded + head.size(), ' ', historyRecordWidth - head.size());
            r = padded;
        }
        if (!drawNumberOf(r, drawNumber_))
            return; // a header, a blank or a damaged line is no draw

        const std::uint8_t *values = values_;
        const std::uint16_t *bits = valueBits_.data();
        unsigned found = 0;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 20
#endif
        for (int i = 1; i <= drawnPerRecord; ++i) {
            const char *f = r + 3 * i + 1;
            found |= f[0] == ' ' ? bits[values[pairIndex(f + 1)]] : bitOf(FieldValue(std::string_view(f, 3)));
        }
        if (found != allBits_)
            return;

        line_.assign(" ");
        line_ += rightAligned4(drawNumber_);
        line_ += ' ';
        line_ += NumberText(std::int64_t{drawNumber_} - lastHitDraw_);
        result_.rows.append(line_);
        ++hitCount_;
        lastHitDraw_ = drawNumber_;
    }

    ScanResult finish()
    {
        line_.assign("* ");
        line_ += NumberText(hitCount_);
        line_ += "  ";
        line_ += NumberText(std::int64_t{drawNumber_} - lastHitDraw_);
        result_.rows.append(line_);
        result_.drawNumber = drawNumber_;
        return std::move(result_);
    }

private:
    std::uint16_t bitOf(std::int32_t value) const
    {
        for (std::size_t b = 0; b < distinct_.size(); ++b)
            if (distinct_[b] == value)
                return static_cast<std::uint16_t>(1u << b);
        return 0;
    }

    std::int32_t drawNumber_;
    const std::uint8_t *values_ = pairValues();
    std::array<std::uint16_t, 100> valueBits_{}; // the bit of each two-digit value in the combination
    std::vector<std::int32_t> distinct_;
    std::uint16_t allBits_ = 0;
    std::int32_t lastHitDraw_ = 0;
    std::int64_t hitCount_ = 0;
    std::string line_;
    ScanResult result_;
};

} // namespace

ScanResult scanHistory(std::string_view history, std::string_view keyRow, int gameSize,
                       std::int32_t drawNumber)
{
    Scanner scanner(keyRow, gameSize, drawNumber);
    ItemReader reader(history);
    while (!reader.atEnd()) {
        const std::string_view item = reader.readItem();
        scanner.record(item.substr(0, historyRecordWidth));
    }
    return scanner.finish();
}

bool scanHistoryFile(const std::filesystem::path &file, std::string_view keyRow, int gameSize,
                     std::int32_t drawNumber, ScanResult &result, FileError &error)
{
    Scanner scanner(keyRow, gameSize, drawNumber);
    ItemStream stream;
    if (!stream.forEachItemHead(file, historyRecordWidth,
                                [&scanner](std::string_view head) { scanner.record(head); }, error))
        return false;
    result = scanner.finish();
    return true;
}

} // namespace keno
