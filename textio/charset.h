#pragma once
// Byte texts written on Central European Windows machines use code page 1250.

#include <string>
#include <string_view>

namespace keno {

// Unicode of a Windows-1250 byte (every byte maps; the five unassigned ones map to their C1 codes).
char16_t windows1250ToUnicode(unsigned char byte);

bool isAscii(std::string_view bytes);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no cut sequence.
bool isValidUtf8(std::string_view bytes);

// A row's text in UTF-8: its own bytes when they are valid UTF-8, else read as Windows-1250.
std::string rowTextUtf8(std::string_view bytes);

} // namespace keno
