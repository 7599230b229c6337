#include "osszesito.h"

#include "analysis/chance.h"
#include "app/datafolder.h"
#include "app/numberschart.h"
#include "app/numbersmodel.h"
#include "app/overviewmodel.h"
#include "app/overviewrun.h"
#include "app/qtconvert.h"
#include "app/trackchart.h"
#include "textio/messages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The line "Várható" under the table: each figure under its column, wherever the columns stand
// and however the table is scrolled sideways; sorting and scrolling down leave it in place.
class ExpectedRow : public QWidget {
public:
    ExpectedRow(QTableView *table, QWidget *parent) : QWidget(parent), table_(table)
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
        for (int c = 0; c < texts_.size() && c < header->count(); ++c) {
            const QRect cell(offset + header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
            const QRect clip = cell.intersected(QRect(offset, 0, table_->viewport()->width(), height()));
            if (clip.isEmpty() || texts_[c].isEmpty())
                continue;
            p.setClipRect(clip);
            p.drawText(cell.adjusted(4, 0, -4, 0), (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, texts_[c]);
        }
    }

private:
    QTableView *table_;
    QStringList texts_;
};

osszesito::osszesito(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("osszesito"));
    model_ = new OverviewModel(this);

    Table = new QTableView(this);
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
    Table->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    Table->installEventFilter(this);
    connect(Table->horizontalHeader(), &QHeaderView::sectionClicked, this, &osszesito::sortBy);
    connect(Table, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowChosen(model_->rowOfLine(index.row()));
    });

    Varhato = new ExpectedRow(Table, this);
    Chart = new TrackChart(this);
    Chart->setFocusProxy(Table);
    Chart->setFocusPolicy(Qt::ClickFocus);
    chartRun_ = new OverviewRun(this);
    connect(chartRun_, &OverviewRun::finished, this, &osszesito::seriesDone);
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &osszesito::lineSelected);

    Mentes = new QPushButton(qtconvert::text(keno::text::overviewSaveButton), this);
    Mentes->setObjectName(QStringLiteral("Mentes"));
    connect(Mentes, &QPushButton::clicked, this, [this] {
        if (Tabs->currentIndex() == 1)
            emit numbersSaveRequested();
        else
            emit saveRequested();
    });

    auto *left = new QWidget(this);
    auto *tableColumn = new QVBoxLayout(left);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    tableColumn->addWidget(Table);
    tableColumn->addWidget(Varhato);
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("Split"));
    split_->addWidget(left);
    split_->addWidget(Chart);
    split_->setStretchFactor(0, 3);
    split_->setStretchFactor(1, 1);
    split_->setChildrenCollapsible(false);

    // Számok: the 80 numbers' own track record, with its picture.
    numbers_ = new NumbersModel(this);
    Szamok = new QTableView(this);
    Szamok->setObjectName(QStringLiteral("Szamok"));
    Szamok->setModel(numbers_);
    Szamok->setSelectionBehavior(QAbstractItemView::SelectRows);
    Szamok->setSelectionMode(QAbstractItemView::SingleSelection);
    Szamok->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Szamok->setWordWrap(false);
    Szamok->verticalHeader()->hide();
    Szamok->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Szamok->verticalHeader()->setDefaultSectionSize(Szamok->fontMetrics().height() + 4);
    Szamok->horizontalHeader()->setSectionsClickable(true);
    Szamok->horizontalHeader()->setSortIndicatorShown(true);
    Szamok->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Szamok->installEventFilter(this);
    connect(Szamok->horizontalHeader(), &QHeaderView::sectionClicked, this, &osszesito::sortNumbersBy);
    SzamokChart = new NumbersChart(this);
    SzamokChart->setFocusProxy(Szamok);
    SzamokChart->setFocusPolicy(Qt::ClickFocus);
    numbersSplit_ = new QSplitter(Qt::Horizontal, this);
    numbersSplit_->addWidget(Szamok);
    numbersSplit_->addWidget(SzamokChart);
    numbersSplit_->setStretchFactor(0, 0);
    numbersSplit_->setStretchFactor(1, 1);
    numbersSplit_->setChildrenCollapsible(false);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->addTab(split_, qtconvert::text(keno::text::combinationsTab));
    Tabs->addTab(numbersSplit_, qtconvert::text(keno::text::numbersTab));
    connect(Tabs, &QTabWidget::currentChanged, this, [this] { focusTable(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Mentes);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(buttons);
    resize(900, 480);
}

namespace {

// A new column sorts the most first (the first column, a row or a number, from its beginning); the
// same column again reverses the order.
Qt::SortOrder orderOfClick(int column, int sortColumn, Qt::SortOrder sortOrder)
{
    if (column == sortColumn)
        return sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    return column == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
}

} // namespace

void osszesito::sortBy(int column)
{
    model_->sort(column, orderOfClick(column, model_->sortColumn(), model_->sortOrder()));
    Table->horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());
}

