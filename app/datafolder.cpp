#include "app/datafolder.h"

#include "analysis/payoutkernel.h"

#include "analysis/keyfile.h"
#include "analysis/overviewcsv.h"
#include "analysis/rowseries.h"
#include "app/platform.h"
#include "app/qtconvert.h"
#include "textio/messages.h"
#include "textio/outputfile.h"
#include "textio/report.h"

#include <algorithm>
#include <new>

DataFolder::DataFolder(QString appFolder) : folder_(std::move(appFolder)), folderPath_(qtconvert::toPath(folder_)) {}

std::filesystem::path DataFolder::dataFile(std::string_view name) const
{
    return keno::findIgnoringCase(folderPath_, name);
}

std::filesystem::path DataFolder::keyFile(int gameSize) const { return dataFile(keno::keyFileName(gameSize)); }

std::uint64_t DataFolder::memoryBound() const
{
    // Half of what the machine has free: the rows are not all the program needs.
    return memoryBound_ ? memoryBound_ : platform::availableMemoryBytes() / 2;
}

bool DataFolder::loadKeyFile(int gameSize, keno::RowBuffer &rows, keno::FileError &error) const
{
    return keno::loadKeyFile(keyFile(gameSize), rows, error, memoryBound());
}

bool DataFolder::scanHistory(std::string_view keyRow, int gameSize, std::int32_t drawNumber, keno::ScanResult &result,
                             keno::FileError &error) const
{
    // The history file is looked up again at each call, so one that has appeared or been renamed
    // in another case since the last scan is found.
    return keno::scanHistoryFile(dataFile(keno::historyFileName), keyRow, gameSize, drawNumber, result, error);
}

std::optional<DataFolder::OverviewWork> DataFolder::overviewWork(std::shared_ptr<const keno::RowBuffer> rows,
                                                               int gameSize, std::int32_t drawNumber) const
{
    const std::uint64_t bound = memoryBound();
    const std::uint64_t table = keno::overviewTableMemory(rows->size());
    if (table > bound)
        return std::nullopt;
    return [rows = std::move(rows), gameSize, drawNumber, history = dataFile(keno::historyFileName),
            memoryLimit = bound - table, drawTable = drawTable_](keno::Progress &progress) {
        OverviewOfHistory out;
        out.rows = rows;
        try {
            auto built = std::make_shared<keno::HistoryIndex>();
            if (!keno::indexHistoryFile(history, drawNumber, *built, out.error, &progress, memoryLimit)) {
                out.failure = out.error.kind;
                return out;
            }
            auto overview = std::make_shared<keno::Overview>();
            // The Húzások tab's table from the same pass, where it fits beside the rest (the tab
            // without it says so).
            std::shared_ptr<keno::DrawTable> draws;
            if (drawTable && keno::historyIndexMemory(built->counted) + keno::drawTableMemory(rows->size(), built->counted) <= memoryLimit)
                draws = std::make_shared<keno::DrawTable>();
            if (!keno::computeOverview(*built, *rows, gameSize, *overview, &progress, {}, draws.get())) {
                out.failure = keno::Failure::Cancelled;
                return out;
            }
            out.numbers = std::make_shared<const keno::NumbersTable>(keno::numbersTable(*built));
            out.draws = std::move(draws);
            out.overview = std::move(overview);
            out.index = std::move(built);
            out.failure = keno::Failure::None;
        } catch (const std::bad_alloc &) {
            out.overview = nullptr;
            out.index = nullptr;
            out.numbers = nullptr;
            out.draws = nullptr;
            out.failure = keno::Failure::NoMemory;
        }
        return out;
    };
}

std::optional<std::vector<std::uint8_t>> DataFolder::rowSeries(const keno::HistoryIndex &index, std::string_view row,
                                                               int gameSize, keno::Progress &progress)
{
    std::vector<std::uint8_t> series;
    // The empty optional marks a cancelled run, so a series of length zero can still be told from
    // it.
    if (!keno::rowSeries(index, row, gameSize, series, &progress))
        return std::nullopt;
    return series;
}

namespace {

// What List1's rows did in the new draws of a written update: the new history indexed, the rows
// counted over its last draws. The history is written already, so whatever stops this leaves the
// box without its lines, never the update undone.
void checkRowsInNewDraws(keno::UpdateResult &result, const std::filesystem::path &folder,
                         const std::shared_ptr<const keno::RowBuffer> &rows, int gameSize, std::size_t bound,
                         keno::Progress &progress)
{
    if (result.outcome != keno::UpdateResult::Outcome::Written || !rows || rows->empty())
        return;
    try {
        keno::HistoryIndex index;
        keno::FileError error;
        if (!keno::indexHistoryFile(keno::findIgnoringCase(folder, keno::historyFileName), 0, index, error, &progress, bound))
            return;
        const std::size_t firstNew = index.counted - std::min(index.counted, result.count);
        const keno::PaytableRead read = keno::readPaytable(folder);
        const bool usable = read.outcome == keno::PaytableRead::Outcome::Read && read.table.covers(gameSize);
        result.listCheck = keno::checkNewDraws(index, *rows, gameSize, firstNew, usable ? &read.table.of(gameSize) : nullptr,
                                               read.table.stake, &progress);
    } catch (const std::bad_alloc &) {
        result.listCheck.reset();
    }
}

} // namespace

