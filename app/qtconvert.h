#pragma once
// Conversions between the window's Qt types and the core's plain C++ types: paths, UTF-8 texts and
// key rows as the lists show them. What the core says went wrong becomes a text in the core
// (textio/report.h) and a box in app/messagebox.h.

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace qtconvert {

// A path the user gave, for the core (a path as the user reads it: keno::shownPath).
std::filesystem::path toPath(const QString &path);
QString text(std::string_view utf8);
std::string utf8(const QString &text);

// A row of a key file as the lists show it: as UTF-8 when it is valid UTF-8, else as
// Windows-1250, each row on its own; at most shownCharacters of it.
QString rowText(std::string_view bytes);
inline constexpr int shownCharacters = 2000;

} // namespace qtconvert
