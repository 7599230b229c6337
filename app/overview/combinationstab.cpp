#include "app/overview/combinationstab.h"

#include "analysis/chance.h"
#include "app/backgroundrun.h"
#include "app/datafolder.h"
#include "app/overview/elidingheader.h"
#include "app/overview/fixedlines.h"
#include "app/overview/frozencolumntable.h"
#include "app/module1.h"
#include "app/overview/overviewmodel.h"
#include "app/qtconvert.h"
#include "app/settings.h"
#include "app/charts/trackchart.h"
#include "textio/messages.h"

#include <QGuiApplication>
#include <QHeaderView>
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

CombinationsTab::CombinationsTab(const TabPieces &pieces, QWidget *parent)
    : OverviewTab(parent), saves_(pieces.saves), marked_(pieces.marked)
{
    model_ = new OverviewModel(this);

    Table = new FrozenColumnTable(this, new ElidingHeader(nullptr));
    Table->setObjectName(QStringLiteral("Table"));
    setUpTable(Table, model_);
    // A column without figures is narrowed, its header cut short; its tooltip has the whole name.
    Table->horizontalHeader()->setTextElideMode(Qt::ElideRight);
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

void CombinationsTab::save() { saves_.SaveOverview(*model_, window()); }

void CombinationsTab::clearTable()
{
    const QModelIndex current = Table->currentIndex();
    if (current.isValid() && !model_->overview().lines.empty())
        keptRow_ = model_->rowOfLine(current.row());
    chartRun_->cancel();
    index_ = nullptr;
    Chart->clear();
    model_->setOverview(nullptr, model_->sharedRows());
    tellLineNumbers();
}

void CombinationsTab::showOverview(const OverviewOfHistory &result, bool keepLine)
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
    model_->setOverview(result.overview, result.rows);
    showSort(Table, *model_);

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
        marked_.setLine({});
        return;
    }
    const std::size_t row = model_->rowOfLine(current.row());
    marked_.setLine(DataFolder::numbersOfRow(model_->rows().row(row), model_->overview().gameSize));
}

void CombinationsTab::fitColumns(bool placeSplit)
{
    QHeaderView *header = Table->horizontalHeader();
    if (header->count() == 0)
        return;
    // The widest text a column can hold: the widest rows' texts, the most digits of its figures
    // and the line Várható. A column without figures is as wide as the beginning of its name.
    const std::vector<int> digits = model_->widestDigits();
    std::vector<QStringList> lines = widestRowTexts(model_->rows());
    QStringList widestNumbers{QString()}, expected = Varhato->texts();
    for (int c = 1; c < header->count(); ++c) {
        const bool empty = model_->emptyColumn(c);
        widestNumbers << (empty ? QString() : QString(digits[static_cast<std::size_t>(c)], QLatin1Char('0')));
        if (empty && c < expected.size())
            expected[c].clear();
    }
    lines.push_back(widestNumbers);
    lines.push_back(expected);
    const int total = OverviewTab::fitColumns(Table, lines, [this](int c, const QFontMetrics &heads) {
        const QString name = model_->headerData(c, Qt::Horizontal).toString();
        return heads.horizontalAdvance(model_->emptyColumn(c) ? name.left(4) + QChar(0x2026) : name);
    });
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
    // The borders of the window, where it has been shown; the window mends the rest once shown.
    const int borders = frame->frameGeometry().width() - frame->width();
    if (!frame->isVisible())
        frame->resize(std::min(wanted, available - borders), frame->height());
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

bool CombinationsTab::showRow(std::size_t row)
{
    const int line = model_->shownLineOf(row);
    if (line < 0)
        return false;
    Table->setCurrentIndex(model_->index(line, 0));
    Table->scrollTo(model_->index(line, 0));
    return true;
}