std::function<keno::UpdateResult(keno::Progress &)> DataFolder::updateWork(const QString &operatorFile,
                                                                        std::shared_ptr<const keno::RowBuffer> rows,
                                                                        int gameSize) const
{
    return withRowsChecked([file = qtconvert::toPath(operatorFile)](const std::filesystem::path &folder, keno::Progress &progress) {
        return keno::updateHistory(file, folder, &progress);
    }, std::move(rows), gameSize);
}

std::function<keno::UpdateResult(keno::Progress &)> DataFolder::updateWork(const QByteArray &body, const QString &address,
                                                                        std::shared_ptr<const keno::RowBuffer> rows,
                                                                        int gameSize) const
{
    return withRowsChecked([body, source = qtconvert::toPath(address)](const std::filesystem::path &folder, keno::Progress &progress) {
        return keno::updateHistoryFromBytes(std::string_view(body.constData(), static_cast<std::size_t>(body.size())), source,
                                            folder, &progress);
    }, std::move(rows), gameSize);
}

std::function<keno::UpdateResult(keno::Progress &)> DataFolder::withRowsChecked(
    std::function<keno::UpdateResult(const std::filesystem::path &, keno::Progress &)> update,
    std::shared_ptr<const keno::RowBuffer> rows, int gameSize) const
{
    return [update = std::move(update), folder = folderPath_, rows = std::move(rows), gameSize,
            bound = memoryBound()](keno::Progress &progress) {
        keno::UpdateResult result = update(folder, progress);
        checkRowsInNewDraws(result, folder, rows, gameSize, bound, progress);
        return result;
    };
}

keno::SaveOutcome DataFolder::saveList(int lastNumber, const keno::RowBuffer &rows, bool flushToDisk) const
{
    return keno::saveList(folder_, lastNumber, rows, flushToDisk);
}

keno::SaveOutcome DataFolder::saveOverview(int lastNumber, const keno::Overview &overview, const keno::RowBuffer &rows,
                                           const std::function<std::size_t(std::size_t)> &rowOfLine,
                                           bool flushToDisk) const
{
    return keno::saveNumbered(folder_, QStringLiteral("osszesito"), QStringLiteral(".csv"), lastNumber,
                              [&](const keno::ByteSink &sink) {
        if (!sink(keno::overviewCsvHeader(overview.gameSize)))
            return false;
        std::string chunk;
        for (std::size_t line = 0; line < overview.lines.size(); ++line) {
            // The line's place on the screen becomes the row's index in the key list. The figures
            // and the row's text must both be taken by that index, or a sorted table would pair
            // one row's counts with another's numbers.
            const std::size_t row = rowOfLine(line);
            chunk += keno::overviewCsvLine(overview, row, rows.row(row));
            // Text is gathered to 65536 bytes before it is passed on, so a long table needs
            // neither a write for each line nor the whole file in memory.
            if (chunk.size() >= (std::size_t{1} << 16)) {
                if (!sink(chunk))
                    return false;
                chunk.clear();
            }
        }
        // What is left below the 64 KB mark goes out here, and its result decides whether the save
        // counts as written.
        return sink(chunk);
    }, keno::SaveWay::Best, flushToDisk);
}

QStringList DataFolder::overviewHeaders(int gameSize)
{
    QStringList headers;
    for (const std::string &h : keno::overviewHeaders(gameSize))
        headers << qtconvert::text(h);
    return headers;
}

std::vector<int> DataFolder::numbersOfRow(std::string_view row, int gameSize)
{
    const auto numbers = keno::keyNumbers(row, gameSize);
    // The clamp keeps the copy within ten numbers: a game size of 8 gives the first eight, and -1
    // gives an empty list.
    return std::vector<int>(numbers.begin(), numbers.begin() + std::clamp(gameSize, 0, 10));
}

bool DataFolder::rowMisread(std::string_view row, int gameSize)
{
    return keno::rowFault(row, gameSize) != keno::RowCheck::Fault::None;
}

QString DataFolder::misreadRowTip(std::string_view row, int gameSize)
{
    return qtconvert::text(keno::rowCheckTip(keno::checkRow(row, gameSize), gameSize));
}

