#include "numbertext.h"

#include <charconv>
#include <limits>

namespace keno {

std::string plainDecimal(std::int64_t n) { return std::to_string(n); }

std::string NumberText(std::int64_t n)
{
    char text[24] = {' '};
    char *start = n < 0 ? text : text + 1;
    const auto end = std::to_chars(start, text + sizeof text, n).ptr;
    return std::string(text, end);
}

std::string rightAligned4(std::int64_t n)
{
    std::string s = plainDecimal(n);
    if (s.size() < 4)
        s.insert(0, 4 - s.size(), ' ');
    return s;
}

std::string threeDigits(std::int64_t n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    if (n < 0)
        digits.insert(digits.begin(), '-');
    return digits;
}

static bool isFieldBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
static bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::int32_t FieldValue(std::string_view text)
{
    constexpr std::int64_t cap = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (char c : text) {
        if (isFieldBlank(c))
            continue;
        if (!isDigit(c))
            break;
        value = value * 10 + (c - '0');
        if (value > cap)
            value = cap;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> toInteger(std::string_view text)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Unsigned, so that a second sign fails like any other character.
    std::uint64_t magnitude = 0;
    const char *end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, magnitude);
    if (ec != std::errc() || stop != end)
        return std::nullopt;
    constexpr std::uint64_t largest = std::numeric_limits<std::int32_t>::max();
    if (magnitude > largest + (negative ? 1 : 0))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string groupedDecimal(std::uint64_t n)
{
    const std::string plain = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i && (plain.size() - i) % 3 == 0)
            text += "\xE2\x80\x89"; // U+2009 THIN SPACE
        text += plain[i];
    }
    return text;
}

} // namespace keno
