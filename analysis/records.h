#pragma once
// Reading the parts of a history record quickly: shared by the scan and the history index. Core
// code only.

#include "textio/numbertext.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace keno {

// FieldValue of every two-character text, indexed by the two bytes.
inline const std::uint8_t *pairValues()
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

inline bool isDigit(char c) { return static_cast<unsigned>(c - '0') < 10u; }
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Field i (1..20) of a record, read `shift` columns right of its usual place (columns 3i+2 to 3i+4).
inline std::int32_t fieldOf(const char *r, int i, int shift, const std::uint8_t *pairValue)
{
    const char *f = r + 3 * i + 1 + shift;
    return f[0] == ' ' ? pairValue[pairIndex(f + 1)] : FieldValue(std::string_view(f, 3));
}

// Whether the 20 fields, read `shift` columns right, are 20 different numbers from 1 to 80.
inline bool twentyDifferent(const char *r, int shift, const std::uint8_t *pairValue)
{
    std::uint64_t low = 0, high = 0;
    for (int i = 1; i <= 20; ++i) {
        const std::int32_t v = fieldOf(r, i, shift, pairValue);
        if (v < 1 || v > 80)
            return false;
        std::uint64_t &half = v < 64 ? low : high;
        const std::uint64_t bit = std::uint64_t{1} << (v % 64);
        if (half & bit)
            return false;
        half |= bit;
    }
    return true;
}

// A record whose draw number has five digits: columns 1-5 are digits followed by a blank (or the
// end), its fields read one column further right are 20 different numbers from 1 to 80, and read
// the usual way they are not, or one of them is a digit, a blank and a digit ("5 0", which no
// writer means as a number). Its fields are then read one column right. r: the record's first
// historyHeadWidth bytes, blank-padded.
inline bool fiveDigitDraw(const char *r, std::int32_t &number, const std::uint8_t *pairValue)
{
    if (!isDigit(r[0]) || !isDigit(r[1]) || !isDigit(r[2]) || !isDigit(r[3]) || !isDigit(r[4]) || !isBlank(r[5]))
        return false;
    if (!twentyDifferent(r, 1, pairValue))
        return false;
    bool split = false;
    for (int i = 1; i <= 20 && !split; ++i) {
        const char *f = r + 3 * i + 1;
        split = isDigit(f[0]) && isBlank(f[1]) && isDigit(f[2]);
    }
    if (!split && twentyDifferent(r, 0, pairValue))
        return false;
    number = (((((r[0] - '0') * 10 + (r[1] - '0')) * 10 + (r[2] - '0')) * 10 + (r[3] - '0')) * 10) + (r[4] - '0');
    return true;
}

// A record's first historyHeadWidth bytes, blank-padded when the record is shorter: a field
// past the end then reads 0 and one cut short reads what is there.
class PaddedRecord {
public:
    static constexpr std::size_t maxWidth = 80;

    PaddedRecord(std::string_view head, std::size_t width)
    {
        if (width > maxWidth)
            width = maxWidth;
        if (head.size() >= width) {
            data_ = head.data();
            return;
        }
        std::memcpy(buffer_, head.data(), head.size());
        std::memset(buffer_ + head.size(), ' ', width - head.size());
        data_ = buffer_;
    }
    const char *data() const { return data_; }

private:
    char buffer_[maxWidth];
    const char *data_;
};

} // namespace keno