keno::SaveOutcome DataFolder::saveNumbers(int lastNumber, const keno::NumbersTable &table,
                                          const std::function<std::size_t(std::size_t)> &lineOf) const
{
    return keno::saveNumbered(folder_, QStringLiteral("szamok"), QStringLiteral(".csv"), lastNumber,
                              [&](const keno::ByteSink &sink) {
        // This table is short enough to be built whole and passed on in a single piece.
        std::string text = keno::numbersCsvHeader();
        for (std::size_t shown = 0; shown < table.lines.size(); ++shown)
            text += keno::numbersCsvLine(table, lineOf(shown));
        return sink(text);
    });
}

void DataFolder::removeStaleTemporaries() const
{
    // Holding the folder's lock, no Frissítés and no paytable save runs here: every temporary that
    // no save holds is a killed run's, whatever its age (on a FAT disk there are many). Where
    // another holds the lock, only those an hour old go.
    keno::UpdateLock lock;
    bool busy = false;
    std::string reason;
    if (lock.acquire(folderPath_, busy, reason))
        keno::removeUnheldTemporaries(folderPath_);
    else
        keno::removeStaleTemporaries(folder_);
}

void DataFolder::copySampleWhereNoData(const std::filesystem::path &sample) const
{
    std::error_code ec;
    // With the error code given, a missing or unreachable sample folder reads as false instead of
    // throwing, and nothing is copied.
    if (!std::filesystem::is_directory(sample, ec))
        return;
    const std::string dataFiles[] = {keno::historyFileName, keno::keyFileName(10), keno::keyFileName(9), keno::keyFileName(8)};
    for (const std::string &name : dataFiles)
        if (std::filesystem::exists(std::filesystem::symlink_status(dataFile(name), ec)))
            return;
    std::string reason;
    // The operator's file keno.csv is copied with the four, but was not among those tested above:
    // its presence alone does not hold the sample back.
    for (const std::string &name : {dataFiles[0], dataFiles[1], dataFiles[2], dataFiles[3], std::string("keno.csv")}) {
        // The source is found in whatever case the sample has it, while the copy gets the name as
        // spelled here. A sample lacking one of the files is copied without it.
        const std::filesystem::path from = keno::findIgnoringCase(sample, name);
        if (std::filesystem::is_regular_file(from, ec))
            keno::copyIfAbsent(from, folderPath_ / name, reason);
    }
}

bool DataFolder::historyIsSample() const
{
    keno::InputFile shipped, history;
    keno::FileError error;
    const std::filesystem::path sample = sampleFolder_.empty() ? folderPath_ / "minta" : sampleFolder_;
    // An empty sample is refused because every history would begin with it, and a history shorter
    // than the sample cannot contain it whole.
    if (!shipped.open(keno::findIgnoringCase(sample, keno::historyFileName), error)
        || !history.open(dataFile(keno::historyFileName), error) || shipped.size() == 0 || history.size() < shipped.size())
        return false;
    std::vector<char> a(65536), b(65536);
    for (std::uint64_t at = 0; at < shipped.size();) {
        // The last step takes only what remains: a sample of 150000 bytes is compared in pieces of
        // 65536, 65536 and 18928.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(a.size(), shipped.size() - at));
        const std::size_t got = shipped.readAt(at, a.data(), want);
        // A read may give fewer bytes than wanted, so the history is asked for exactly as many as
        // the sample gave, and the position moves on by that count. Zero bytes before the end
        // means a failed read; without this exit the loop would not end.
        if (got == 0 || history.readAt(at, b.data(), got) != got || !std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(got), b.begin()))
            return false;
        at += got;
    }
    return true;
}

keno::SaveOutcome DataFolder::saveDraws(int lastNumber, const keno::DrawTable &table, const keno::HistoryIndex &index,
                                        const std::function<std::size_t(std::size_t)> &lineOf,
                                        const std::function<std::optional<keno::Money>(std::size_t)> &won) const
{
    return keno::saveNumbered(folder_, QStringLiteral("huzasok"), QStringLiteral(".csv"), lastNumber,
                              [&](const keno::ByteSink &sink) {
        std::string chunk = keno::drawsCsvHeader(table.gameSize);
        for (std::size_t shown = 0; shown < table.lines.size(); ++shown) {
            const std::size_t line = lineOf(shown);
            chunk += keno::drawsCsvLine(table, index, line, won(line));
            if (chunk.size() >= (std::size_t{1} << 16)) {
                if (!sink(chunk))
                    return false;
                chunk.clear();
            }
        }
        return sink(chunk);
    });
}

keno::PaytableRead DataFolder::readPaytable() const { return keno::readPaytable(folderPath_); }

bool DataFolder::savePaytable(int gameSize, std::int64_t stake, const keno::Multipliers &levels, keno::FileError &error) const
{
    return keno::savePaytable(folderPath_, gameSize, stake, levels, error);
}

