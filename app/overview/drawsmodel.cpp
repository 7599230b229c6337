#include "app/overview/drawsmodel.h"

#include "app/qtconvert.h"
#include "textio/messages.h"

#include <algorithm>
#include <numeric>

namespace {
constexpr int firstLevelColumn = 3;
constexpr int wonColumn = firstLevelColumn + static_cast<int>(keno::drawLevelColumns);
} // namespace

int DrawsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int DrawsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : wonColumn + 1; }

QVariant DrawsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || !index_)
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return QVariant((column == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const std::size_t line = lineOf(index.row());
    const keno::DrawLine &l = table().lines[line];
    switch (column) {
    case 0: return QString::number(l.draw);
    case 1: return qtconvert::text(keno::drawNumbersText(*index_, line));
    case 2: return QString::number(l.best);
    case wonColumn: return wins_.empty() ? QString() : qtconvert::text(keno::amountText(wins_[line]));
    default: return QString::number(l.rows[static_cast<std::size_t>(column - firstLevelColumn)]);
    }
}

QVariant DrawsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const bool level = section >= firstLevelColumn && section < wonColumn;
    const int hits = table().gameSize - (section - firstLevelColumn);
    if (role == Qt::DisplayRole) {
        switch (section) {
        case 0: return qtconvert::text(keno::text::drawsNumberColumn);
        case 1: return qtconvert::text(keno::text::drawsNumbersColumn);
        case 2: return qtconvert::text(keno::text::drawsBestColumn);
        case wonColumn: return qtconvert::text(keno::text::drawsWonColumn);
        default: return QString::number(hits);
        }
    }
    if (role == Qt::ToolTipRole && level)
        return qtconvert::text(keno::text::drawsLevelTip(hits));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void DrawsModel::applySort()
{
    const std::size_t n = table().lines.size();
    order_.resize(n);
    // Newest first: the last record of the history on top.
    for (std::size_t i = 0; i < n; ++i)
        order_[i] = static_cast<std::uint32_t>(n - 1 - i);
    if (sortColumn_ < 0 || !index_)
        return;
    const bool up = sortOrder_ == Qt::AscendingOrder;
    const int column = sortColumn_;
    if (column == wonColumn && wins_.empty())
        return;
    const auto key = [&](std::uint32_t line) -> keno::Money {
        const keno::DrawLine &l = table().lines[line];
        switch (column) {
        case 0: return l.draw;
        case 1: return static_cast<keno::Money>(line); // the numbers' text: in the file's order
        case 2: return l.best;
        case wonColumn: return wins_[line];
        default: return l.rows[static_cast<std::size_t>(column - firstLevelColumn)];
        }
    };
    std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const keno::Money x = key(a), y = key(b);
        return up ? x < y : x > y;
    });
}

void DrawsModel::setTable(std::shared_ptr<const keno::DrawTable> table, std::shared_ptr<const keno::HistoryIndex> index)
{
    beginResetModel();
    table_ = std::move(table);
    index_ = std::move(index);
    wins_.clear();
    applySort();
    endResetModel();
}

void DrawsModel::clear() { setTable(nullptr, nullptr); }

void DrawsModel::setWins(std::vector<keno::Money> wins)
{
    if (wins.size() != table().lines.size())
        wins.clear();
    wins_ = std::move(wins);
    if (rowCount() > 0)
        emit dataChanged(index(0, wonColumn), index(rowCount() - 1, wonColumn));
    if (sortColumn_ == wonColumn)
        sort(sortColumn_, sortOrder_);
}
