#pragma once
// The Húzások table: one line a counted draw, the newest first until a header sorts it, with the
// draw's numbers, the list's best level, its rows at each of the top five levels and, once the
// Nyeremény pass has given them, the list's win in each draw.

#include "analysis/drawtable.h"
#include "app/overview/sortedtablemodel.h"

#include <memory>
#include <optional>
#include <vector>

namespace keno {
struct HistoryIndex;
}

class DrawsModel : public SortedTableModel {
    Q_OBJECT
public:
    using SortedTableModel::SortedTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The table shared with the overview's result, and the index it was counted from.
    void setTable(std::shared_ptr<const keno::DrawTable> table, std::shared_ptr<const keno::HistoryIndex> index);
    void clear();
    // Each draw's win in forints (file order), or none.
    void setWins(std::vector<keno::Money> wins);
    bool hasWins() const { return !wins_.empty(); }

    const keno::DrawTable &table() const { return table_ ? *table_ : empty_; }
    const keno::HistoryIndex *history() const { return index_.get(); }
    // The draw (its place in file order) shown on a line of the view.
    std::size_t lineOf(int shown) const { return order_[static_cast<std::size_t>(shown)]; }
    std::optional<keno::Money> won(std::size_t line) const
    {
        return wins_.empty() ? std::nullopt : std::optional<keno::Money>(wins_[line]);
    }

private:
    // The newest draw first in the lines' own order; a column sorts by its value, the draw's
    // place in the file breaking ties.
    void applySort() override;

    std::shared_ptr<const keno::DrawTable> table_;
    keno::DrawTable empty_;
    std::shared_ptr<const keno::HistoryIndex> index_;
    std::vector<keno::Money> wins_;
};
