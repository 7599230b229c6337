#pragma once
// The application folder as the windows reach it, the one door of app/ to the folder's files: the
// data files found whatever the case of their names, the key-file load and the scan, the work of
// the runs (the overview, Frissítés, the Nyeremény pass, a row's series: functions a BackgroundRun
// runs, which hand back a value), the paytable read and written, the numbered saves, the sample
// data. The rest of app/ calls analysis/ directly only for what it computes from data already in
// memory and shows at once (chance, a row's numbers, the payout's figures and texts, a CSV line),
// never for a file. Qt conversions are in qtconvert.h.

#include "analysis/historyupdate.h"
#include "analysis/kulcs.h"
#include "analysis/numberstable.h"
#include "analysis/overview.h"
#include "analysis/payout.h"
#include "analysis/paytable.h"
#include "analysis/scan.h"
#include "app/savelist.h"
#include "textio/rowbuffer.h"
#include "textio/textchannel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An overview of the rows against the history, as its run hands it back. Its pieces are shared, not
// moved: every tab of the overview window keeps those it reads, in any order.
struct OverviewOfHistory {
    keno::Failure failure = keno::Failure::Cancelled; // None when it was computed
    keno::FileError error;                            // when the history could not be read
    std::shared_ptr<const keno::RowBuffer> rows;
    std::shared_ptr<const keno::Overview> overview;
    std::shared_ptr<const keno::HistoryIndex> index; // for a line's draw-by-draw figures
    std::shared_ptr<const keno::NumbersTable> numbers;
    std::shared_ptr<const keno::DrawTable> draws;      // the Húzások tab's; none where it did not fit
};

class DataFolder {
public:
    // appFolder: the data folder chosen at start-up (app/datalocation.h).
    explicit DataFolder(QString appFolder);

    // The data folder, as the window names it and as the core's paths begin.
    const QString &folder() const { return folder_; }
    const std::filesystem::path &folderPath() const { return folderPath_; }

    // The file of that name in the data folder, found whatever the case of its name (the name
    // itself when there is none).
    std::filesystem::path dataFile(std::string_view name) const;
    // The key file of a game size (dkulcs10.txt, dkulcs9.txt or dkulcs8.txt), as found.
    std::filesystem::path keyFile(int gameSize) const;

    // How much memory the rows of a key file, an overview's table and the Nyeremény pass may each
    // take: half of what the machine has free, or what setMemoryBound set (tests and tools).
    std::uint64_t memoryBound() const;
    void setMemoryBound(std::uint64_t bytes) { memoryBound_ = bytes; }

    // The rows of the key file of that game size, sorted; false with why not.
    bool loadKeyFile(int gameSize, keno::RowBuffer &rows, keno::FileError &error) const;
    // The track record of keyRow in KENO.OLD (the full hits, then the summary row); drawNumber:
    // the last draw number known from before, kept while no record has one. False with why not.
    bool scanHistory(std::string_view keyRow, int gameSize, std::int32_t drawNumber, keno::ScanResult &result,
                     keno::FileError &error) const;
    // The work of an overview of rows against KENO.OLD, for a BackgroundRun (it may run on any
    // thread); nothing when its table alone would not fit into the memory bound.
    using OverviewWork = std::function<OverviewOfHistory(keno::Progress &)>;
    std::optional<OverviewWork> overviewWork(std::shared_ptr<const keno::RowBuffer> rows, int gameSize,
                                             std::int32_t drawNumber) const;

    // The work of an update of KENO.OLD from the operator's file, for a BackgroundRun. With rows
    // (List1's, of that game size), a written update also says what they did in the new draws
    // (UpdateResult::listCheck), with the total win when nyeremeny.txt is usable for the game size.
    std::function<keno::UpdateResult(keno::Progress &)> updateWork(const QString &operatorFile,
                                                                   std::shared_ptr<const keno::RowBuffer> rows = nullptr,
                                                                   int gameSize = 10) const;
    // The same from the operator's file as a download brought it, into memory; the results name
    // the address where they would name the file.
    std::function<keno::UpdateResult(keno::Progress &)> updateWork(const QByteArray &body, const QString &address,
                                                                   std::shared_ptr<const keno::RowBuffer> rows = nullptr,
                                                                   int gameSize = 10) const;
    // Whether the overview's run computes the Húzások tab's table too (the benchmark compares it
    // with the overview alone).
    void setDrawTable(bool on) { drawTable_ = on; }

    // The draw-by-draw counts of one row, for the overview's picture; nothing when cancelled.
    static std::optional<std::vector<std::uint8_t>> rowSeries(const keno::HistoryIndex &index, std::string_view row,
                                                              int gameSize, keno::Progress &progress);

    // The numbers of a key row, as the scan reads them.
    static std::vector<int> numbersOfRow(std::string_view row, int gameSize);
    // A key row whose numbers as read (two columns each) are not what its text says, and what its
    // tooltip says then: how it reads and how to write it (empty for a row that reads as written).
    static bool rowMisread(std::string_view row, int gameSize);
    static QString misreadRowTip(std::string_view row, int gameSize);

    // The overview table's column headers.
    static QStringList overviewHeaders(int gameSize);

