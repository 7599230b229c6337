#pragma once
// The Számok tab: the 80 numbers' own track record in the history the overview read, sortable by
// any column, with its picture beside it, where the numbers of the line selected in the Kombinációk
// tab are marked, or while none is selected there, those of the row chosen in the main window.

#include "app/overview/overviewtab.h"

#include <vector>

class Module1;
class NumbersChart;
class NumbersModel;
class QSplitter;

class NumbersTab : public OverviewTab {
    Q_OBJECT
public:
    NumbersTab(Module1 &saves, QWidget *parent);

    NumbersModel &model() { return *numbers_; }
    QTableView *table() const override { return Szamok; }
    void showOverview(OverviewOfHistory &result, bool keepLine) override;
    void save() override;
    // The numbers of the row chosen in the main window.
    void setChosenNumbers(std::vector<int> numbers);
    // The numbers of the line selected in the Kombinációk tab; none while no line is selected.
    void setLineNumbers(std::vector<int> numbers);

private:
    void sortBy(int column);
    void markNumbers();

    Module1 &saves_;
    NumbersModel *numbers_;
    QTableView *Szamok;
    QSplitter *numbersSplit_;
    NumbersChart *SzamokChart;
    std::vector<int> chosenNumbers_, lineNumbers_;
};
