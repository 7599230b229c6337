#pragma once
// A table model whose lines can be shown in a sorted order: the order is a list of the lines in
// the order shown, the sort is kept for the next table, and selections follow their lines.

#include <QAbstractTableModel>

#include <cstddef>
#include <cstdint>
#include <vector>

class SortedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Column -1 restores the lines' own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A click on a column's header: a new column sorts the most first (the first column, a row or
    // a number, from its beginning); the same column again reverses the order.
    void sortByClick(int column);
    int sortColumn() const { return sortColumn_; }
    // The line of the view where a line of the table is shown; -1 when there is none.
    int shownLineOf(std::size_t line) const;
    Qt::SortOrder sortOrder() const { return sortOrder_; }

protected:
    // Puts order_ into the order of sortColumn_ and sortOrder_ (the lines' own order for -1).
    virtual void applySort() = 0;

    std::vector<std::uint32_t> order_; // lines in the order shown
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
