#include "app/overview/payoutmodel.h"

#include "app/qtconvert.h"
#include "textio/messages.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int columns = static_cast<int>(std::size(keno::text::payoutColumns));

QStringList textsOf(const char *first, const keno::PayoutFigures &figures)
{
    QStringList texts{qtconvert::text(first)};
    for (const std::string &t : keno::payoutTexts(figures))
        texts << qtconvert::text(t);
    return texts;
}

} // namespace

int PayoutModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int PayoutModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns; }

keno::PayoutFigures PayoutModel::figures(std::size_t row) const
{
    const Row &r = lines_[row];
    return keno::rowFigures(payout_, r.units, r.winning, r.biggest, row);
}

QStringList PayoutModel::fixedLine(int which) const
{
    if (which == 0)
        return textsOf(keno::text::totalRow, total_);
    // With no counted draw chance gives nothing, and the line is empty, as under the Kombinációk table.
    if (payout_.counted == 0)
        return QStringList(columns, QString());
    return textsOf(keno::text::expectedRow, expected_);
}

QVariant PayoutModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const std::size_t row = rowOfLine(index.row());
    if (index.column() == 0)
        return qtconvert::rowText(rows_->row(row));
    const auto texts = keno::payoutTexts(figures(row));
    return qtconvert::text(texts[static_cast<std::size_t>(index.column() - 1)]);
}

QVariant PayoutModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns)
        return qtconvert::text(keno::text::payoutColumns[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

std::int64_t PayoutModel::key(std::size_t row, int column) const
{
    const Row &r = lines_[row];
    switch (column) {
    case 2: case 3: case 4: return static_cast<std::int64_t>(r.units); // the stake is every row's
    case 5: return r.winning;
    case 6: return r.biggest;
    case 7: return row < payout_.longestDry.size() ? payout_.longestDry[row] : 0;
    default: return 0;
    }
}

PayoutModel::WidestRows PayoutModel::widestRows() const
{
    WidestRows w;
    const auto &dry = payout_.longestDry;
    for (std::size_t r = 1; r < lines_.size(); ++r) {
        const Row &line = lines_[r];
        if (line.units > lines_[w.mostWon].units)
            w.mostWon = r;
        if (line.units < lines_[w.leastWon].units)
            w.leastWon = r;
        if (line.winning > lines_[w.mostWinning].winning)
            w.mostWinning = r;
        if (line.biggest > lines_[w.biggest].biggest)
            w.biggest = r;
        if (r < dry.size() && dry[r] > dry[w.longestDry])
            w.longestDry = r;
    }
    return w;
}

void PayoutModel::applySort()
{
    std::iota(order_.begin(), order_.end(), 0u);
    if (sortColumn_ > 0) {
        std::vector<std::int64_t> keys(order_.size());
        for (std::size_t r = 0; r < keys.size(); ++r)
            keys[r] = key(r, sortColumn_);
        const bool up = sortOrder_ == Qt::AscendingOrder;
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return up ? keys[a] < keys[b] : keys[a] > keys[b]; });
    } else if (sortColumn_ == 0 && sortOrder_ == Qt::DescendingOrder) {
        std::reverse(order_.begin(), order_.end()); // the rows stand in ascending byte order already
    }
}

void PayoutModel::setPayout(const keno::Overview &overview, keno::Payout payout, std::shared_ptr<const keno::RowBuffer> rows)
{
    beginResetModel();
    payout_ = std::move(payout);
    rows_ = std::move(rows);
    keno::everyRowWins(overview, payout_.gameSize, payout_.levels, lines_);
    total_ = keno::totalFigures(payout_, lines_);
    expected_ = keno::expectedFigures(payout_.gameSize, payout_.counted, payout_.stake, payout_.levels);
    order_.resize(lines_.size());
    applySort();
    endResetModel();
}

void PayoutModel::clear()
{
    beginResetModel();
    payout_ = {};
    lines_.clear();
    order_.clear();
    total_ = expected_ = {};
    rows_ = std::make_shared<keno::RowBuffer>();
    endResetModel();
}

PayoutFooterModel::PayoutFooterModel(const PayoutModel *table, QObject *parent) : QAbstractTableModel(parent), table_(table)
{
    connect(table, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int PayoutFooterModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }
int PayoutFooterModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns; }

QVariant PayoutFooterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() > 1)
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    return table_->fixedLine(index.row()).value(index.column());
}
