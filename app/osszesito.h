#pragma once
// The overview window: every combination row of the main window's list with its full hits and how
// close the other draws came, sortable by any column. Enter or a double-click on a line shows that
// row's track record in the main window; L, l or "Mentés" saves the table as shown.

#include "analysis/overview.h"
#include "textio/rowbuffer.h"

#include <QWidget>

#include <memory>

class OverviewModel;
class QPushButton;
class QTableView;

class osszesito : public QWidget {
    Q_OBJECT
public:
    explicit osszesito(QWidget *parent = nullptr);

    OverviewModel &model() { return *model_; }
    // Shows a new table, sorted as the one before.
    void showOverview(keno::Overview overview, std::shared_ptr<const keno::RowBuffer> rows);

signals:
    // A line was chosen: the row of the key list it shows.
    void rowChosen(std::size_t row);
    void saveRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void sortBy(int column);

private:
    OverviewModel *model_;
    QTableView *Table;
    QPushButton *Mentes;
};
