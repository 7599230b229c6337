#include "app/overview/payouttab.h"

#include "analysis/payout.h"
#include "app/backgroundrun.h"
#include "app/charts/balancechart.h"
#include "app/datafolder.h"
#include "app/messagebox.h"
#include "app/module1.h"
#include "app/overview/fixedlines.h"
#include "app/overview/frozencolumntable.h"
#include "app/overview/paytabledialog.h"
#include "app/overview/payoutmodel.h"
#include "app/overview/twolineheader.h"
#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

PayoutTab::PayoutTab(const TabPieces &pieces, QWidget *parent)
    : OverviewTab(parent), saves_(pieces.saves), folder_(pieces.saves.folder()), wins_(pieces.wins)
{
    model_ = new PayoutModel(this);
    footer_ = new PayoutFooterModel(model_, this);

    // The row's text stays in place while the figures scroll sideways, as under Kombinációk.
    Nyeremeny = new FrozenColumnTable(this, new TwoLineHeader(nullptr));
    Nyeremeny->setObjectName(QStringLiteral("Nyeremeny"));
    setUpTable(Nyeremeny, model_);
    Nyeremeny->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    Nyeremeny->horizontalHeader()->setTextElideMode(Qt::ElideNone);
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
    Nyeremenytabla->setToolTip(qtconvert::text(keno::text::paytableButtonTip));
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
    saveOnLAnywhere();
    showText(State::Empty, QString());
}

PayoutTab::~PayoutTab() = default;

void PayoutTab::clearTable()
{
    // The row of the selected line, for the same rows computed again (Frissítés).
    if (const std::optional<std::size_t> row = selectedRow())
        keptRow_ = row;
    clear();
}

void PayoutTab::clear()
{
    wins_.clear();
    passRun_->cancel();
    chartRun_->cancel();
    model_->clear();
    NyeremenyChart->clear();
    index_.reset();
    overview_.reset();
    rows_.reset();
    showText(State::Empty, QString());
}

void PayoutTab::showOverview(const OverviewOfHistory &result, bool keepLine)
{
    std::optional<std::size_t> keptRow = std::exchange(keptRow_, std::nullopt);
    if (const std::optional<std::size_t> row = selectedRow())
        keptRow = row;
    if (!keepLine)
        keptRow.reset();
    if (!result.index || !result.overview || !result.rows)
        return;
    index_ = result.index;
    overview_ = result.overview;
    rows_ = result.rows;
    gameSize_ = result.overview->gameSize;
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
    wins_.clear();
    passRun_->cancel();
    chartRun_->cancel();
    model_->clear();
    NyeremenyChart->clear();
    if (!index_ || !overview_ || !rows_)
        return showText(State::Empty, QString());

    const keno::PaytableRead read = folder_.readPaytable();
    paytable_ = read.outcome == keno::PaytableRead::Outcome::Read ? read.table : keno::Paytable{};
    // The dialog starts from the figures of the lines that keep the rules, also in a file with
    // lines that break one.
    dialogTable_ = read.usable;
    if (const std::optional<std::string> problem = keno::paytableProblem(read, gameSize_, folder_.folderPath()))
        return showText(State::Unusable, qtconvert::text(*problem));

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
        [this, overview = overview_, keptRow](std::optional<keno::Payout> payout) {
            // Nothing means cancelled: a new overview or paytable took its place with a run of
            // its own, or the overview's table went and the tab's with it. Running out of memory
            // is told by the run itself.
            if (!payout || overview != overview_)
                return;
            passEnded(std::move(*payout), keptRow);
        });
}

void PayoutTab::passEnded(keno::Payout payout, std::optional<std::size_t> keptRow)
{
    std::vector<keno::Money> wins(payout.drawTotals.size());
    for (std::size_t d = 0; d < wins.size(); ++d)
        wins[d] = keno::Money{payout.drawTotals[d]} * payout.stake;
    wins_.set(index_.get(), std::move(wins));
    model_->setPayout(*overview_, std::move(payout), rows_);
    showSort(Nyeremeny, *model_);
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

void PayoutTab::fitColumns()
{
    QHeaderView *header = Nyeremeny->horizontalHeader();
    if (header->count() == 0)
        return;
    // The fixed lines, the lines that hold a column's extremes (Tét is every row's; Nyeremény,
    // Egyenleg and Visszafizetés grow with the wins) and the widest rows.
    std::vector<QStringList> texts = {model_->fixedLine(0), model_->fixedLine(1)};
    if (model_->rowCount() > 0) {
        const PayoutModel::WidestRows widest = model_->widestRows();
        for (std::size_t r : {widest.mostWon, widest.leastWon, widest.mostWinning, widest.biggest, widest.longestDry}) {
            QStringList line{qtconvert::rowText(model_->rows().row(r))};
            for (const std::string &t : keno::payoutTexts(model_->figures(r)))
                line << qtconvert::text(t);
            texts.push_back(line);
        }
        for (QStringList &row : widestRowTexts(model_->rows()))
            texts.push_back(std::move(row));
    }
    const int total = OverviewTab::fitColumns(Nyeremeny, texts, [this](int c, const QFontMetrics &heads) {
        return heads.size(0, TwoLineHeader::broken(model_->headerData(c, Qt::Horizontal).toString())).width();
    });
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
