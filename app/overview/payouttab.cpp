#include "app/overview/payouttab.h"

#include "analysis/payout.h"
#include "app/backgroundrun.h"
#include "app/charts/balancechart.h"
#include "app/datafolder.h"
#include "app/messagebox.h"
#include "app/window/module1.h"
#include "app/overview/overviewmodel.h"
#include "app/overview/paytabledialog.h"
#include "app/overview/payoutmodel.h"
#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The lines Összesen and Várható under the table: a table of their own in the table's columns,
// which follows its column widths and its sideways scrolling; it never takes the focus.
class FixedLinesView : public QTableView {
public:
    FixedLinesView(QTableView *table, QWidget *parent) : QTableView(parent), table_(table)
    {
        setObjectName(QStringLiteral("NyeremenyOsszesen"));
        setFocusPolicy(Qt::NoFocus);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setWordWrap(false);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QPalette fixed = palette();
        fixed.setColor(QPalette::Base, fixed.color(QPalette::AlternateBase));
        setPalette(fixed);
        connect(table->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int column, int, int size) { setColumnWidth(column, size); });
        connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
        // The table's scroll bar takes room at its right; the lines leave the same room, so that
        // scrolled to the far right their figures stay under their columns. The table's cells
        // are resized whenever that room changes.
        cells_ = table->viewport();
        tableFrame_ = table->frameWidth();
        cells_->installEventFilter(this);
    }

    // Each column as wide as the table's.
    void followColumns()
    {
        for (int c = 0; c < table_->horizontalHeader()->count(); ++c)
            setColumnWidth(c, table_->columnWidth(c));
        horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
    }

    QSize sizeHint() const override
    {
        return {QTableView::sizeHint().width(), 2 * verticalHeader()->defaultSectionSize() + 2 * frameWidth()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the cells' own size is asked: they are resized also while the table goes.
        if (watched == cells_ && event->type() == QEvent::Resize) {
            right_ = std::max(0, cells_->parentWidget()->width() - 2 * tableFrame_ - static_cast<QResizeEvent *>(event)->size().width());
            updateGeometries();
        }
        return QTableView::eventFilter(watched, event);
    }
    // QTableView sets the margins for its headers (none here); the room at the right is put back.
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        if (!inUpdate_ && viewportMargins().right() != right_) {
            inUpdate_ = true;
            setViewportMargins(0, 0, right_, 0);
            inUpdate_ = false;
        }
    }

private:
    QTableView *table_;
    QWidget *cells_;
    int tableFrame_;
    int right_ = 0;
    bool inUpdate_ = false;
};

// The long headers in two lines, broken at the blank that leaves the shorter longest line, so that
// the columns are about as wide as their figures and more of them stand beside the picture.
class TwoLineHeader : public QHeaderView {
public:
    explicit TwoLineHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    static QString broken(const QString &text)
    {
        qsizetype best = -1, longest = text.size();
        for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
            const qsizetype lines = std::max(at, text.size() - at - 1);
            if (lines < longest)
                best = at, longest = lines;
        }
        if (best < 0)
            return text;
        QString two = text;
        two[best] = QLatin1Char('\n');
        return two;
    }
    QString shownText(int section) const
    {
        return model() ? broken(model()->headerData(section, orientation()).toString()) : QString();
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int section) const override
    {
        QHeaderView::initStyleOptionForIndex(option, section);
        option->text = broken(option->text);
    }
    QSize sectionSizeFromContents(int section) const override
    {
        // The style's size of the one-line text, less that line, plus the two lines.
        const QSize one = QHeaderView::sectionSizeFromContents(section);
        const QFontMetrics fm(font());
        const QString text = model() ? model()->headerData(section, orientation()).toString() : QString();
        const QSize lines = fm.size(0, broken(text));
        return {one.width() - fm.horizontalAdvance(text) + lines.width(), one.height() - fm.height() + lines.height()};
    }
};

