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

// A record's first historyRecordWidth bytes, blank-padded when the record is shorter: a field
// past the end then reads 0 and one cut short reads what is there.
class PaddedRecord {
public:
    static constexpr std::size_t maxWidth = 64;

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
