#pragma once
// Kulcs…: the player's numbers, the guarantee "T ha P" (or the full key), the search for as few
// rows as it can find on a run of its own, and the save of the key file of the game size. The
// controls carry object names for tests and tools.

#include "app/datafolder.h"

#include <QDialog>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class BackgroundRun;
class QCheckBox;
class QElapsedTimer;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

class KulcsDialog : public QDialog {
    Q_OBJECT
public:
    KulcsDialog(const DataFolder &folder, int gameSize, QWidget *parent = nullptr);
    ~KulcsDialog() override;

    // The search's limits for every dialog made from now on (tests shorten them).
    static keno::kulcs::SearchOptions &searchOptions();

private:
    void make();
    void save();
    void numbersEdited();
    void gridClicked(); // the line takes the grid's numbers
    // The guarantee's words, its chance and the count, for what the controls say now; a key shown
    // goes, as it was made for other numbers.
    void inputsChanged();
    void showProgress();
    void searchEnded(keno::kulcs::SearchResult result);
    void setSearching(bool on);
    // The numbers typed, if they are a request within the limits; else the box that says why.
    bool readRequest();

    const DataFolder &folder_;
    int gameSize_;
    QLineEdit *numbers_;
    std::array<QToolButton *, 80> grid_{};
    QLabel *count_;
    QSpinBox *hits_;
    QSpinBox *drawn_;
    QCheckBox *full_;
    QLabel *guarantee_;
    QLabel *chance_;
    QLabel *result_;
    QPushButton *make_;
    QPushButton *save_;
    QPushButton *cancel_;
    BackgroundRun *run_;
    QTimer *ticker_;
    std::unique_ptr<QElapsedTimer> clock_;
    std::shared_ptr<std::atomic<std::size_t>> best_;
    bool searching_ = false;
    bool mirroring_ = false; // the grid and the line updating each other

    // The request read last, and the key made for it.
    std::vector<int> request_;
    keno::kulcs::Guarantee guaranteeAsked_;
    bool fullAsked_ = false;
    std::uint64_t bound_ = 0;
    std::vector<keno::kulcs::RowMask> key_;
    std::vector<int> keyNumbers_;
};
