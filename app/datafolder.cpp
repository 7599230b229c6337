#include "app/datafolder.h"

#include "analysis/payoutkernel.h"

#include "analysis/keyfile.h"
#include "analysis/overviewcsv.h"
#include "analysis/rowseries.h"
#include "app/platform.h"
#include "app/qtconvert.h"
#include "textio/messages.h"
#include "textio/outputfile.h"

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
            memoryLimit = bound - table](keno::Progress &progress) {
        OverviewOfHistory out;
        out.rows = rows;
        try {
            auto built = std::make_shared<keno::HistoryIndex>();
            if (!keno::indexHistoryFile(history, drawNumber, *built, out.error, &progress, memoryLimit)) {
                out.failure = out.error.kind;
                return out;
            }
            auto overview = std::make_shared<keno::Overview>();
            if (!keno::computeOverview(*built, *rows, gameSize, *overview, &progress)) {
                out.failure = keno::Failure::Cancelled;
                return out;
            }
            out.numbers = std::make_shared<const keno::NumbersTable>(keno::numbersTable(*built));
            out.overview = std::move(overview);
            out.index = std::move(built);
            out.failure = keno::Failure::None;
        } catch (const std::bad_alloc &) {
            out.overview = nullptr;
            out.index = nullptr;
            out.numbers = nullptr;
            out.failure = keno::Failure::NoMemory;
        }
        return out;
    };
}

std::optional<std::vector<std::uint8_t>> DataFolder::rowSeries(const keno::HistoryIndex &index, std::string_view row,
                                                               int gameSize, keno::Progress &progress)
{
    std::vector<std::uint8_t> series;
    if (!keno::rowSeries(index, row, gameSize, series, &progress))
        return std::nullopt;
    return series;
}

std::function<keno::UpdateResult(keno::Progress &)> DataFolder::updateWork(const QString &operatorFile) const
{
    return [file = qtconvert::toPath(operatorFile), folder = folderPath_](keno::Progress &progress) {
        return keno::updateHistory(file, folder, &progress);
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
            const std::size_t row = rowOfLine(line);
            chunk += keno::overviewCsvLine(overview, row, rows.row(row));
            if (chunk.size() >= (std::size_t{1} << 16)) {
                if (!sink(chunk))
                    return false;
                chunk.clear();
            }
        }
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
    return std::vector<int>(numbers.begin(), numbers.begin() + std::clamp(gameSize, 0, 10));
}

keno::SaveOutcome DataFolder::saveNumbers(int lastNumber, const keno::NumbersTable &table,
                                          const std::function<std::size_t(std::size_t)> &lineOf) const
{
    return keno::saveNumbered(folder_, QStringLiteral("szamok"), QStringLiteral(".csv"), lastNumber,
                              [&](const keno::ByteSink &sink) {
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
    if (!std::filesystem::is_directory(sample, ec))
        return;
    const std::string dataFiles[] = {keno::historyFileName, keno::keyFileName(10), keno::keyFileName(9), keno::keyFileName(8)};
    for (const std::string &name : dataFiles)
        if (std::filesystem::exists(std::filesystem::symlink_status(dataFile(name), ec)))
            return;
    std::string reason;
    for (const std::string &name : {dataFiles[0], dataFiles[1], dataFiles[2], dataFiles[3], std::string("keno.csv")}) {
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
    if (!shipped.open(keno::findIgnoringCase(sample, keno::historyFileName), error)
        || !history.open(dataFile(keno::historyFileName), error) || shipped.size() == 0 || history.size() < shipped.size())
        return false;
    std::vector<char> a(65536), b(65536);
    for (std::uint64_t at = 0; at < shipped.size();) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(a.size(), shipped.size() - at));
        const std::size_t got = shipped.readAt(at, a.data(), want);
        if (got == 0 || history.readAt(at, b.data(), got) != got || !std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(got), b.begin()))
            return false;
        at += got;
    }
    return true;
}

keno::PaytableRead DataFolder::readPaytable() const { return keno::readPaytable(folderPath_); }

bool DataFolder::savePaytable(int gameSize, std::int64_t stake, const keno::Multipliers &levels, keno::FileError &error) const
{
    return keno::savePaytable(folderPath_, gameSize, stake, levels, error);
}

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
        chunk += keno::payoutCsvTotalLine(total);
        chunk += keno::payoutCsvExpectedLine(expected);
        return sink(chunk);
    });
}
