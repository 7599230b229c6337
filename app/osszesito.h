#pragma once
// The overview window: every combination row of the main window's list with its full hits and how
// close the other draws came, sortable by any column, with the line "Várható" of what chance alone
// gives under it and, beside it, the picture of the selected line. Enter or a double-click on a
// line shows that row's track record in the main window; L, l or "Mentés" saves the table as shown.

#include "analysis/historyindex.h"
#include "analysis/numberstable.h"
#include "analysis/overview.h"
#include "textio/rowbuffer.h"

#include <QWidget>

#include <memory>
#include <vector>

class ExpectedRow;
class NumbersChart;
class NumbersModel;
class OverviewModel;
class QTabWidget;
class OverviewRun;
class QPushButton;
class QSplitter;
class QTableView;
class TrackChart;

class osszesito : public QWidget {
    Q_OBJECT
public:
    explicit osszesito(QWidget *parent = nullptr);

    OverviewModel &model() { return *model_; }
    NumbersModel &numbersModel() { return *numbers_; }
    // Shows a new table, sorted as the one before, scrolled to its top left, with the keyboard
    // focus in it; index is the history it was computed from, for the picture of a line.
    void showOverview(keno::Overview overview, std::shared_ptr<const keno::RowBuffer> rows,
                      std::shared_ptr<const keno::HistoryIndex> index = nullptr, keno::NumbersTable numbers = {});
    // The numbers of the row chosen in the main window, for the Számok tab's picture.
    void setChosenNumbers(std::vector<int> numbers);
    // The table takes the keyboard focus (after a box, say).
    void focusTable();

signals:
    // A line was chosen: the row of the key list it shows.
    void rowChosen(std::size_t row);
    void saveRequested();
    void numbersSaveRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void sortBy(int column);

private:
    void fitColumns();
    void lineSelected();
    void seriesDone();
    void sortNumbersBy(int column);
    // The table of the tab in view.
    QTableView *tableInView() const;

    OverviewModel *model_;
    QTableView *Table;
    ExpectedRow *Varhato;
    TrackChart *Chart;
    QSplitter *split_;
    QTabWidget *Tabs;
    NumbersModel *numbers_;
    QTableView *Szamok;
    QSplitter *numbersSplit_;
    NumbersChart *SzamokChart;
    QPushButton *Mentes;
    OverviewRun *chartRun_;
    std::shared_ptr<const keno::HistoryIndex> index_;
};
