#include "charset.h"

#include <cstdint>
#include <cstring>

namespace keno {

namespace {
constexpr char16_t upperHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};
} // namespace

char16_t windows1250ToUnicode(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte) : upperHalf[byte - 0x80];
}

bool isAscii(std::string_view bytes)
{
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    std::uint64_t any = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        any |= w;
    }
    for (; p < end; ++p)
        any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ull) == 0;
}

bool isValidUtf8(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int extra;
        std::uint32_t cp;
        if ((*p & 0xE0) == 0xC0) {
            extra = 1;
            cp = *p & 0x1F;
        } else if ((*p & 0xF0) == 0xE0) {
            extra = 2;
            cp = *p & 0x0F;
        } else if ((*p & 0xF8) == 0xF0) {
            extra = 3;
            cp = *p & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

std::string rowTextUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const char32_t u = windows1250ToUnicode(static_cast<unsigned char>(c));
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

namespace {

void appendUtf8(std::string &out, char32_t u)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// The code points of UTF-8 text (surrogates of three bytes too); a byte that starts no sequence
// counts as itself.
template <class Put>
void eachCodePoint(std::string_view text, const Put &put)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const int extra = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC0 ? 1 : 0;
        if (extra == 0 || end - p <= extra) {
            put(char32_t{*p++});
            continue;
        }
        char32_t u = *p & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i)
            u = (u << 6) | (p[i] & 0x3F);
        put(u);
        p += 1 + extra;
    }
}

} // namespace

FileEncoding encodingOf(std::string_view bytes)
{
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return FileEncoding::Utf16Le;
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return FileEncoding::Utf16Be;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return FileEncoding::Utf8WithMark;
    return isValidUtf8(bytes) ? FileEncoding::Utf8 : FileEncoding::Windows1250;
}

std::string decodedText(std::string_view bytes, FileEncoding encoding)
{
    std::string out;
    switch (encoding) {
    case FileEncoding::Utf8:
        return std::string(bytes);
    case FileEncoding::Utf8WithMark:
        return std::string(bytes.substr(3));
    case FileEncoding::Windows1250:
        for (char c : bytes)
            appendUtf8(out, windows1250ToUnicode(static_cast<unsigned char>(c)));
        return out;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
        break;
    }
    const bool little = encoding == FileEncoding::Utf16Le;
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return little ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
    };
    std::size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u);
    }
    if (i < bytes.size()) // half a unit at the end: kept as a byte of its own
        appendUtf8(out, static_cast<unsigned char>(bytes[i]));
    return out;
}

std::optional<std::string> encodedText(std::string_view text, FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf8:
        return std::string(text);
    case FileEncoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + std::string(text);
    case FileEncoding::Windows1250: {
        std::string out;
        bool held = true;
        eachCodePoint(text, [&](char32_t u) {
            if (u < 0x80) {
                out += static_cast<char>(u);
                return;
            }
            for (int b = 0; b < 128; ++b) {
                if (upperHalf[b] == u) {
                    out += static_cast<char>(0x80 + b);
                    return;
                }
            }
            held = false;
        });
        if (!held)
            return std::nullopt;
        return out;
    }
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
        break;
    }
    const bool little = encoding == FileEncoding::Utf16Le;
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    const auto put = [&](char32_t unit) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += little ? lo : hi;
        out += little ? hi : lo;
    };
    eachCodePoint(text, [&](char32_t u) {
        if (u >= 0x10000) {
            put(0xD800 + ((u - 0x10000) >> 10));
            put(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            put(u);
        }
    });
    return out;
}

} // namespace keno
