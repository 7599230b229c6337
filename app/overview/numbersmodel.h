#pragma once
// The Számok table: the 80 numbers' own track record, one line a number, sortable by any column.

#include "analysis/numberstable.h"

#include "app/overview/sortedtablemodel.h"

#include <optional>
#include <vector>

class NumbersModel : public SortedTableModel {
    Q_OBJECT
public:
    using SortedTableModel::SortedTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setTable(keno::NumbersTable table);
    const keno::NumbersTable &table() const { return table_; }
    bool empty() const { return !filled_; }
    // The line of the table (0..79, the number less one) shown on a line of the view.
    std::size_t lineOf(int shown) const { return order_[static_cast<std::size_t>(shown)]; }
    // The texts of a line as the view shows them.
    QStringList texts(std::size_t line) const;

private:
    std::optional<double> key(std::size_t line, int column) const;
    // By value, empty cells last in either order.
    void applySort() override;

    keno::NumbersTable table_;
    bool filled_ = false;
};
