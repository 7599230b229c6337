#include "app/overview/combinationstab.h"

#include "analysis/chance.h"
#include "app/backgroundrun.h"
#include "app/datafolder.h"
#include "app/overview/frozencolumntable.h"
#include "app/window/module1.h"
#include "app/overview/overviewmodel.h"
#include "app/qtconvert.h"
#include "app/settings.h"
#include "app/charts/trackchart.h"
#include "textio/messages.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
// The width of the picture beside the table, as the user left it.
const QString chartWidthKey = QStringLiteral("osszesito/kep");
} // namespace

// The line "Várható" under the table: each figure under its column, wherever the columns stand
// and however the table is scrolled sideways (the first one stays, as the table's does); sorting
// and scrolling down leave it in place.
class ExpectedRow : public QWidget {
public:
    ExpectedRow(FrozenColumnTable *table, QWidget *parent) : QWidget(parent), table_(table)
    {
        setObjectName(QStringLiteral("Varhato"));
        setFocusProxy(table);
        setFocusPolicy(Qt::ClickFocus);
        QHeaderView *header = table->horizontalHeader();
        connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
        connect(header, &QHeaderView::sectionMoved, this, [this] { update(); });
        connect(header, &QHeaderView::geometriesChanged, this, [this] { update(); });
        connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    }

    void setTexts(QStringList texts)
    {
        texts_ = std::move(texts);
        setProperty("texts", texts_); // for tests and tools
        update();
    }
    const QStringList &texts() const { return texts_; }

    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::AlternateBase));
        QHeaderView *header = table_->horizontalHeader();
        // The table's cells start after its frame; so do these.
        const int offset = table_->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
        p.setPen(palette().color(QPalette::Text));
        const int frozen = table_->frozenWidth();
        for (int c = 0; c < texts_.size() && c < header->count(); ++c) {
            const int x = c == 0 && frozen > 0 ? 0 : header->sectionViewportPosition(c);
            const QRect cell(offset + x, 0, header->sectionSize(c), height());
            const int from = c == 0 ? 0 : frozen;
            const QRect clip = cell.intersected(QRect(offset + from, 0, table_->viewport()->width() - from, height()));
            if (clip.isEmpty() || texts_[c].isEmpty())
                continue;
            p.setClipRect(clip);
            p.drawText(cell.adjusted(4, 0, -4, 0), (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, texts_[c]);
        }
    }

private:
    FrozenColumnTable *table_;
    QStringList texts_;
};

CombinationsTab::CombinationsTab(Module1 &saves, QWidget *parent) : OverviewTab(parent), saves_(saves)
{
    model_ = new OverviewModel(this);

    Table = new FrozenColumnTable(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setModel(model_);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setWordWrap(false);
    // Fixed row heights: a table of a million lines is laid out at once.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setSectionsClickable(true);
    Table->horizontalHeader()->setSortIndicatorShown(true);
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A column without figures is narrowed, its header cut short; its tooltip has the whole name.
    Table->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    connect(Table->horizontalHeader(), &QHeaderView::sectionClicked, this, &CombinationsTab::sortBy);
    connect(Table, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowChosen(model_->rowOfLine(index.row()));
    });

    Varhato = new ExpectedRow(Table, this);
    Chart = new TrackChart(this);
    Chart->setFocusProxy(Table);
    Chart->setFocusPolicy(Qt::ClickFocus);
    chartRun_ = new BackgroundRun(this);
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CombinationsTab::lineSelected);

    QWidget *left = tableOverFooter(Table, Varhato);
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("Split"));
    split_->addWidget(left);
    split_->addWidget(Chart);
    // The picture keeps the width the user gave it; the table takes what the window gains or loses.
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    split_->setChildrenCollapsible(false);
    connect(split_, &QSplitter::splitterMoved, this, [this] { programSettings().setValue(chartWidthKey, Chart->width()); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split_);
}

QTableView *CombinationsTab::table() const { return Table; }

void CombinationsTab::sortBy(int column)
{
    model_->sortByClick(column);
    Table->horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());
    showSelectedLine(Table);
}

void CombinationsTab::save() { saves_.SaveOverview(*model_, window()); }

void CombinationsTab::clearTable()
{
    const QModelIndex current = Table->currentIndex();
    if (current.isValid() && !model_->overview().lines.empty())
        keptRow_ = model_->rowOfLine(current.row());
    chartRun_->cancel();
    index_ = nullptr;
    Chart->clear();
    model_->setOverview({}, model_->sharedRows());
    tellLineNumbers();
}

void CombinationsTab::showOverview(OverviewOfHistory &result, bool keepLine)
{
    // The row of the line in view, to be selected again in the new table.
    std::optional<std::size_t> keptRow = std::exchange(keptRow_, std::nullopt);
    const QModelIndex current = Table->currentIndex();
    if (current.isValid() && !model_->overview().lines.empty())
        keptRow = model_->rowOfLine(current.row());
    if (!keepLine)
        keptRow.reset();

    chartRun_->cancel();
    index_ = result.index;
    Chart->clear();
    model_->setOverview(std::move(result.overview), result.rows);
    Table->horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());

    const keno::Overview &shown = model_->overview();
    QStringList texts;
    QHeaderView *header = Table->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        texts << QString();
    // With no counted draw chance gives nothing, and the line is empty.
    if (!texts.isEmpty() && !shown.lines.empty() && shown.counted > 0) {
        texts[0] = qtconvert::text(keno::text::expectedRow);
        const int K = shown.gameSize;
        texts[1] = qtconvert::text(keno::chanceText(keno::expectedDraws(K, K, shown.counted)));
        for (int m = K - 1; m >= 0; --m)
            texts[5 + (K - 1 - m)] = qtconvert::text(keno::chanceText(keno::expectedDraws(K, m, shown.counted)));
    }
    Varhato->setTexts(texts);
    const int keptLine = keptRow && *keptRow < shown.lines.size() ? model_->shownLineOf(*keptRow) : -1;
    // The new figures may be wider; the picture keeps the width it was given.
    fitColumns(keptLine < 0);
    if (keptLine >= 0) {
        const QModelIndex line = model_->index(keptLine, 0);
        Table->setCurrentIndex(line);
        Table->scrollTo(line);
    } else {
        Table->scrollToTop();
        Table->horizontalScrollBar()->setValue(0);
    }
    // A new table starts with no line in view, and its reset says nothing of the one that went.
    tellLineNumbers();
}

