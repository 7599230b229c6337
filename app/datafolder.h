#pragma once
// The application folder as the window's handlers reach it: the data files found whatever the case
// of their names, the key-file load, the scan and the overview of the core, and the numbered saves.
// This is the one place in app/ that calls into analysis/; every conversion it needs is in
// qtconvert.h.

#include "analysis/historyupdate.h"
#include "analysis/numberstable.h"
#include "analysis/overview.h"
#include "analysis/payout.h"
#include "analysis/paytable.h"
#include "analysis/scan.h"
#include "app/overviewrun.h"
#include "app/savelist.h"
#include "textio/rowbuffer.h"
#include "textio/textchannel.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One overview computation, run by an OverviewRun and read back when it has ended.
struct OverviewJob : RunJob {
    enum class Outcome { Cancelled, Done, Unreadable, NoMemory };

    std::shared_ptr<const keno::RowBuffer> rows;
    int gameSize = 10;
    std::int32_t drawNumber = 0;
    std::filesystem::path history;
    std::uint64_t memoryLimit = UINT64_MAX; // for the index; the table's part is checked before

    // After run():
    Outcome outcome = Outcome::Cancelled;
    keno::FileError error; // when the history could not be read
    keno::Overview overview;
    std::shared_ptr<const keno::HistoryIndex> index; // kept for the picture of a line
    keno::NumbersTable numbers;

    void run() override;
    bool succeeded() const override { return outcome == Outcome::Done; }
};

// The draw-by-draw counts of one row, for the overview's picture.
struct SeriesJob : RunJob {
    std::shared_ptr<const keno::HistoryIndex> index;
    std::string row;
    int gameSize = 10;
    std::vector<std::uint8_t> series; // after run()
    bool done = false;

    void run() override;
    bool succeeded() const override { return done; }
};

// The Nyeremény tab's pass over the rows of an overview, against the index it was computed from.
struct PayoutJob : RunJob {
    std::shared_ptr<const keno::HistoryIndex> index;
    std::shared_ptr<const keno::RowBuffer> rows;
    int gameSize = 10;
    keno::Paytable table;
    keno::Payout payout; // after run()
    bool done = false;

    void run() override;
    bool succeeded() const override { return done; }
};

// One update of KENO.OLD from the operator's file.
struct UpdateJob : RunJob {
    std::filesystem::path operatorFile;
    std::filesystem::path folder;
    keno::UpdateResult result; // after run()

    void run() override;
    bool succeeded() const override { return result.outcome == keno::UpdateResult::Outcome::Written; }
};

class DataFolder {
public:
    explicit DataFolder(QString appFolder);

    const QString &folder() const { return folder_; }

    // The file of that name in the application folder, found whatever the case of its name.
    std::filesystem::path dataFile(std::string_view name) const;
    // The key file of a game size (10, 9 or 8), and its name as found.
    std::filesystem::path keyFile(int gameSize) const;

    // How much memory the rows of a key file and an overview may take: half of what the machine
    // has free, or what setMemoryBound set.
    std::uint64_t memoryBound() const;
    void setMemoryBound(std::uint64_t bytes) { memoryBound_ = bytes; }

    // The rows of the key file of that game size, sorted.
    bool loadKeyFile(int gameSize, keno::RowBuffer &rows, keno::FileError &error) const;
    // The track record of keyRow in KENO.OLD.
    bool scanHistory(std::string_view keyRow, int gameSize, std::int32_t drawNumber, keno::ScanResult &result,
                     keno::FileError &error) const;
    // An overview of rows against KENO.OLD, ready to run; nothing when its table alone would not fit
    // into the memory bound.
    std::shared_ptr<OverviewJob> overviewJob(std::shared_ptr<const keno::RowBuffer> rows, int gameSize,
                                             std::int32_t drawNumber) const;

    // An update of KENO.OLD from the operator's file, ready to run.
    std::shared_ptr<UpdateJob> updateJob(const QString &operatorFile) const;

    static std::shared_ptr<SeriesJob> seriesJob(std::shared_ptr<const keno::HistoryIndex> index, std::string row,
                                                int gameSize);

    // The 80 numbers' table of the history the overview read.
    static keno::NumbersTable numbersTable(const keno::HistoryIndex &index);
    static std::string numbersCsvLine(const keno::NumbersTable &table, std::size_t line);
    // The numbers of a key row, as the scan reads them.
    static std::vector<int> numbersOfRow(std::string_view row, int gameSize);

    // The overview table's column headers.
    static QStringList overviewHeaders(int gameSize);

    // The result list as the next free list file numbered above lastNumber.
    keno::SaveOutcome saveList(int lastNumber, const keno::RowBuffer &rows) const;
    // The overview table, in the order given by rowOfLine, as the next free osszesito file.
    keno::SaveOutcome saveOverview(int lastNumber, const keno::Overview &overview, const keno::RowBuffer &rows,
                                   const std::function<std::size_t(std::size_t)> &rowOfLine) const;
    // The numbers' table, in the order given by lineOf, as the next free szamok file.
    keno::SaveOutcome saveNumbers(int lastNumber, const keno::NumbersTable &table,
                                  const std::function<std::size_t(std::size_t)> &lineOf) const;
    // nyeremeny.txt, found whatever the case of its name, and the dialog's change of it.
    keno::PaytableRead readPaytable() const;
    bool savePaytable(int gameSize, std::int64_t stake, const keno::Multipliers &levels, keno::FileError &error) const;
    static std::shared_ptr<PayoutJob> payoutJob(std::shared_ptr<const keno::HistoryIndex> index,
                                                std::shared_ptr<const keno::RowBuffer> rows, int gameSize,
                                                const keno::Paytable &table);
    // The Nyeremény table, its rows in the order given by rowOfLine (rowFigures gives a row's
    // figures), then the lines Összesen and Várható, as the next free nyeremeny file.
    keno::SaveOutcome savePayout(int lastNumber, std::size_t lines, const keno::RowBuffer &rows,
                                 const std::function<std::size_t(std::size_t)> &rowOfLine,
                                 const std::function<keno::PayoutFigures(std::size_t)> &rowFigures,
                                 const keno::PayoutFigures &total, const keno::PayoutFigures &expected) const;
    // What saves cut short by a crash left behind long ago.
    void removeStaleTemporaries() const;
    // The sample data of the folder "minta" beside the program, copied beside it while none of the
    // four data files is there (whatever the case of their names); a file is never replaced.
    void copySampleWhereNoData() const;

private:
    QString folder_;
    std::filesystem::path folderPath_;
    std::uint64_t memoryBound_ = 0; // 0: from the machine
};
