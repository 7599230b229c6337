#include "app/qtconvert.h"

#include "textio/charset.h"

namespace qtconvert {

std::filesystem::path toPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString rowText(std::string_view bytes)
{
    // Only the part that is drawn is decoded; a row of many megabytes costs no more than a short one.
    constexpr std::size_t shownBytes = 4 * shownCharacters;
    if (bytes.size() > shownBytes) {
        bytes = bytes.substr(0, shownBytes);
        // A character cut at the end of that part is left out, so that the cut alone does not make
        // a UTF-8 row look like another code page.
        std::size_t back = 0;
        while (back < 3 && back < bytes.size() && (static_cast<unsigned char>(bytes[bytes.size() - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (back < bytes.size() && (static_cast<unsigned char>(bytes[bytes.size() - 1 - back]) & 0xC0) == 0xC0)
            bytes = bytes.substr(0, bytes.size() - 1 - back);
    }
    QString shown;
    if (keno::isAscii(bytes)) {
        shown = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } else if (keno::isValidUtf8(bytes)) {
        shown = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } else {
        shown.resize(static_cast<qsizetype>(bytes.size()));
        QChar *out = shown.data();
        for (char c : bytes)
            *out++ = QChar(keno::windows1250ToUnicode(static_cast<unsigned char>(c)));
    }
    if (shown.size() > shownCharacters)
        shown.truncate(shownCharacters);
    return shown;
}

std::string utf8(const QString &text) { return text.toStdString(); }

} // namespace qtconvert
