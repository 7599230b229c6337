#pragma once
// Conversions between the window's Qt types and the core's plain C++ types: paths as the user
// reads them, UTF-8 texts, key rows as the lists show them, and what the core says went wrong.

#include "textio/textchannel.h"

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace qtconvert {

// A path as the user reads it: native separators.
QString shownPath(const std::filesystem::path &path);
std::filesystem::path toPath(const QString &path);
QString text(std::string_view utf8);
std::string utf8(const QString &text);

// A row of a key file as the lists show it: as UTF-8 when it is valid UTF-8, else as
// Windows-1250, each row on its own; at most shownCharacters of it.
QString rowText(std::string_view bytes);
inline constexpr int shownCharacters = 2000;

// "Nem olvasható file: <path> !" for a file the core could not read.
QString unreadable(const keno::FileError &error);

} // namespace qtconvert