namespace {

// A file of other bytes has a bad line on every line: the dialog and its box name the first few.
constexpr std::size_t badLinesNamed = 10;

std::string moreBadLines(const keno::PaytableRead &read)
{
    return read.badLines.size() > badLinesNamed ? "\n" + keno::text::paytableMoreBadLines(read.badLines.size() - badLinesNamed)
                                                 : std::string();
}

} // namespace

QString DataFolder::paytableBadLinesShown(const keno::PaytableRead &read)
{
    if (read.badLines.empty())
        return {};
    std::string text = keno::text::paytableBadLinesShown(keno::fileNameText(read.path));
    for (std::size_t i = 0; i < std::min(read.badLines.size(), badLinesNamed); ++i) {
        const keno::PaytableBadLine &line = read.badLines[i];
        text += "\n" + keno::text::paytableBadLineShort(line.number, keno::paytableQuotedLine(line.text), keno::paytableFaultText(line));
    }
    return qtconvert::text(text + moreBadLines(read));
}

QString DataFolder::paytableBadLinesKept(const keno::PaytableRead &read)
{
    if (read.badLines.empty())
        return {};
    std::string comments;
    for (std::size_t i = 0; i < std::min(read.badLines.size(), badLinesNamed); ++i)
        comments += (comments.empty() ? "" : "\n") + keno::paytableQuotedLine(keno::paytableBadLineComment(read.badLines[i].text));
    return qtconvert::text(keno::text::paytableBadLinesKept(keno::fileNameText(read.path), comments + moreBadLines(read)));
}

// The row count is widened to 64 bits before multiplying. For 100000 rows and 5000 counted draws,
// the part beside the pass is 2800000 + 40000 bytes.
std::uint64_t DataFolder::payoutMemory(std::size_t rows, std::size_t counted)
{
    // Beside the pass: the table's few figures of a row (16 bytes), the order shown and a sort
    // key; the picture's balance after each draw.
    return keno::payoutMemory(rows, counted, keno::payoutThreads(rows)) + std::uint64_t{rows} * (16 + 4 + 8)
         + std::uint64_t{counted} * 8;
}

std::optional<keno::Payout> DataFolder::payout(const keno::HistoryIndex &index, const keno::RowBuffer &rows,
                                               int gameSize, const keno::Paytable &table, keno::Progress &progress)
{
    keno::Payout payout;
    if (!keno::computePayout(index, rows, gameSize, table, payout, &progress))
        return std::nullopt;
    return payout;
}

keno::SaveOutcome DataFolder::savePayout(int lastNumber, std::size_t lines, const keno::RowBuffer &rows,
                                         const std::function<std::size_t(std::size_t)> &rowOfLine,
                                         const std::function<keno::PayoutFigures(std::size_t)> &rowFigures,
                                         const keno::PayoutFigures &total, const keno::PayoutFigures &expected) const
{
    return keno::saveNumbered(folder_, QString::fromLatin1(keno::payoutCsvPrefix), QStringLiteral(".csv"), lastNumber,
                              [&](const keno::ByteSink &sink) {
        // The header opens the first piece instead of being sent alone, so even a table without
        // rows gives a file with its header and the two closing lines.
        std::string chunk = keno::payoutCsvHeader();
        for (std::size_t line = 0; line < lines; ++line) {
            const std::size_t row = rowOfLine(line);
            chunk += keno::payoutCsvLine(rowFigures(row), rows.row(row));
            if (chunk.size() >= (std::size_t{1} << 16)) {
                if (!sink(chunk))
                    return false;
                chunk.clear();
            }
        }
        // Added after the loop, these two lines stay at the bottom however the rows are sorted.
        chunk += keno::payoutCsvTotalLine(total);
        chunk += keno::payoutCsvExpectedLine(expected);
        return sink(chunk);
    });
}

std::function<keno::kulcs::SearchResult(keno::Progress &)>
DataFolder::kulcsWork(int n, int gameSize, keno::kulcs::Guarantee g, bool full, keno::kulcs::SearchOptions options)
{
    return [=](keno::Progress &progress) {
        return full ? keno::kulcs::fullKeyResult(n, gameSize, options)
                    : keno::kulcs::search(n, gameSize, g, options, progress);
    };
}

keno::kulcs::KeySave DataFolder::saveKulcs(int gameSize, const std::vector<int> &numbers,
                                           const std::vector<keno::kulcs::RowMask> &rows) const
{
    try {
        return keno::kulcs::saveKeyFile(folderPath_, gameSize, keno::kulcs::keyFileText(numbers, rows));
    } catch (const std::bad_alloc &) {
        return {false, keno::kulcs::keyFilePath(folderPath_, gameSize), keno::text::reasonNoMemory};
    }
}
