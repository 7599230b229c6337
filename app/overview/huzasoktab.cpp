#include "app/overview/huzasoktab.h"

#include "app/datafolder.h"
#include "app/messagebox.h"
#include "app/overview/drawsmodel.h"
#include "app/overview/frozencolumntable.h"
#include "app/qtconvert.h"
#include "app/rowmark.h"
#include "app/module1.h"
#include "textio/messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// A table of fixed cells that only shows: no editing, no selection of its own but whole rows.
void plainCells(QTableWidget *table)
{
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
}

void markCell(QTableWidgetItem *item, bool marked)
{
    QFont font = item->font();
    font.setBold(marked);
    item->setFont(font);
    item->setBackground(marked ? QBrush(markedNumberColour()) : QBrush());
}

} // namespace

HuzasokTab::HuzasokTab(const TabPieces &pieces, QWidget *parent)
    : OverviewTab(parent), saves_(pieces.saves), wins_(pieces.wins)
{
    model_ = new DrawsModel(this);
    // The draw numbers stay in place while the figures scroll sideways.
    Huzasok = new FrozenColumnTable(this);
    Huzasok->setObjectName(QStringLiteral("Huzasok"));
    setUpTable(Huzasok, model_);
    connect(Huzasok->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &HuzasokTab::drawSelected);
    connect(model_, &QAbstractItemModel::modelReset, this, &HuzasokTab::drawSelected);

    // The 80 numbers, ten a line.
    HuzasokSzamok = new QTableWidget(8, 10, this);
    HuzasokSzamok->setObjectName(QStringLiteral("HuzasokSzamok"));
    plainCells(HuzasokSzamok);
    HuzasokSzamok->setSelectionMode(QAbstractItemView::NoSelection);
    HuzasokSzamok->setFocusPolicy(Qt::NoFocus);
    const int cell = HuzasokSzamok->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8;
    for (int n = 1; n <= 80; ++n) {
        auto *item = new QTableWidgetItem(QString::number(n));
        item->setTextAlignment(Qt::AlignCenter);
        HuzasokSzamok->setItem((n - 1) / 10, (n - 1) % 10, item);
    }
    for (int c = 0; c < 10; ++c)
        HuzasokSzamok->setColumnWidth(c, cell);
    HuzasokSzamok->setFixedSize(10 * cell + 2 * HuzasokSzamok->frameWidth(),
                                8 * HuzasokSzamok->verticalHeader()->defaultSectionSize() + 2 * HuzasokSzamok->frameWidth());

    HuzasokLegjobb = new QLabel(this);
    HuzasokLegjobb->setObjectName(QStringLiteral("HuzasokLegjobb"));
    HuzasokLegjobb->setWordWrap(true);

    HuzasokSorok = new QTableWidget(this);
    HuzasokSorok->setObjectName(QStringLiteral("HuzasokSorok"));
    plainCells(HuzasokSorok);
    HuzasokSorok->setSelectionBehavior(QAbstractItemView::SelectRows);
    HuzasokSorok->setSelectionMode(QAbstractItemView::SingleSelection);
    HuzasokSorok->setToolTip(qtconvert::text(keno::text::drawsBestRowsTip));
    HuzasokSorok->installEventFilter(this);
    connect(HuzasokSorok, &QTableWidget::cellDoubleClicked, this, [this] { chooseBestRow(); });

    connect(&wins_, &DrawWins::changed, this, &HuzasokTab::takeWins);

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(HuzasokSzamok);
    sideLayout->addWidget(HuzasokLegjobb);
    sideLayout->addWidget(HuzasokSorok, 1);
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("HuzasokSplit"));
    split_->addWidget(Huzasok);
    split_->addWidget(side);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    split_->setChildrenCollapsible(false);
    connect(split_, &QSplitter::splitterMoved, this, [this] { splitMoved_ = true; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split_);

    // L or l anywhere in the tab saves, also in the rows beside the table.
    saveOnLAnywhere();
    drawSelected();
}

QTableView *HuzasokTab::table() const { return Huzasok; }

void HuzasokTab::save()
{
    // Without its table (it did not fit into memory) the tab says why nothing is saved, as the
    // Nyeremény tab does, in place of a key that does nothing.
    if (!model_->history() && noMemory_) {
        showMessage(window(), BoxIcon::Error, qtconvert::text(keno::text::drawsNoMemory));
        return;
    }
    saves_.SaveDraws(*model_, window());
}

void HuzasokTab::clearTable()
{
    const QModelIndex current = Huzasok->currentIndex();
    if (current.isValid() && model_->history())
        keptLine_ = model_->lineOf(current.row());
    else
        keptLine_.reset();
    model_->clear();
    rows_.reset();
    noMemory_ = false;
}

void HuzasokTab::showOverview(const OverviewOfHistory &result, bool keepLine)
{
    const QModelIndex current = Huzasok->currentIndex();
    std::optional<std::size_t> kept = keptLine_;
    if (current.isValid() && model_->history())
        kept = model_->lineOf(current.row());
    keptLine_.reset();
    // An overview without the table: it did not fit into memory beside the rest.
    noMemory_ = result.index && !result.draws;
    if (!result.index || !result.draws) {
        model_->clear();
        rows_.reset();
        if (noMemory_)
            HuzasokLegjobb->setText(qtconvert::text(keno::text::drawsNoMemory));
        return;
    }
    rows_ = result.rows;
    model_->setTable(result.draws, result.index);
    showSort(Huzasok, *model_);
    fitColumns();
    placeSplit();
    const int line = keepLine && kept ? model_->shownLineOf(*kept) : -1;
    if (line >= 0)
        Huzasok->setCurrentIndex(model_->index(line, 0));
    else
        Huzasok->scrollToTop();
    takeWins();
}

