#pragma once
// The Húzások tab: every counted draw with what the list did in it, the newest first, sortable on
// its headers (Legjobb finds the best draws). Beside it, for the selected draw, the 80 numbers
// with the drawn ones marked, and the rows of the list that reached the draw's best level (at
// most 100 of them, and how many there are), their hit numbers marked; Enter or a double-click
// on one of them asks for it in the tab that shows the rows (rowWanted: Kombinációk). L anywhere
// in the tab saves it.
//
// Its counts come from the overview's run (OverviewOfHistory::draws); the Nyeremény column, with
// a usable paytable, from the Nyeremény tab's pass, through the frame's DrawWins.

#include "app/overview/overviewtab.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace keno {
struct HistoryIndex;
class RowBuffer;
}
class DrawsModel;
class FrozenColumnTable;
class Module1;
class QLabel;
class QSplitter;
class QTableWidget;

class HuzasokTab : public OverviewTab {
    Q_OBJECT
public:
    HuzasokTab(const TabPieces &pieces, QWidget *parent);

    DrawsModel &model() { return *model_; }
    QTableView *table() const override;
    void showOverview(const OverviewOfHistory &result, bool keepLine) override;
    void clearTable() override;
    void save() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawSelected();
    void chooseBestRow();
    void takeWins();
    void placeSplit();
    // Each column as wide as its widest text, found from the figures without drawing every line.
    void fitColumns();

    Module1 &saves_;
    DrawsModel *model_;
    FrozenColumnTable *Huzasok;
    QTableWidget *HuzasokSzamok;
    QLabel *HuzasokLegjobb;
    QTableWidget *HuzasokSorok;
    QSplitter *split_;
    DrawWins &wins_;
    std::shared_ptr<const keno::RowBuffer> rows_;
    std::vector<std::size_t> bestRows_; // the key-list rows HuzasokSorok shows
    std::optional<std::size_t> keptLine_; // the draw (its place in the file) in view when the table went
    bool noMemory_ = false;   // the last overview came without the table
    bool splitMoved_ = false; // by the player: the program places it no more
};
