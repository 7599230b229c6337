#pragma once
// Byte texts written on Central European Windows machines use code page 1250.

#include <optional>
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

// How a text file the program rewrites is encoded, told by its bytes: a UTF-16 or UTF-8
// byte-order mark, else UTF-8 when its bytes are valid UTF-8, else Windows-1250.
enum class FileEncoding { Utf8, Utf8WithMark, Utf16Le, Utf16Be, Windows1250 };
FileEncoding encodingOf(std::string_view bytes);

// A file's bytes (the mark left out) as UTF-8. A UTF-16 unit that is half a pair alone is kept
// as the three bytes UTF-8 would give it, so that it is written back as it was.
std::string decodedText(std::string_view bytes, FileEncoding encoding);

// UTF-8 text (as decodedText gives it) as the bytes of a file in that encoding, its mark first;
// nothing when the encoding cannot hold one of its characters.
std::optional<std::string> encodedText(std::string_view text, FileEncoding encoding);

} // namespace keno