void osszesito::sortNumbersBy(int column)
{
    numbers_->sort(column, orderOfClick(column, numbers_->sortColumn(), numbers_->sortOrder()));
    Szamok->horizontalHeader()->setSortIndicator(numbers_->sortColumn(), numbers_->sortOrder());
}

void osszesito::setChosenNumbers(std::vector<int> numbers) { SzamokChart->setChosen(std::move(numbers)); }

QTableView *osszesito::tableInView() const { return Tabs->currentIndex() == 1 ? Szamok : Table; }

void osszesito::showOverview(keno::Overview overview, std::shared_ptr<const keno::RowBuffer> rows,
                             std::shared_ptr<const keno::HistoryIndex> index, keno::NumbersTable numbers)
{
    if (index) {
        std::array<std::uint32_t, 80> drawn{};
        for (std::size_t v = 0; v < 80; ++v)
            drawn[v] = numbers.lines[v].drawn;
        const std::size_t counted = numbers.counted;
        numbers_->setTable(std::move(numbers));
        Szamok->horizontalHeader()->setSortIndicator(numbers_->sortColumn(), numbers_->sortOrder());
        Szamok->resizeColumnsToContents();
        // The table whole, the picture beside it.
        const int tableWidth = Szamok->horizontalHeader()->length() + Szamok->verticalScrollBar()->sizeHint().width()
                             + 2 * Szamok->frameWidth();
        numbersSplit_->setSizes({tableWidth, std::max(SzamokChart->sizeHint().width(), width() - tableWidth)});
        SzamokChart->setCounts(drawn, counted, [this](int v) {
            return numbers_->texts(static_cast<std::size_t>(v - 1)).join(QStringLiteral("   "));
        });
    }
    chartRun_->cancel();
    index_ = std::move(index);
    Chart->clear();
    model_->setOverview(std::move(overview), std::move(rows));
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
    fitColumns();
    Table->scrollToTop();
    Table->horizontalScrollBar()->setValue(0);
    focusTable();
}

void osszesito::fitColumns()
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
        } else {
            widest = std::max(widest, cells.horizontalAdvance(QString(digits[static_cast<std::size_t>(c)], QLatin1Char('0'))));
            widest = std::max(widest, cells.horizontalAdvance(Varhato->texts().value(c)));
        }
        header->resizeSection(c, widest + padding);
        total += widest + padding;
    }
    // Wide enough for every column beside the picture, as far as the screen allows.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().width() : 1280;
    const int frame = Table->verticalScrollBar()->sizeHint().width() + 2 * Table->frameWidth() + 40;
    const int wanted = total + frame + Chart->sizeHint().width() + split_->handleWidth();
    if (!isVisible())
        resize(std::min(wanted, available), height());
    split_->setSizes({total + frame, Chart->sizeHint().width()});
}

void osszesito::focusTable()
{
    QTableView *table = tableInView();
    table->setFocus(Qt::OtherFocusReason);
    if (!table->currentIndex().isValid() && table->model()->rowCount() > 0)
        table->setCurrentIndex(table->model()->index(0, 0));
}

void osszesito::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    focusTable();
}

void osszesito::lineSelected()
{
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
    // The strip's figures come on another thread; a new line cancels the run for the old one.
    if (index_ && index_->counted > 0)
        chartRun_->start(DataFolder::seriesJob(index_, std::string(model_->rows().row(row)), K));
}

void osszesito::seriesDone()
{
    auto &job = static_cast<SeriesJob &>(*chartRun_->job());
    Chart->setSeries(std::move(job.series), job.index);
}

bool osszesito::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Table || watched == Szamok) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Tab and Ctrl+Shift+Tab switch the tabs, though a table takes Tab for itself.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
            Tabs->setCurrentIndex(1 - Tabs->currentIndex());
            return true;
        }
        const QString typed = key->text();
        if (typed == QLatin1String("L") || typed == QLatin1String("l")) {
            if (watched == Szamok)
                emit numbersSaveRequested();
            else
                emit saveRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