PayoutTab::PayoutTab(Module1 &saves, const OverviewModel &combinations, QWidget *parent)
    : OverviewTab(parent), saves_(saves), folder_(saves.folder()), combinations_(combinations)
{
    model_ = new PayoutModel(this);
    footer_ = new PayoutFooterModel(model_, this);

    Nyeremeny = new QTableView(this);
    Nyeremeny->setObjectName(QStringLiteral("Nyeremeny"));
    Nyeremeny->setHorizontalHeader(new TwoLineHeader(Nyeremeny));
    Nyeremeny->setModel(model_);
    Nyeremeny->setSelectionBehavior(QAbstractItemView::SelectRows);
    Nyeremeny->setSelectionMode(QAbstractItemView::SingleSelection);
    Nyeremeny->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Nyeremeny->setWordWrap(false);
    Nyeremeny->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights: a table of a million lines is laid out at once.
    Nyeremeny->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Nyeremeny->verticalHeader()->setDefaultSectionSize(Nyeremeny->fontMetrics().height() + 4);
    Nyeremeny->verticalHeader()->hide();
    Nyeremeny->horizontalHeader()->setSectionsClickable(true);
    Nyeremeny->horizontalHeader()->setSortIndicatorShown(true);
    Nyeremeny->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Nyeremeny->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Nyeremeny->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    connect(Nyeremeny->horizontalHeader(), &QHeaderView::sectionClicked, this, &PayoutTab::sortBy);
    connect(Nyeremeny->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PayoutTab::selectionChanged);

    NyeremenyOsszesen = new FixedLinesView(Nyeremeny, this);
    NyeremenyOsszesen->setModel(footer_);
    // A click on Összesen shows the whole list's balance: no line of the table is selected then.
    connect(NyeremenyOsszesen, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() == 0)
            Nyeremeny->clearSelection();
        Nyeremeny->setFocus(Qt::MouseFocusReason);
    });

    NyeremenyChart = new BalanceChart(this);
    NyeremenyChart->setObjectName(QStringLiteral("NyeremenyChart"));
    NyeremenyChart->setFocusProxy(Nyeremeny);
    NyeremenyChart->setFocusPolicy(Qt::ClickFocus);

    NyeremenyText = new QLabel(this);
    NyeremenyText->setObjectName(QStringLiteral("NyeremenyText"));
    NyeremenyText->setWordWrap(true);
    NyeremenyText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    NyeremenyText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NyeremenyText->setMargin(8);

    Nyeremenytabla = new QPushButton(qtconvert::text(keno::text::paytableButton), this);
    Nyeremenytabla->setObjectName(QStringLiteral("Nyeremenytabla"));
    connect(Nyeremenytabla, &QPushButton::clicked, this, &PayoutTab::editPaytable);

    passRun_ = new BackgroundRun(this);
    chartRun_ = new BackgroundRun(this);

    QWidget *left = tableOverFooter(Nyeremeny, NyeremenyOsszesen);
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("NyeremenySplit"));
    split_->addWidget(left);
    split_->addWidget(NyeremenyChart);
    split_->setStretchFactor(0, 3);
    split_->setStretchFactor(1, 1);
    split_->setChildrenCollapsible(false);

    // The text in place of the table has the button right under it; the table has it below.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(Nyeremenytabla);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NyeremenyText);
    layout->addWidget(split_, 1);
    layout->addLayout(buttons);
    layout->addStretch(0); // takes the room while the table is hidden

    // L or l anywhere in the tab saves, also where no table takes the key.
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

    // The Kombinációk table goes before every new overview (and the lines it holds with it): the
    // figures read from them go too, and a pass still going is stopped.
    connect(&combinations_, &QAbstractItemModel::modelReset, this, [this] {
        if (!combinations_.overview().lines.empty())
            return;
        // The row of the selected line, for the same rows computed again (Frissítés).
        if (const std::optional<std::size_t> row = selectedRow())
            keptRow_ = row;
        clear();
    });
    showText(State::Empty, QString());
}

PayoutTab::~PayoutTab() = default;

void PayoutTab::clear()
{
    passRun_->cancel();
    chartRun_->cancel();
    model_->clear();
    NyeremenyChart->clear();
    index_.reset();
    rows_.reset();
    showText(State::Empty, QString());
}

void PayoutTab::showOverview(OverviewOfHistory &result, bool keepLine)
{
    std::optional<std::size_t> keptRow = std::exchange(keptRow_, std::nullopt);
    if (const std::optional<std::size_t> row = selectedRow())
        keptRow = row;
    if (!keepLine)
        keptRow.reset();
    if (!result.index || !result.rows)
        return;
    index_ = result.index;
    rows_ = result.rows;
    gameSize_ = result.overview.gameSize;
    compute(keptRow);
}

std::optional<std::size_t> PayoutTab::selectedRow() const
{
    if (state_ != State::Shown)
        return std::nullopt;
    const QModelIndexList selected = Nyeremeny->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    return model_->rowOfLine(selected.front().row());
}

