#pragma once
// The Kombinációk tab: every combination row of the main window's list with its full hits and how
// close the other draws came, sortable by any column, with the line "Várható" of what chance alone
// gives under it and, beside it, the picture of the selected line. Enter or a double-click on a
// line shows that row's track record in the main window.

#include "app/overview/overviewtab.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace keno {
struct HistoryIndex;
}
class BackgroundRun;
class ExpectedRow;
class FrozenColumnTable;
class MarkedNumbers;
class Module1;
class OverviewModel;
class QSplitter;
class TrackChart;

class CombinationsTab : public OverviewTab {
    Q_OBJECT
public:
    // The numbers of the line in view, the one whose picture is shown, are marked for the other
    // tabs' pictures (pieces.marked).
    CombinationsTab(const TabPieces &pieces, QWidget *parent);

    OverviewModel &model() { return *model_; }
    QTableView *table() const override;
    void showOverview(const OverviewOfHistory &result, bool keepLine) override;
    void clearTable() override;
    void save() override;
    // Selects the line of a row of the key list and scrolls it into view.
    bool showRow(std::size_t row) override;

private:
    // Each column as wide as its widest text; placeSplit: the picture at its own width beside them.
    void fitColumns(bool placeSplit);
    void lineSelected();
    void tellLineNumbers();

    Module1 &saves_;
    MarkedNumbers &marked_;
    OverviewModel *model_;
    FrozenColumnTable *Table;
    ExpectedRow *Varhato;
    TrackChart *Chart;
    QSplitter *split_;
    BackgroundRun *chartRun_;
    std::shared_ptr<const keno::HistoryIndex> index_;
    std::optional<std::size_t> keptRow_; // the row of the line in view when the table went
};
