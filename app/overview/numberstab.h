#pragma once
// The Számok tab: the 80 numbers' own track record in the history the overview read, sortable by
// any column, with its picture beside it, where the frame's marked numbers are marked (those of the
// line in view in the Kombinációk tab, or while there is none, those of the row chosen in the main
// window).

#include "app/overview/overviewtab.h"

class MarkedNumbers;
class Module1;
class NumbersChart;
class NumbersModel;
class QSplitter;

class NumbersTab : public OverviewTab {
    Q_OBJECT
public:
    NumbersTab(const TabPieces &pieces, QWidget *parent);

    NumbersModel &model() { return *numbers_; }
    QTableView *table() const override { return Szamok; }
    void showOverview(const OverviewOfHistory &result, bool keepLine) override;
    // The 80 lines are kept: they are small, and the line in view stays for keepLine.
    void clearTable() override {}
    void save() override;

private:
    Module1 &saves_;
    const MarkedNumbers &marked_;
    NumbersModel *numbers_;
    QTableView *Szamok;
    QSplitter *numbersSplit_;
    NumbersChart *SzamokChart;
};
