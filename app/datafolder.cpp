#include "datafolder.h"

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

std::shared_ptr<OverviewJob> DataFolder::overviewJob(std::shared_ptr<const keno::RowBuffer> rows, int gameSize,
                                                     std::int32_t drawNumber) const
{
    const std::uint64_t bound = memoryBound();
    const std::uint64_t table = keno::overviewTableMemory(rows->size());
    if (table > bound)
        return nullptr;
    auto job = std::make_shared<OverviewJob>();
    job->rows = std::move(rows);
    job->gameSize = gameSize;
    job->drawNumber = drawNumber;
    job->history = dataFile(keno::historyFileName);
    job->memoryLimit = bound - table;
    return job;
}

void OverviewJob::run()
{
    try {
        auto built = std::make_shared<keno::HistoryIndex>();
        keno::HistoryIndex &index = *built;
        if (!keno::indexHistoryFile(history, drawNumber, index, error, &progress, memoryLimit)) {
            outcome = error.reason.empty() ? Outcome::Cancelled
                    : error.reason == keno::text::reasonNoMemory ? Outcome::NoMemory
                                                                 : Outcome::Unreadable;
            return;
        }
        outcome = keno::computeOverview(index, *rows, gameSize, overview, &progress) ? Outcome::Done : Outcome::Cancelled;
        numbers = keno::numbersTable(index);
        this->index = std::move(built);
    } catch (const std::bad_alloc &) {
        overview = {};
        outcome = Outcome::NoMemory;
    }
}

std::shared_ptr<SeriesJob> DataFolder::seriesJob(std::shared_ptr<const keno::HistoryIndex> index, std::string row,
                                                 int gameSize)
{
    auto job = std::make_shared<SeriesJob>();
    job->index = std::move(index);
    job->row = std::move(row);
    job->gameSize = gameSize;
    return job;
}

void SeriesJob::run()
{
    try {
        done = keno::rowSeries(*index, row, gameSize, series, &progress);
    } catch (const std::bad_alloc &) {
        done = false;
    }
}

std::shared_ptr<UpdateJob> DataFolder::updateJob(const QString &operatorFile) const
{
    auto job = std::make_shared<UpdateJob>();
    job->operatorFile = qtconvert::toPath(operatorFile);
    job->folder = folderPath_;
    return job;
}

void UpdateJob::run() { result = keno::updateHistory(operatorFile, folder, &progress); }

keno::SaveOutcome DataFolder::saveList(int lastNumber, const keno::RowBuffer &rows) const
{
    return keno::saveList(folder_, lastNumber, rows);
}

keno::SaveOutcome DataFolder::saveOverview(int lastNumber, const keno::Overview &overview, const keno::RowBuffer &rows,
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

QStringList DataFolder::overviewHeaders(int gameSize)
{
    QStringList headers;
    for (const std::string &h : keno::overviewHeaders(gameSize))
        headers << qtconvert::text(h);
    return headers;
}

keno::NumbersTable DataFolder::numbersTable(const keno::HistoryIndex &index) { return keno::numbersTable(index); }

std::string DataFolder::numbersCsvLine(const keno::NumbersTable &table, std::size_t line)
{
    return keno::numbersCsvLine(table, line);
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

void DataFolder::removeStaleTemporaries() const { keno::removeStaleTemporaries(folder_); }

void DataFolder::copySampleWhereNoData() const
{
    const std::filesystem::path sample = folderPath_ / "minta";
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

void PayoutJob::run()
{
    done = index && rows && keno::computePayout(*index, *rows, gameSize, table, payout, &progress);
}

keno::PaytableRead DataFolder::readPaytable() const { return keno::readPaytable(folderPath_); }

bool DataFolder::savePaytable(int gameSize, std::int64_t stake, const keno::Multipliers &levels, keno::FileError &error) const
{
    return keno::savePaytable(folderPath_, gameSize, stake, levels, error);
}

std::shared_ptr<PayoutJob> DataFolder::payoutJob(std::shared_ptr<const keno::HistoryIndex> index,
                                                 std::shared_ptr<const keno::RowBuffer> rows, int gameSize,
                                                 const keno::Paytable &table)
{
    auto job = std::make_shared<PayoutJob>();
    job->index = std::move(index);
    job->rows = std::move(rows);
    job->gameSize = gameSize;
    job->table = table;
    return job;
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
