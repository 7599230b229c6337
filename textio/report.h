#pragma once
// How a result becomes what the user reads: a box of its kind with its Hungarian text, or nothing.
// The core's results stay values (FileError, SaveOutcome, UpdateResult, PaytableRead) until a
// function of this kind turns them into a Report; the window only shows it (showReport). Paths go
// into the texts as the user reads them: native separators, UTF-8.

#include "textio/outputfile.h"
#include "textio/textchannel.h"

#include <filesystem>
#include <string>

namespace keno {

struct Report {
    enum class Box { None, Information, Error };
    Box box = Box::None; // None: nothing to show (a cancelled run, say)
    std::string text;    // UTF-8

    static Report information(std::string text) { return {Box::Information, std::move(text)}; }
    static Report error(std::string text) { return {Box::Error, std::move(text)}; }
};

// A path as the user reads it: native separators, UTF-8.
std::string shownPath(const std::filesystem::path &path);
// A path's last part, UTF-8.
std::string fileNameText(const std::filesystem::path &path);

// "Nem olvasható file: <path> !", the reason on a second line.
Report unreadableReport(const FileError &error);
// "A mentés nem sikerült: <path> !", the reason on a second line, for a file that was not written.
Report saveFailedReport(const FileError &error);
// "A mentés az <path> file-ba történt !", or why the save failed.
Report saveReport(const SaveOutcome &saved);

} // namespace keno
