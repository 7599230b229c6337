#pragma once
// The program's one window: the combination list, the result list, the game-size choice, the
// buttons and the draw-number label, and the handlers behind them. The controls carry their
// designer names as object names, which is how tests and tools find them.

#include "app/datafolder.h"
#include "app/module1.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class BackgroundRun;
class Download;
struct DownloadResult;
class QProgressDialog;
class QFocusFrame;
class QLabel;
class osszesito;
class QAbstractItemView;
class QPushButton;
class QRadioButton;
class RowListModel;

class hatos : public QWidget {
    Q_OBJECT
public:
    // appFolder: where the key files, the history and the saved lists lie.
    explicit hatos(const QString &appFolder, QWidget *parent = nullptr);
    ~hatos() override;

    // The game size of the chosen Option1 element: 10, 9 or 8.
    int gameSize() const;
    // Draw number of the last record read by a scan; kept from scan to scan.
    std::int32_t drawNumber() const { return DrawNumber; }
    // For tests and tools: the memory that loads and the overview may use, in place of half of
    // what the machine has free.
    void setMemoryBound(std::uint64_t bytes) { dataFolder_.setMemoryBound(bytes); }
    // For the benchmark: the overview without the Húzások tab's counts.
    void setDrawTable(bool on) { dataFolder_.setDrawTable(on); }
    // Where the sample lies when the data folder has no "minta" of its own (an installed program).
    void setSampleFolder(const QString &sample);
    // For tests: how long a download may wait for an answer or for more data (30 s).
    void setDownloadTimeout(int ms) { downloadTimeoutMs_ = ms; }

signals:
    // Frissítés wrote a new KENO.OLD; update: what it added.
    void historyChanged(const keno::UpdateResult &update);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void Command3D2_Click();
    void SSCommand1_Click();
    void Command3D5_Click();
    void Command3D6_Click();
    void Command3D7_Click();
    void Command3D8_Click();

private:
    // Computes the overview of rows on a run of its own; keepLines: the same rows again on a
    // changed history, shown in the open window with its tab, sorts and lines kept.
    void startOverview(std::shared_ptr<const keno::RowBuffer> rows, int size, bool keepLines);
    void overviewEnded(OverviewOfHistory result, bool keepLines);
    void startUpdate(const QString &operatorFile);
    // Letöltés: the operator's file fetched from the address of the settings, then the update.
    void startDownload();
    void downloadEnded(const DownloadResult &result);
    void runUpdate(std::function<keno::UpdateResult(keno::Progress &)> work, bool downloaded);
    std::shared_ptr<const keno::RowBuffer> listRows() const;
    // The path a box names: the address for the file of a download.
    std::string shownSource(const std::filesystem::path &path) const;
    // Label1's tooltip: the sample's note, and when the last download was.
    QString label1Tip(bool sample) const;
    void updateEnded(const keno::UpdateResult &result);
    void showChangedHistory(const keno::UpdateResult &update);
    // Scans keyRow and shows its track record in List4 and the last draw number in Label1.
    void scanRow(const std::string &keyRow);
    void showRowOfOverview(std::size_t row);
    void chosenRowChanged();

    void List4_KeyPress(int KeyAscii);
    // Label1: the last draw read, marked while KENO.OLD is the sample's.
    void showDrawNumber();

    QAbstractItemView *createList(RowListModel *rows, const char *name, int left, int width);
    void createOption1();
    QPushButton *createButton(const char *caption, const char *name, int top);

    DataFolder dataFolder_;
    Module1 module1_;

    QAbstractItemView *List1;
    QAbstractItemView *List4;
    QLabel *Label1;
    std::array<QRadioButton *, 3> Option1;
    QPushButton *Command3D2;
    QPushButton *SSCommand1;
    QPushButton *Command3D5;
    QPushButton *Command3D6;
    QPushButton *Command3D7;
    QPushButton *Command3D8;
    RowListModel *List1Rows;
    RowListModel *List4Rows;
    QFocusFrame *focusFrame_; // around the list that has the keyboard focus

    std::int32_t DrawNumber = 0;

    std::string loadedKeyFile_; // name of the file List1 was loaded from
    std::string scannedRow_;    // the row whose track record List4 shows, if any
    osszesito *overview_ = nullptr;
    BackgroundRun *overviewRun_;
    BackgroundRun *updateRun_;
    Download *download_;
    QProgressDialog *downloadDialog_ = nullptr;
    int downloadTimeoutMs_ = 30'000;
    QString updateSource_; // the address of the download being applied, else empty
    // The validators of the download being applied, kept once the update has taken it.
    QString downloadEtag_, downloadLastModified_;
};