    // The result list as the next free list file numbered above lastNumber. flushToDisk false
    // leaves out the flushes, for the benchmark to tell what they cost.
    keno::SaveOutcome saveList(int lastNumber, const keno::RowBuffer &rows, bool flushToDisk = true) const;
    // The overview table, in the order given by rowOfLine, as the next free osszesito file.
    keno::SaveOutcome saveOverview(int lastNumber, const keno::Overview &overview, const keno::RowBuffer &rows,
                                   const std::function<std::size_t(std::size_t)> &rowOfLine,
                                   bool flushToDisk = true) const;
    // The numbers' table, in the order given by lineOf, as the next free szamok file.
    keno::SaveOutcome saveNumbers(int lastNumber, const keno::NumbersTable &table,
                                  const std::function<std::size_t(std::size_t)> &lineOf) const;
    // The Húzások table, in the order given by lineOf, as the next free huzasok file; won gives a
    // draw's Nyeremény (none without a paytable).
    keno::SaveOutcome saveDraws(int lastNumber, const keno::DrawTable &table, const keno::HistoryIndex &index,
                                const std::function<std::size_t(std::size_t)> &lineOf,
                                const std::function<std::optional<keno::Money>(std::size_t)> &won) const;
    // nyeremeny.txt, found whatever the case of its name, and the dialog's change of it.
    keno::PaytableRead readPaytable() const;
    bool savePaytable(int gameSize, std::int64_t stake, const keno::Multipliers &levels, keno::FileError &error) const;
    // For the dialog over a file with lines that break a rule: the lines, one a text with what is
    // wrong, under a head line; and what the box before the write says of them. Empty for a file
    // without such lines.
    static QString paytableBadLinesShown(const keno::PaytableRead &read);
    static QString paytableBadLinesKept(const keno::PaytableRead &read);
    // Memory the Nyeremény pass over that many rows and counted draws takes, with what its tab
    // keeps to show, sort and draw it; checked against memoryBound before the pass starts.
    static std::uint64_t payoutMemory(std::size_t rows, std::size_t counted);
    // The Nyeremény tab's pass over the rows of an overview, against the index it was computed
    // from, as the work of a background run; nothing when cancelled.
    static std::optional<keno::Payout> payout(const keno::HistoryIndex &index, const keno::RowBuffer &rows,
                                              int gameSize, const keno::Paytable &table, keno::Progress &progress);
    // The Nyeremény table, its rows in the order given by rowOfLine (rowFigures gives a row's
    // figures), then the lines Összesen and Várható, as the next free nyeremeny file.
    keno::SaveOutcome savePayout(int lastNumber, std::size_t lines, const keno::RowBuffer &rows,
                                 const std::function<std::size_t(std::size_t)> &rowOfLine,
                                 const std::function<keno::PayoutFigures(std::size_t)> &rowFigures,
                                 const keno::PayoutFigures &total, const keno::PayoutFigures &expected) const;
    // The key's dialog (Kulcs…): the player's numbers as typed, the limits, the lower bound and
    // the chance of the guarantee, the search (or the full key) as the work of a background run,
    // and the save of dkulcsK.txt, the file there before kept as dkulcsK.bak.
    static keno::kulcs::ParsedNumbers kulcsNumbers(std::string_view text) { return keno::kulcs::parseNumbers(text); }
    static keno::kulcs::Limit kulcsLimit(int n, int gameSize, keno::kulcs::Guarantee g, bool full)
    {
        return keno::kulcs::checkLimits(n, gameSize, g, full);
    }
    static std::uint64_t kulcsBound(int n, int gameSize, keno::kulcs::Guarantee g, bool full)
    {
        return full ? keno::kulcs::choose(n, gameSize) : keno::kulcs::lowerBound(n, gameSize, g);
    }
    static std::uint64_t kulcsSubsets(int n, int p) { return keno::kulcs::choose(n, p); }
    static std::uint64_t kulcsOdds(int n, int p) { return keno::kulcs::oddsOneIn(n, p); }
    static std::string kulcsSubsetText(const std::vector<int> &numbers, keno::kulcs::RowMask subset)
    {
        return keno::kulcs::subsetText(numbers, subset);
    }
    static std::function<keno::kulcs::SearchResult(keno::Progress &)>
    kulcsWork(int n, int gameSize, keno::kulcs::Guarantee g, bool full, keno::kulcs::SearchOptions options);
    std::filesystem::path kulcsFile(int gameSize) const { return keno::kulcs::keyFilePath(folderPath_, gameSize); }
    std::filesystem::path kulcsBackup(int gameSize) const { return keno::kulcs::backupPath(folderPath_, gameSize); }
    keno::kulcs::KeySave saveKulcs(int gameSize, const std::vector<int> &numbers,
                                   const std::vector<keno::kulcs::RowMask> &rows) const;
    // What saves and updates cut short by a crash left behind: every temporary no writer holds
    // when the folder's lock can be had, else those an hour old.
    void removeStaleTemporaries() const;
    // The sample data of the folder "minta" beside the program, copied beside it while none of the
    // four data files is there (whatever the case of their names); a file is never replaced.
    void copySampleWhereNoData() const { copySampleWhereNoData(folderPath_ / "minta"); }
    // The same from the sample folder given (where an installed program's package put it).
    void copySampleWhereNoData(const std::filesystem::path &sample) const;
    // Whether KENO.OLD is the sample's: it begins with the whole of the sample's KENO.OLD (the
    // sample as copied, or brought on by Frissítés from the sample keno.csv). A player's own
    // history never begins with the invented draws.
    bool historyIsSample() const;
    // Where the sample lies, when not in "minta" beside the data (an installed program's package).
    void setSampleFolder(std::filesystem::path sample) { sampleFolder_ = std::move(sample); }

private:
    // An update's work that, once the update has written, tells what rows did in the new draws.
    std::function<keno::UpdateResult(keno::Progress &)> withRowsChecked(
        std::function<keno::UpdateResult(const std::filesystem::path &, keno::Progress &)> update,
        std::shared_ptr<const keno::RowBuffer> rows, int gameSize) const;
    QString folder_;
    std::filesystem::path folderPath_;
    std::filesystem::path sampleFolder_; // empty: "minta" beside the data
    std::uint64_t memoryBound_ = 0; // 0: from the machine
    bool drawTable_ = true;
};
