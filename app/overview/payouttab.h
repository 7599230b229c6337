#pragma once
// The Nyeremény tab: what playing each row of the list on every counted draw would have cost and
// paid back with the player's own paytable (nyeremeny.txt), sortable on its headers, with the lines
// Összesen (the whole list played together) and Várható (chance) fixed below it and, beside it, the
// balance over the draws of the selected row, or of the whole list when none is selected. Without
// a usable paytable it says why, or how to write one; "Nyereménytábla…" opens the dialog that
// writes the file. L saves the table anywhere in the tab, also when it shows none.
//
// Its figures come from a pass of their own over the overview's index and rows, on a run of the
// tab's own, started when the overview is shown; the rows' level counts are read from the
// overview, which the tab shares with the Kombinációk tab, so that it is held once.

#include "analysis/paytable.h"
#include "app/overview/overviewtab.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace keno {
struct HistoryIndex;
struct Overview;
struct Payout;
class RowBuffer;
}
class BackgroundRun;
class BalanceChart;
class DataFolder;
class FixedLinesView;
class Module1;
class PayoutFooterModel;
class PayoutModel;
class QLabel;
class QPushButton;
class QSplitter;

class PayoutTab : public OverviewTab {
    Q_OBJECT
public:
    // The paytable is read from the folder of the saves (pieces.saves).
    PayoutTab(const TabPieces &pieces, QWidget *parent);
    ~PayoutTab() override;

    PayoutModel &model() { return *model_; }
    QTableView *table() const override { return Nyeremeny; }
    void showOverview(const OverviewOfHistory &result, bool keepLine) override;
    void clearTable() override;
    void save() override;

private:
    enum class State { Empty, Working, Shown, Unusable, NoMemory };

    // Reads nyeremeny.txt and starts the pass, or says why it cannot.
    void compute(std::optional<std::size_t> keptRow);
    void passEnded(keno::Payout payout, std::optional<std::size_t> keptRow);
    void showText(State state, const QString &text);
    void showTable();
    void clear();
    void editPaytable();
    void fitColumns();
    void selectionChanged();
    std::optional<std::size_t> selectedRow() const;

    Module1 &saves_;
    const DataFolder &folder_;
    DrawWins &wins_; // each draw's win, for the Húzások tab
    PayoutModel *model_;
    PayoutFooterModel *footer_;
    QTableView *Nyeremeny;
    FixedLinesView *NyeremenyOsszesen;
    BalanceChart *NyeremenyChart;
    QLabel *NyeremenyText;
    QPushButton *Nyeremenytabla;
    QSplitter *split_;
    BackgroundRun *passRun_;
    BackgroundRun *chartRun_;
    std::shared_ptr<const keno::HistoryIndex> index_;
    std::shared_ptr<const keno::Overview> overview_;
    std::shared_ptr<const keno::RowBuffer> rows_;
    int gameSize_ = 10;
    keno::Paytable paytable_;    // as read last, for the pass
    keno::Paytable dialogTable_; // the figures of its lines that keep the rules, for the dialog
    State state_ = State::Empty;
    std::optional<std::size_t> keptRow_; // the row of the selected line when the table went
    bool splitPlaced_ = false;
};
