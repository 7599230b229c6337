#pragma once
// The one place where the window's Qt types meet the core's plain C++ types: file paths in the
// application folder, UTF-8 texts, and what the core says went wrong. The window, the save and the
// overview reach the files only through it.

#include "analysis/overview.h"
#include "analysis/savelist.h"
#include "textio/rowbuffer.h"
#include "textio/textchannel.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// One overview computation, handed to another thread and read back when it has finished.
struct OverviewJob {
    std::shared_ptr<const keno::RowBuffer> rows;
    int gameSize = 10;
    std::int32_t drawNumber = 0;
    std::filesystem::path history;
    keno::OverviewProgress progress;

    // After run():
    bool ok = false;
    keno::FileError error;       // when the history could not be read (reason empty: cancelled)
    keno::Overview overview;

    void run();
};

class CoreAdapter {
public:
    explicit CoreAdapter(QString appFolder);

    const QString &folder() const { return folder_; }

    // The file of that name in the application folder, found whatever the case of its name.
    std::filesystem::path dataFile(std::string_view name) const;
    // How much memory the rows of a key file may take.
    static std::uint64_t memoryForRows();

    // A path as the user reads it: native separators.
    static QString shownPath(const std::filesystem::path &path);
    static QString text(std::string_view utf8);

    // A row of a key file as the lists show it: as UTF-8 when it is valid UTF-8, else as
    // Windows-1250, each row on its own; at most shownCharacters of it.
    static QString rowText(std::string_view bytes);
    static constexpr int shownCharacters = 2000;
    static std::string utf8(const QString &text);

    // "Nem olvasható file: <path> !" for a file the core could not read.
    static QString unreadable(const keno::FileError &error);

    // The result list as the next free list file numbered above lastNumber.
    keno::SaveOutcome saveList(int lastNumber, const keno::RowBuffer &rows) const;
    // The overview table, in the order given by rowOfLine, as the next free osszesito file.
    keno::SaveOutcome saveOverview(int lastNumber, const keno::Overview &overview, const keno::RowBuffer &rows,
                                   const std::function<std::size_t(std::size_t)> &rowOfLine) const;

private:
    QString folder_;
    std::filesystem::path folderPath_;
};
