#pragma once
// The Nyeremény tab's table: one line a combination row with what playing it on every counted
// draw would have cost and paid back, sortable on its headers like the overview's; the lines
// "Összesen" (the whole list played together) and "Várható" (chance) stand apart from the sort,
// for a table of two fixed lines below it (PayoutFooterModel).
//
// Only a row's few figures are kept (its wins in units of the stake, its winning draws, its
// biggest multiplier, its longest run without a win); the texts are made when a cell is shown.

#include "analysis/overview.h"
#include "analysis/payout.h"
#include "textio/rowbuffer.h"

#include "app/overview/sortedtablemodel.h"

#include <QStringList>

#include <memory>
#include <vector>

class PayoutModel : public SortedTableModel {
    Q_OBJECT
public:
    using SortedTableModel::SortedTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A new table from the overview's lines and the pass's results (the rows in the same order),
    // sorted as the one before. The overview itself is not kept.
    void setPayout(const keno::Overview &overview, keno::Payout payout, std::shared_ptr<const keno::RowBuffer> rows);
    void clear();

    const keno::Payout &payout() const { return payout_; }
    const keno::RowBuffer &rows() const { return *rows_; }
    std::size_t rowOfLine(int line) const { return order_[static_cast<std::size_t>(line)]; }
    // The figures of a row, and of the two fixed lines.
    keno::PayoutFigures figures(std::size_t row) const;
    const keno::PayoutFigures &total() const { return total_; }
    const keno::PayoutFigures &expected() const { return expected_; }
    // The texts of a fixed line (0: Összesen, 1: Várható), a text a column.
    QStringList fixedLine(int which) const;
    // The rows whose figures are the widest of their columns, the first of equals: from the
    // kept figures in one pass, without making any line's texts.
    struct WidestRows {
        std::size_t mostWon = 0, leastWon = 0, mostWinning = 0, biggest = 0, longestDry = 0;
    };
    WidestRows widestRows() const;

private:
    using Row = keno::RowWins;
    // The sort key of a cell.
    std::int64_t key(std::size_t row, int column) const;
    void applySort() override;

    keno::Payout payout_;
    keno::RowWinsList lines_;
    keno::PayoutFigures total_, expected_;
    std::shared_ptr<const keno::RowBuffer> rows_ = std::make_shared<keno::RowBuffer>();
};

// The two fixed lines under the table, in the same columns.
class PayoutFooterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PayoutFooterModel(const PayoutModel *table, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const PayoutModel *table_;
};
