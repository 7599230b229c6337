#include "app/overview/numbersmodel.h"

#include "app/qtconvert.h"
#include "textio/messages.h"

#include <algorithm>
#include <numeric>

int NumbersModel::rowCount(const QModelIndex &parent) const { return parent.isValid() || !filled_ ? 0 : 80; }

int NumbersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(std::size(keno::text::numbersColumns));
}

QStringList NumbersModel::texts(std::size_t line) const
{
    const std::string csv = keno::numbersCsvLine(table_, line);
    QStringList cells = qtconvert::text(csv.substr(0, csv.size() - 2)).split(QLatin1Char(';'));
    return cells;
}

QVariant NumbersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    return texts(lineOf(index.row())).value(index.column());
}

QVariant NumbersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
        if (role == Qt::DisplayRole)
            return qtconvert::text(keno::text::numbersColumns[section]);
        if (role == Qt::ToolTipRole && section == 3)
            return qtconvert::text(keno::text::deviationTip);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

std::optional<double> NumbersModel::key(std::size_t line, int column) const
{
    const keno::NumberLine &l = table_.lines[line];
    switch (column) {
    case 0: return l.number;
    case 1: return l.drawn;
    case 2: return table_.counted ? std::optional<double>(table_.counted / 4.0) : std::nullopt;
    case 3: return table_.counted ? std::optional<double>(keno::deviation(l.drawn, table_.counted)) : std::nullopt;
    case 4: return l.lastDraw ? std::optional<double>(*l.lastDraw) : std::nullopt;
    case 5: return static_cast<double>(l.since);
    case 6: return l.longestGap ? std::optional<double>(static_cast<double>(*l.longestGap)) : std::nullopt;
    default: return std::nullopt;
    }
}

void NumbersModel::applySort()
{
    order_.resize(80);
    std::iota(order_.begin(), order_.end(), 0u);
    if (sortColumn_ < 0)
        return;
    const bool up = sortOrder_ == Qt::AscendingOrder;
    std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto x = key(a, sortColumn_), y = key(b, sortColumn_);
        if (!x || !y)
            return x.has_value() && !y.has_value();
        return up ? *x < *y : *x > *y;
    });
}

void NumbersModel::setTable(keno::NumbersTable table)
{
    beginResetModel();
    table_ = std::move(table);
    filled_ = true;
    applySort();
    endResetModel();
}