void PayoutTab::compute(std::optional<std::size_t> keptRow)
{
    passRun_->cancel();
    chartRun_->cancel();
    model_->clear();
    NyeremenyChart->clear();
    if (!index_ || !rows_)
        return showText(State::Empty, QString());

    const keno::PaytableRead read = folder_.readPaytable();
    paytable_ = read.outcome == keno::PaytableRead::Outcome::Read ? read.table : keno::Paytable{};
    // The dialog starts from the figures of the lines that keep the rules, also in a file with
    // lines that break one.
    dialogTable_ = read.usable;
    if (read.outcome == keno::PaytableRead::Outcome::BadLine || read.outcome == keno::PaytableRead::Outcome::Unreadable)
        return showText(State::Unusable, DataFolder::paytableProblem(read));
    if (read.outcome == keno::PaytableRead::Outcome::Missing || !read.table.covers(gameSize_))
        return showText(State::Unusable, qtconvert::text(keno::text::paytableMissing(
                                             gameSize_, qtconvert::utf8(qtconvert::shownPath(qtconvert::toPath(folder_.folder()))))));

    // Checked before the pass as the overview checks its table: half of what the machine has free.
    if (DataFolder::payoutMemory(rows_->size(), index_->counted) > folder_.memoryBound()) {
        showText(State::NoMemory, qtconvert::text(keno::text::payoutNoMemory));
        // Once the window has taken the whole overview and is shown, not in the middle of it.
        QMetaObject::invokeMethod(this, [this] {
            if (state_ == State::NoMemory)
                showMessage(window(), BoxIcon::Error, qtconvert::text(keno::text::payoutNoMemory));
        }, Qt::QueuedConnection);
        return;
    }
    showText(State::Working, qtconvert::text(keno::text::payoutWorking));
    passRun_->start(
        [index = index_, rows = rows_, K = gameSize_, table = paytable_](keno::Progress &progress) {
            return DataFolder::payout(*index, *rows, K, table, progress);
        },
        [this, index = index_, keptRow](std::optional<keno::Payout> payout) {
            // Nothing means cancelled: a new overview or paytable took its place with a run of
            // its own, or the overview's table went and the tab with it. Running out of memory
            // is told by the run itself.
            if (!payout || index != index_)
                return;
            passEnded(std::move(*payout), keptRow);
        });
}

void PayoutTab::passEnded(keno::Payout payout, std::optional<std::size_t> keptRow)
{
    const keno::Overview &overview = combinations_.overview();
    // The Kombinációk table holds the lines of this overview from its showOverview on; a table
    // that went meanwhile stopped this run.
    if (overview.lines.size() != payout.longestDry.size())
        return clear();
    model_->setPayout(overview, std::move(payout), rows_);
    Nyeremeny->horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());
    showTable();
    fitColumns();
    const int line = keptRow ? model_->shownLineOf(*keptRow) : -1;
    if (line >= 0) {
        const QModelIndex at = model_->index(line, 0);
        Nyeremeny->setCurrentIndex(at);
        Nyeremeny->scrollTo(at);
    } else {
        Nyeremeny->scrollToTop();
        Nyeremeny->horizontalScrollBar()->setValue(0);
    }
    // A new table has no selection: the whole list's picture, until a line is chosen.
    selectionChanged();
}

void PayoutTab::showText(State state, const QString &text)
{
    const bool focusHere = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    state_ = state;
    NyeremenyText->setText(text);
    split_->hide();
    NyeremenyText->show();
    // The window gives the tab's focus to its table; without one it goes to the button.
    Nyeremeny->setFocusProxy(Nyeremenytabla);
    if (focusHere)
        Nyeremenytabla->setFocus(Qt::OtherFocusReason);
}

void PayoutTab::showTable()
{
    const bool focusHere = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    state_ = State::Shown;
    NyeremenyText->clear();
    Nyeremeny->setFocusProxy(nullptr);
    NyeremenyText->hide();
    split_->show();
    if (focusHere)
        Nyeremeny->setFocus(Qt::OtherFocusReason);
}

void PayoutTab::save()
{
    switch (state_) {
    case State::Shown:
        saves_.SavePayout(*model_, window());
        return;
    case State::Working:
        showMessage(window(), BoxIcon::Error, qtconvert::text(keno::text::payoutNotReady));
        return;
    case State::NoMemory:
        showMessage(window(), BoxIcon::Error, qtconvert::text(keno::text::payoutNoMemory));
        return;
    case State::Empty:
    case State::Unusable:
        showMessage(window(), BoxIcon::Error, qtconvert::text(keno::text::payoutNotSaved));
        return;
    }
}

void PayoutTab::editPaytable()
{
    PaytableDialog dialog(folder_, gameSize_, dialogTable_, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The file is written; only the pass is computed again, on the overview shown.
    compute(selectedRow());
}

void PayoutTab::sortBy(int column)
{
    model_->sortByClick(column);
    Nyeremeny->horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());
}