// The Nyeremény pass's wins, when they were counted against the draws shown.
void HuzasokTab::takeWins()
{
    const keno::HistoryIndex *index = model_->history();
    const bool ours = index && wins_.index() == index && wins_.wins().size() == model_->table().lines.size();
    if (!ours && !model_->hasWins())
        return;
    model_->setWins(ours ? wins_.wins() : std::vector<keno::Money>{});
    fitColumns();
    placeSplit();
    showSelectedLine(Huzasok);
}

// The table as wide as its columns, the numbers and the best rows beside it in the rest, until
// the player moves the splitter himself. Placed again when the columns change (the Nyeremény
// column comes after the table, with the Nyeremény pass's wins) and when the tab is resized.
void HuzasokTab::placeSplit()
{
    if (splitMoved_ || model_->rowCount() == 0)
        return;
    const int tableWidth = Huzasok->horizontalHeader()->length() + Huzasok->verticalScrollBar()->sizeHint().width()
                         + 2 * Huzasok->frameWidth();
    const int whole = split_->width() - split_->handleWidth();
    if (whole <= HuzasokSzamok->width())
        return; // not laid out yet: the tab's first resize places it
    // Where both do not fit, the numbers keep what they need and the table, in the rest, scrolls.
    const int side = std::max(HuzasokSzamok->width(), whole - tableWidth);
    split_->setSizes({std::max(whole - side, 1), side});
}

void HuzasokTab::resizeEvent(QResizeEvent *event)
{
    OverviewTab::resizeEvent(event);
    placeSplit();
}

void HuzasokTab::fitColumns()
{
    if (model_->rowCount() == 0 || !model_->history())
        return;
    // The lines of the extremes: the draw numbers' ends, the numbers' text (every draw's is as
    // wide), each column's largest count and the wins' ends.
    const keno::DrawTable &table = model_->table();
    std::int32_t low = table.lines.front().draw, high = low;
    std::array<std::uint32_t, keno::drawLevelColumns> most{};
    for (const keno::DrawLine &l : table.lines) {
        low = std::min(low, l.draw), high = std::max(high, l.draw);
        for (std::size_t i = 0; i < most.size(); ++i)
            most[i] = std::max(most[i], l.rows[i]);
    }
    QStringList widest{QString::number(low), model_->index(0, 1).data().toString(), QString::number(table.gameSize)};
    for (const std::uint32_t n : most)
        widest << QString::number(n);
    std::vector<QStringList> lines{widest, {QString::number(high)}};
    if (model_->hasWins()) {
        keno::Money least = *model_->won(0), largest = least;
        for (std::size_t d = 0; d < table.lines.size(); ++d)
            least = std::min(least, *model_->won(d)), largest = std::max(largest, *model_->won(d));
        const int wonColumn = model_->columnCount() - 1;
        QStringList a, b;
        for (int c = 0; c < wonColumn; ++c)
            a << QString(), b << QString();
        a << qtconvert::text(keno::amountText(least));
        b << qtconvert::text(keno::amountText(largest));
        lines.push_back(a);
        lines.push_back(b);
    }
    OverviewTab::fitColumns(Huzasok, lines, [this](int c, const QFontMetrics &heads) {
        return heads.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString());
    });
}

void HuzasokTab::drawSelected()
{
    const QModelIndex current = Huzasok->currentIndex();
    const keno::HistoryIndex *index = model_->history();
    std::vector<bool> drawn(81, false);
    bestRows_.clear();
    HuzasokSorok->clear();
    HuzasokSorok->setRowCount(0);
    if (!current.isValid() || !index || !rows_) {
        HuzasokLegjobb->setText(model_->rowCount() == 0 && index ? qtconvert::text(keno::text::drawsNothing) : QString());
    } else {
        const std::size_t line = model_->lineOf(current.row());
        for (const int n : keno::drawNumbers(*index, line))
            drawn[static_cast<std::size_t>(n)] = true;
        const keno::DrawTable &table = model_->table();
        const keno::DrawLine &l = table.lines[line];
        const int K = table.gameSize;
        const keno::LevelRows at = keno::rowsAtLevel(*index, *rows_, K, line, l.best);
        HuzasokLegjobb->setText(qtconvert::text(keno::text::drawsBestRows(l.draw, l.best, at.count, at.rows.size())));
        bestRows_ = at.rows;
        HuzasokSorok->setColumnCount(K);
        HuzasokSorok->setRowCount(static_cast<int>(at.rows.size()));
        for (std::size_t r = 0; r < at.rows.size(); ++r) {
            const std::vector<int> numbers = DataFolder::numbersOfRow(rows_->row(at.rows[r]), K);
            for (int k = 0; k < K; ++k) {
                const int n = numbers[static_cast<std::size_t>(k)];
                auto *item = new QTableWidgetItem(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
                item->setTextAlignment(Qt::AlignCenter);
                markCell(item, n >= 1 && n <= 80 && drawn[static_cast<std::size_t>(n)]);
                HuzasokSorok->setItem(static_cast<int>(r), k, item);
            }
        }
        HuzasokSorok->resizeColumnsToContents();
    }
    for (int n = 1; n <= 80; ++n)
        markCell(HuzasokSzamok->item((n - 1) / 10, (n - 1) % 10), drawn[static_cast<std::size_t>(n)]);
}

void HuzasokTab::chooseBestRow()
{
    const int r = HuzasokSorok->currentRow();
    if (r >= 0 && static_cast<std::size_t>(r) < bestRows_.size())
        emit rowWanted(bestRows_[static_cast<std::size_t>(r)]);
}

bool HuzasokTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == HuzasokSorok && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseBestRow();
            return true;
        }
    }
    return OverviewTab::eventFilter(watched, event);
}
