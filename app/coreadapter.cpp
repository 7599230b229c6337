/*
 * Converts paths and texts between Qt's strings and the core's UTF-8 bytes and filesystem paths,
 * and writes the result list and the overview table into the application folder. The folder is
 * held in two forms set by the constructor: the Qt string goes to the saves, the path to the file
 * lookup. An OverviewJob stands apart from the adapter: its owner fills in the inputs, calls
 * run(), and looks at ok before using the overview or the error.
 */
#include "coreadapter.h"

#include "app/platform.h"
#include "textio/charset.h"
#include "textio/messages.h"

#include <QDir>

// folder_ is declared before folderPath_ and so is set first; the path must come from it, as
// appFolder is already moved from.
CoreAdapter::CoreAdapter(QString appFolder)
    : folder_(std::move(appFolder)), folderPath_(folder_.toStdU16String())
{
}

std::filesystem::path CoreAdapter::dataFile(std::string_view name) const
{
    return keno::findIgnoringCase(folderPath_, name);
}

std::uint64_t CoreAdapter::memoryForRows()
{
    // Half of what the machine has free: the rows are not all the program needs.
    return platform::availableMemoryBytes() / 2;
}

QString CoreAdapter::shownPath(const std::filesystem::path &path)
{
    return QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
}

QString CoreAdapter::text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString CoreAdapter::rowText(std::string_view bytes)
{
    // Only the part that is drawn is decoded; a row of many megabytes costs no more than a short one.
    constexpr std::size_t shownBytes = 4 * shownCharacters;
    if (bytes.size() > shownBytes) {
        bytes = bytes.substr(0, shownBytes);
        // A character cut at the end of that part is left out, so that the cut alone does not make
        // a UTF-8 row look like another code page.
        std::size_t back = 0;
        // Steps back over up to three continuation bytes (10xxxxxx) to their lead byte. A cut
        // after E2 82 gives back = 1, and both bytes go. A whole character ending at the cut goes
        // too, which costs nothing: the remaining bytes still give more than shownCharacters.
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
        // Windows-1250 has one byte to a character, so the length is known and the text is filled
        // in place.
        shown.resize(static_cast<qsizetype>(bytes.size()));
        QChar *out = shown.data();
        for (char c : bytes)
            *out++ = QChar(keno::windows1250ToUnicode(static_cast<unsigned char>(c)));
    }
    if (shown.size() > shownCharacters)
        shown.truncate(shownCharacters);
    return shown;
}

std::string CoreAdapter::utf8(const QString &text) { return text.toStdString(); }

QString CoreAdapter::unreadable(const keno::FileError &error)
{
    return text(keno::text::unreadableFile(utf8(shownPath(error.path)), error.reason));
}

keno::SaveOutcome CoreAdapter::saveList(int lastNumber, const keno::RowBuffer &rows) const
{
    return keno::saveList(folder_, lastNumber, rows);
}

keno::SaveOutcome CoreAdapter::saveOverview(int lastNumber, const keno::Overview &overview, const keno::RowBuffer &rows,
                                            const std::function<std::size_t(std::size_t)> &rowOfLine) const
{
    return keno::saveNumbered(folder_, QStringLiteral("osszesito"), QStringLiteral(".csv"), lastNumber,
                              [&](const keno::ByteSink &sink) {
        if (!sink(keno::overviewCsvHeader(overview.gameSize)))
            return false;
        std::string chunk;
        for (std::size_t line = 0; line < overview.lines.size(); ++line) {
            const std::size_t row = rowOfLine(line);
            chunk += keno::overviewCsvLine(overview, row, rows.row(row));
            if (chunk.size() >= (std::size_t{1} << 16)) {
                if (!sink(chunk))
                    return false;
                chunk.clear();
            }
        }
        return sink(chunk);
    });
}

void OverviewJob::run()
{
    // An exception must not leave the thread's function. A cancelled computation returns false and
    // leaves error empty, which tells it from running out of memory.
    try {
        keno::HistoryIndex index;
        if (!keno::indexHistoryFile(history, drawNumber, index, error, &progress))
            return;
        ok = keno::computeOverview(index, *rows, gameSize, overview, &progress);
    } catch (const std::bad_alloc &) {
        error = {history, keno::text::reasonNoMemory};
    }
}
