#include "textio/report.h"

#include "textio/messages.h"

namespace keno {

namespace {
std::string utf8Of(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
} // namespace

std::string shownPath(const std::filesystem::path &path)
{
    std::filesystem::path shown = path;
    shown.make_preferred();
    return utf8Of(shown);
}

std::string fileNameText(const std::filesystem::path &path) { return utf8Of(path.filename()); }

Report unreadableReport(const FileError &error)
{
    return Report::error(text::unreadableFile(shownPath(error.path), error.reason));
}

Report saveFailedReport(const FileError &error)
{
    return Report::error(text::saveFailed(shownPath(error.path), error.reason));
}

Report saveReport(const SaveOutcome &saved)
{
    if (!saved.ok)
        return saveFailedReport({saved.path, saved.reason});
    return Report::information(text::saveDone(shownPath(saved.path)));
}

} // namespace keno