void CombinationsTab::tellLineNumbers()
{
    const QModelIndex current = Table->currentIndex();
    if (!current.isValid() || model_->overview().lines.empty()) {
        emit lineNumbersChanged({});
        return;
    }
    const std::size_t row = model_->rowOfLine(current.row());
    emit lineNumbersChanged(DataFolder::numbersOfRow(model_->rows().row(row), model_->overview().gameSize));
}

void CombinationsTab::fitColumns(bool placeSplit)
{
    QHeaderView *header = Table->horizontalHeader();
    if (header->count() == 0)
        return;
    // A selected line is drawn in bold: the widths are those of bold text. Only the widest text a
    // column can hold is measured, never every line.
    QFont bold = Table->font();
    bold.setBold(true);
    const QFontMetrics cells(bold);
    const QFontMetrics heads(header->font());
    const int padding = 2 * Table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Table) + 12;
    const int indicator = 14;
    const std::vector<int> digits = model_->widestDigits();
    int total = 0;
    for (int c = 0; c < header->count(); ++c) {
        int widest = heads.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + indicator;
        if (c == 0) {
            // The rows of a key file are alike: a few of them, and the longest of a larger sample.
            const keno::RowBuffer &rows = model_->rows();
            std::size_t longest = 0;
            for (std::size_t r = 0; r < std::min<std::size_t>(rows.size(), 100000); ++r)
                if (rows.row(r).size() > rows.row(longest).size())
                    longest = r;
            if (!rows.empty())
                widest = std::max(widest, cells.horizontalAdvance(qtconvert::rowText(rows.row(longest))));
            for (std::size_t r = 0; r < std::min<std::size_t>(rows.size(), 100); ++r)
                widest = std::max(widest, cells.horizontalAdvance(qtconvert::rowText(rows.row(r))));
            widest = std::max(widest, cells.horizontalAdvance(Varhato->texts().value(0)));
        } else if (model_->emptyColumn(c)) {
            // No figure to show: the beginning of its name, the rest in its tooltip.
            widest = heads.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString().left(4) + QChar(0x2026)) + indicator;
        } else {
            widest = std::max(widest, cells.horizontalAdvance(QString(digits[static_cast<std::size_t>(c)], QLatin1Char('0'))));
            widest = std::max(widest, cells.horizontalAdvance(Varhato->texts().value(c)));
        }
        header->resizeSection(c, widest + padding);
        total += widest + padding;
    }
    // Wide enough for every column beside the picture, as far as the screen allows.
    QWidget *frame = window();
    const QScreen *screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().width() : 1280;
    const int margins = Table->verticalScrollBar()->sizeHint().width() + 2 * Table->frameWidth() + 40;
    // The remembered width, within reason whatever the file holds: never more than half the screen.
    const int smallest = Chart->minimumSizeHint().width();
    bool number = false;
    int remembered = programSettings().value(chartWidthKey).toInt(&number);
    if (!number)
        remembered = Chart->sizeHint().width();
    const int chart = std::clamp(remembered, smallest, std::max(smallest, available / 2));
    const int wanted = total + margins + chart + split_->handleWidth();
    if (!frame->isVisible())
        frame->resize(std::min(wanted, available), frame->height());
    // The splitter gives what it has more or less than these to the table (see its stretch).
    if (placeSplit)
        split_->setSizes({total + margins, chart});
}

void CombinationsTab::lineSelected()
{
    tellLineNumbers();
    const QModelIndex current = Table->currentIndex();
    if (!current.isValid() || model_->overview().lines.empty()) {
        Chart->clear();
        return;
    }
    const std::size_t row = model_->rowOfLine(current.row());
    const keno::Overview &shown = model_->overview();
    const keno::OverviewLine &line = shown.lines[row];
    const int K = shown.gameSize;
    std::array<std::uint32_t, 11> counts{};
    std::array<double, 11> expected{};
    for (int m = 0; m <= K; ++m) {
        const auto mi = static_cast<std::size_t>(m);
        counts[mi] = m == K ? line.fullHits : line.levels[mi];
        expected[mi] = keno::expectedDraws(K, m, shown.counted);
    }
    Chart->setLevels(K, counts, expected, qtconvert::rowText(model_->rows().row(row)));
    // The strip's figures come on another thread; a new line replaces the run for the old one.
    if (!index_ || index_->counted == 0)
        return;
    chartRun_->start(
        [index = index_, row = std::string(model_->rows().row(row)), K](keno::Progress &progress) {
            return DataFolder::rowSeries(*index, row, K, progress);
        },
        [this, index = index_](std::optional<std::vector<std::uint8_t>> series) {
            // Nothing means cancelled: a new table or a new line took its place, and has a run of
            // its own, or none because the strip is cleared.
            if (series && index == index_)
                Chart->setSeries(std::move(*series), index);
        });
}

void CombinationsTab::selectRow(std::size_t row)
{
    const int line = model_->shownLineOf(row);
    if (line < 0)
        return;
    Table->setCurrentIndex(model_->index(line, 0));
    Table->scrollTo(model_->index(line, 0));
}
