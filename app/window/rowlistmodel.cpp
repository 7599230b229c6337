#include "app/window/rowlistmodel.h"

#include "app/qtconvert.h"
#include "app/rowmark.h"

#include <limits>

int RowListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(std::min<std::size_t>(rows_->size(), std::numeric_limits<int>::max()));
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return qtconvert::rowText(rowBytes(index.row()));
    return rowMark(rowBytes(index.row()), gameSize_, role);
}

void RowListModel::setGameSize(int gameSize)
{
    if (gameSize == gameSize_)
        return;
    gameSize_ = gameSize;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

void RowListModel::setRows(keno::RowBuffer rows)
{
    beginResetModel();
    rows_ = std::make_shared<const keno::RowBuffer>(std::move(rows));
    endResetModel();
}

void RowListModel::clear()
{
    beginResetModel();
    rows_ = std::make_shared<const keno::RowBuffer>();
    endResetModel();
}
