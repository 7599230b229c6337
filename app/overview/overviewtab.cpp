#include "app/overview/overviewtab.h"

#include "app/overview/sortedtablemodel.h"
#include "app/qtconvert.h"
#include "textio/rowbuffer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QShortcut>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

void MarkedNumbers::setChosen(std::vector<int> numbers)
{
    chosen_ = std::move(numbers);
    emit changed();
}

void MarkedNumbers::setLine(std::vector<int> numbers)
{
    line_ = std::move(numbers);
    emit changed();
}

void DrawWins::set(const keno::HistoryIndex *index, std::vector<keno::Money> wins)
{
    index_ = index;
    wins_ = std::move(wins);
    emit changed();
}

void DrawWins::clear()
{
    if (!index_ && wins_.empty())
        return;
    index_ = nullptr;
    std::vector<keno::Money>().swap(wins_);
    emit changed();
}

void OverviewTab::saveOnLAnywhere()
{
    for (const QKeySequence &key : {QKeySequence(Qt::Key_L), QKeySequence(Qt::SHIFT | Qt::Key_L)}) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            QWidget *focused = QApplication::focusWidget();
            save();
            if (focused)
                focused->setFocus(Qt::OtherFocusReason);
        });
    }
}

void OverviewTab::setUpTable(QTableView *table, SortedTableModel *model)
{
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->verticalHeader()->hide();
    QHeaderView *header = table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionResizeMode(QHeaderView::Interactive);
    connect(header, &QHeaderView::sectionClicked, this, [table, model](int column) {
        model->sortByClick(column);
        showSort(table, *model);
        showSelectedLine(table);
    });
}

void OverviewTab::showSort(QTableView *table, const SortedTableModel &model)
{
    table->horizontalHeader()->setSortIndicator(model.sortColumn(), model.sortOrder());
}

int OverviewTab::fitColumns(QTableView *table, const std::vector<QStringList> &lines, const HeaderWidth &headerWidth)
{
    QHeaderView *header = table->horizontalHeader();
    QFont bold = table->font();
    bold.setBold(true);
    const QFontMetrics cells(bold);
    // The header's labels are bold too while a line is selected (the style draws the labels of
    // the columns a selection crosses so).
    QFont boldHead = header->font();
    boldHead.setBold(true);
    const QFontMetrics heads(boldHead);
    const int padding = 2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 12;
    // A label has the header's margins at both ends and the sort mark beside it (see
    // ElidingHeader), and a pixel or two more for the parts of a pixel the metrics round away.
    const int headMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int arrow =
        std::max(0, 3 * headMargin + header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 2 - padding);
    int total = 0;
    for (int c = 0; c < header->count(); ++c) {
        int widest = headerWidth(c, heads) + arrow;
        for (const QStringList &line : lines)
            widest = std::max(widest, cells.horizontalAdvance(line.value(c)));
        header->resizeSection(c, widest + padding);
        total += widest + padding;
    }
    return total;
}

std::vector<QStringList> OverviewTab::widestRowTexts(const keno::RowBuffer &rows)
{
    std::vector<QStringList> texts;
    if (rows.empty())
        return texts;
    std::size_t longest = 0;
    for (std::size_t r = 1; r < std::min<std::size_t>(rows.size(), 100000); ++r)
        if (rows.row(r).size() > rows.row(longest).size())
            longest = r;
    texts.push_back({qtconvert::rowText(rows.row(longest))});
    for (std::size_t r = 0; r < std::min<std::size_t>(rows.size(), 100); ++r)
        texts.push_back({qtconvert::rowText(rows.row(r))});
    return texts;
}

QWidget *OverviewTab::tableOverFooter(QWidget *table, QWidget *footer)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table);
    layout->addWidget(footer);
    return column;
}

void OverviewTab::showSelectedLine(QTableView *table)
{
    const QModelIndex current = table->currentIndex();
    if (current.isValid() && table->selectionModel()->isRowSelected(current.row(), current.parent()))
        table->scrollTo(current);
}
