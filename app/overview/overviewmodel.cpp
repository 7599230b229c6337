#include "app/overview/overviewmodel.h"

#include "analysis/chance.h"
#include "app/datafolder.h"
#include "textio/messages.h"
#include "app/qtconvert.h"
#include "app/rowmark.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace {
const std::shared_ptr<const keno::Overview> &noOverview()
{
    static const std::shared_ptr<const keno::Overview> none = std::make_shared<const keno::Overview>();
    return none;
}
} // namespace

OverviewModel::OverviewModel(QObject *parent) : SortedTableModel(parent), overview_(noOverview()) {}

int OverviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int OverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

std::optional<std::int64_t> OverviewModel::number(std::size_t row, int column) const
{
    const keno::OverviewLine &line = overview_->lines[row];
    switch (column) {
    case 1: return line.fullHits;
    case 2: return line.fullHits ? std::optional<std::int64_t>(line.lastHit) : std::nullopt;
    case 3: return overview_->since(line);
    case 4: return line.fullHits >= 2 ? std::optional<std::int64_t>(line.longestGap) : std::nullopt;
    default: break;
    }
    const int level = overview_->gameSize - 1 - (column - 5);
    if (column >= 5 && level >= 0)
        return line.levels[static_cast<std::size_t>(level)];
    return std::nullopt;
}

std::vector<int> OverviewModel::widestDigits() const
{
    const keno::OverviewExtremes &e = overview_->extremes;
    const auto digits = [](std::int64_t low, std::int64_t high) {
        return static_cast<int>(std::max(std::to_string(low).size(), std::to_string(high).size()));
    };
    std::vector<int> widths(static_cast<std::size_t>(columnCount()), 1);
    if (widths.size() < 5)
        return widths;
    widths[1] = digits(0, e.fullHits);
    widths[2] = digits(e.lastHitMin, e.lastHitMax);
    widths[3] = digits(e.sinceMin, e.sinceMax);
    widths[4] = digits(e.gapMin, e.gapMax);
    for (std::size_t c = 5; c < widths.size(); ++c)
        widths[c] = digits(0, e.level);
    return widths;
}

QVariant OverviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t row = rowOfLine(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (index.column() == 0 && role != Qt::DisplayRole)
        return rowMark(rows_->row(row), overview_->gameSize, role);
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return qtconvert::rowText(rows_->row(row));
    const auto value = number(row, index.column());
    return value ? QVariant(static_cast<qlonglong>(*value)) : QVariant(QString());
}

bool OverviewModel::emptyColumn(int column) const
{
    return (column == 2 && overview_->extremes.fullHits == 0) || (column == 4 && overview_->extremes.fullHits < 2);
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const int K = overview_->gameSize;
    // The levels' columns are headed by the level alone, so that ten of them fit beside the picture.
    const int level = section >= 5 ? K - 1 - (section - 5) : -1;
    if (role == Qt::DisplayRole)
        return level >= 0 ? qtconvert::text(keno::text::hitsColumnShort(level)) : headers_.at(section);
    if (role == Qt::ToolTipRole) {
        // The whole name where the header is short or may be narrowed, and what chance alone gives
        // under "Telitalálat" and every level.
        const int held = section == 1 ? K : level;
        const QString expected = held >= 0 && overview_->counted > 0
            ? qtconvert::text(keno::text::expectedTipPrefix + keno::chanceText(keno::expectedDraws(K, held, overview_->counted)))
            : QString();
        if (section == 1)
            return expected.isEmpty() ? QVariant() : QVariant(expected);
        if (section == 0 || section == 3)
            return {};
        return expected.isEmpty() ? headers_.at(section) : headers_.at(section) + QLatin1Char('\n') + expected;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void OverviewModel::applySort()
{
    const int column = sortColumn_;
    const Qt::SortOrder order = sortOrder_;
    std::iota(order_.begin(), order_.end(), 0u);
    if (column > 0) {
        // Keys first, so that the comparison reads one array.
        constexpr std::int64_t empty = std::numeric_limits<std::int64_t>::max();
        std::vector<std::int64_t> keys(order_.size());
        for (std::size_t r = 0; r < keys.size(); ++r)
            keys[r] = number(r, column).value_or(empty);
        const bool up = order == Qt::AscendingOrder;
        std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
            const std::int64_t x = keys[a], y = keys[b];
            if (x == empty || y == empty)
                return y == empty && x != empty;
            return up ? x < y : x > y;
        });
    } else if (column == 0 && order == Qt::DescendingOrder) {
        // The rows stand in ascending byte order already.
        std::reverse(order_.begin(), order_.end());
    }
}

void OverviewModel::setOverview(std::shared_ptr<const keno::Overview> overview, std::shared_ptr<const keno::RowBuffer> rows)
{
    beginResetModel();
    overview_ = overview ? std::move(overview) : noOverview();
    rows_ = std::move(rows);
    order_.resize(overview_->lines.size());
    std::iota(order_.begin(), order_.end(), 0u);
    headers_.clear();
    headers_ = DataFolder::overviewHeaders(overview_->gameSize);
    if (sortColumn_ >= columnCount())
        sortColumn_ = -1;
    applySort();
    endResetModel();
}
