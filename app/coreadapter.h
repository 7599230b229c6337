#pragma once
// The one place where the window's Qt types meet the core's plain C++ types: file paths in the
// application folder, UTF-8 texts, and what the core says went wrong. The window, the save and the
// overview reach the files only through it.

#include "analysis/savelist.h"
#include "textio/rowbuffer.h"
#include "textio/textchannel.h"

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

class CoreAdapter {
public:
    explicit CoreAdapter(QString appFolder);

    const QString &folder() const { return folder_; }

    // The file of that name in the application folder.
    std::filesystem::path dataFile(std::string_view name) const;

    // A path as the user reads it: native separators.
    static QString shownPath(const std::filesystem::path &path);
    static QString text(std::string_view utf8);
    static std::string utf8(const QString &text);

    // "Nem olvasható file: <path> !" for a file the core could not read.
    static QString unreadable(const keno::FileError &error);

    // The result list as the next free list file numbered above lastNumber.
    keno::SaveOutcome saveList(int lastNumber, const keno::RowBuffer &rows) const;

private:
    QString folder_;
    std::filesystem::path folderPath_;
};
