#pragma once
// One tab of the overview window: a table of what the overview computed, with whatever goes beside
// it, and the save of that table. The window (osszesito) holds the tabs, the title, Mentés and the
// keys that switch the tabs; each tab takes its part of a new overview and saves its own table.

#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

struct OverviewOfHistory;

class OverviewTab : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The tab's table: the keyboard focus goes to it, and L or l in it saves it.
    virtual QTableView *table() const = 0;
    // Takes the tab's part of a new overview (it may move it out of `result`). keepLine: the same
    // rows computed again on a changed history, so the line in view stays selected.
    virtual void showOverview(OverviewOfHistory &result, bool keepLine) = 0;
    // Saves the table as shown, as the next numbered file, and says so in a box.
    virtual void save() = 0;

protected:
    // The table with its fixed lines right under it, as the left side of the tab's splitter.
    QWidget *tableOverFooter(QWidget *table, QWidget *footer)
    {
        auto *column = new QWidget(this);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(table);
        layout->addWidget(footer);
        return column;
    }

    // After a sort: the lines moved under the view, and the selected one is scrolled back into it.
    static void showSelectedLine(QTableView *table)
    {
        const QModelIndex current = table->currentIndex();
        if (current.isValid() && table->selectionModel()->isRowSelected(current.row(), current.parent()))
            table->scrollTo(current);
    }
};