void PayoutTab::fitColumns()
{
    QHeaderView *header = Nyeremeny->horizontalHeader();
    if (header->count() == 0)
        return;
    // A selected line is drawn in bold: the widths are those of bold text. Only the lines that
    // hold a column's extremes are measured, never every line.
    QFont bold = Nyeremeny->font();
    bold.setBold(true);
    const QFontMetrics cells(bold);
    const QFontMetrics heads(header->font());
    const int padding = 2 * Nyeremeny->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Nyeremeny) + 12;
    const int indicator = 14;

    // Tét is every row's; Nyeremény, Egyenleg and Visszafizetés grow with the wins.
    const std::size_t rows = static_cast<std::size_t>(model_->rowCount());
    std::size_t longest = 0;
    for (std::size_t r = 1; r < std::min<std::size_t>(rows, 100000); ++r)
        if (model_->rows().row(r).size() > model_->rows().row(longest).size())
            longest = r;
    const PayoutModel::WidestRows widest = model_->widestRows();
    std::vector<QStringList> texts = {model_->fixedLine(0), model_->fixedLine(1)};
    if (rows > 0) {
        for (std::size_t r : {widest.mostWon, widest.leastWon, widest.mostWinning, widest.biggest, widest.longestDry}) {
            QStringList line{qtconvert::rowText(model_->rows().row(r))};
            for (const std::string &t : keno::payoutTexts(model_->figures(r)))
                line << qtconvert::text(t);
            texts.push_back(line);
        }
        texts.push_back({qtconvert::rowText(model_->rows().row(longest))});
        for (std::size_t r = 0; r < std::min<std::size_t>(rows, 100); ++r)
            texts.push_back({qtconvert::rowText(model_->rows().row(r))});
    }
    int total = 0;
    for (int c = 0; c < header->count(); ++c) {
        int widest = heads.size(0, TwoLineHeader::broken(model_->headerData(c, Qt::Horizontal).toString())).width() + indicator;
        for (const QStringList &line : texts)
            widest = std::max(widest, cells.horizontalAdvance(line.value(c)));
        header->resizeSection(c, widest + padding);
        total += widest + padding;
    }
    NyeremenyOsszesen->followColumns();
    // The picture beside the table at its own width, the first time the table is shown; later
    // the split stays where the player put it.
    if (!splitPlaced_) {
        splitPlaced_ = true;
        const int margins = Nyeremeny->verticalScrollBar()->sizeHint().width() + 2 * Nyeremeny->frameWidth() + 4;
        split_->setSizes({total + margins, NyeremenyChart->sizeHint().width()});
    }
}

void PayoutTab::selectionChanged()
{
    chartRun_->cancel();
    if (state_ != State::Shown) {
        NyeremenyChart->clear();
        return;
    }
    const keno::Payout &payout = model_->payout();
    const int K = payout.gameSize;
    const double perRow = keno::expectedWinPerDraw(K, payout.stake, payout.levels);
    const std::optional<std::size_t> row = selectedRow();
    if (!row) {
        const auto rows = static_cast<std::int64_t>(model_->rowCount());
        NyeremenyChart->setBalance(payout.drawTotals, payout.stake, rows * payout.stake, static_cast<double>(rows) * perRow,
                                   qtconvert::text(keno::text::balanceWholeList), index_);
        return;
    }
    const QString title = qtconvert::rowText(model_->rows().row(*row));
    // The row's wins draw by draw come on another thread; until then the picture names the row.
    NyeremenyChart->setBalance({}, payout.stake, payout.stake, perRow, title, index_);
    if (!index_ || index_->counted == 0)
        return;
    chartRun_->start(
        [index = index_, text = std::string(model_->rows().row(*row)), K, levels = payout.levels](keno::Progress &progress)
            -> std::optional<std::vector<std::uint64_t>> {
            const auto hits = DataFolder::rowSeries(*index, text, K, progress);
            if (!hits)
                return std::nullopt;
            return keno::rowWinSeries(*hits, levels);
        },
        [this, index = index_, title, perRow](std::optional<std::vector<std::uint64_t>> wins) {
            // Nothing means cancelled: a new line or table took its place, with a run of its own
            // or none because the picture is cleared.
            if (!wins || index != index_ || state_ != State::Shown)
                return;
            const keno::Payout &shown = model_->payout();
            NyeremenyChart->setBalance(*wins, shown.stake, shown.stake, perRow, title, index_);
        });
}
