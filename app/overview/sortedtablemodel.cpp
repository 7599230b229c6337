#include "app/overview/sortedtablemodel.h"

#include <algorithm>

void SortedTableModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> linesBefore;
    for (const QModelIndex &i : before)
        linesBefore.push_back(order_[static_cast<std::size_t>(i.row())]);

    sortColumn_ = column >= 0 && column < columnCount() ? column : -1;
    sortOrder_ = order;
    applySort();

    std::vector<std::uint32_t> shownAt(order_.size());
    for (std::size_t shown = 0; shown < order_.size(); ++shown)
        shownAt[order_[shown]] = static_cast<std::uint32_t>(shown);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(static_cast<int>(shownAt[linesBefore[static_cast<std::size_t>(i)]]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SortedTableModel::sortByClick(int column)
{
    if (column == sortColumn_)
        sort(column, sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        sort(column, column == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int SortedTableModel::shownLineOf(std::size_t line) const
{
    const auto at = std::find(order_.begin(), order_.end(), line);
    return at == order_.end() ? -1 : static_cast<int>(at - order_.begin());
}
