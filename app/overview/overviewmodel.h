#pragma once
// The overview as a table: one line a combination row, the numbers kept as numbers and the row text
// read from the list's own buffer, so a million lines cost little more than their figures. The
// overview is shared with the other tabs that read it, never copied.

#include "analysis/overview.h"
#include "textio/rowbuffer.h"

#include "app/overview/sortedtablemodel.h"

#include <memory>
#include <vector>

class OverviewModel : public SortedTableModel {
    Q_OBJECT
public:
    explicit OverviewModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A new table, sorted as the one before; a null overview empties the table.
    void setOverview(std::shared_ptr<const keno::Overview> overview, std::shared_ptr<const keno::RowBuffer> rows);

    const keno::Overview &overview() const { return *overview_; }
    const keno::RowBuffer &rows() const { return *rows_; }
    const std::shared_ptr<const keno::RowBuffer> &sharedRows() const { return rows_; }
    // Digits (and sign) of the widest number each column holds, all columns in one pass.
    std::vector<int> widestDigits() const;
    // A column without a figure on any line (no full hit, or none with two, in the whole table).
    bool emptyColumn(int column) const;
    // The row of the key list shown on a line of the table, as it stands now.
    std::size_t rowOfLine(int line) const { return order_[static_cast<std::size_t>(line)]; }

private:
    // A number cell's value; nothing for an empty cell.
    std::optional<std::int64_t> number(std::size_t row, int column) const;

    std::shared_ptr<const keno::Overview> overview_; // never null: an empty one for no table
    std::shared_ptr<const keno::RowBuffer> rows_ = std::make_shared<keno::RowBuffer>();
    // Numbers numerically, empty cells last in either order.
    void applySort() override;

    QStringList headers_; // the whole names, as the saved table has them
};
