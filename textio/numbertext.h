#pragma once
// Number <-> text rules shared by the loader, the scan and the save.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keno {

// One blank before a non-negative value, a minus sign before a negative one: 0 -> " 0", -5 -> "-5".
std::string NumberText(std::int64_t n);

// Digits in groups of three with a thin space (U+2009) between, as the windows show counts:
// 3127 -> "3 127".
std::string groupedDecimal(std::uint64_t n);

// Digits only, a minus sign for a negative value: 42 -> "42".
std::string plainDecimal(std::int64_t n);

// Plain decimal padded with blanks on the left to 4 characters; a longer text is used whole.
std::string rightAligned4(std::int64_t n);

// Decimal padded with zeros on the left to at least 3 digits: 1 -> "001", 1000 -> "1000".
std::string threeDigits(std::int64_t n);

// Blanks (space, tab, line feed) anywhere are skipped; the leading decimal digits of what is left
// are the value; anything else stops the reading. No leading digit (the empty text too) gives 0.
// A sign is not a digit, so "-5" gives 0. Values past INT32_MAX saturate there.
std::int32_t FieldValue(std::string_view text);

// Strict integer conversion: apart from spaces and tabs before and after it, the text must be an
// optional sign followed by decimal digits that fit into 32 bits; anything else fails.
std::optional<std::int32_t> toInteger(std::string_view text);

} // namespace keno
