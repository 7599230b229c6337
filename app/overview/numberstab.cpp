#include "app/overview/numberstab.h"

#include "app/datafolder.h"
#include "app/window/module1.h"
#include "app/charts/numberschart.h"
#include "app/overview/numbersmodel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

NumbersTab::NumbersTab(Module1 &saves, QWidget *parent) : OverviewTab(parent), saves_(saves)
{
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
    connect(Szamok->horizontalHeader(), &QHeaderView::sectionClicked, this, &NumbersTab::sortBy);
    SzamokChart = new NumbersChart(this);
    SzamokChart->setFocusProxy(Szamok);
    SzamokChart->setFocusPolicy(Qt::ClickFocus);
    numbersSplit_ = new QSplitter(Qt::Horizontal, this);
    numbersSplit_->addWidget(Szamok);
    numbersSplit_->addWidget(SzamokChart);
    numbersSplit_->setStretchFactor(0, 0);
    numbersSplit_->setStretchFactor(1, 1);
    numbersSplit_->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(numbersSplit_);
}

void NumbersTab::sortBy(int column)
{
    numbers_->sortByClick(column);
    Szamok->horizontalHeader()->setSortIndicator(numbers_->sortColumn(), numbers_->sortOrder());
    showSelectedLine(Szamok);
}

void NumbersTab::save() { saves_.SaveNumbers(*numbers_, window()); }

void NumbersTab::setChosenNumbers(std::vector<int> numbers)
{
    chosenNumbers_ = std::move(numbers);
    markNumbers();
}

void NumbersTab::setLineNumbers(std::vector<int> numbers)
{
    lineNumbers_ = std::move(numbers);
    markNumbers();
}

// The line the user looked at last in the overview, else the row of the main window.
void NumbersTab::markNumbers() { SzamokChart->setChosen(lineNumbers_.empty() ? chosenNumbers_ : lineNumbers_); }

void NumbersTab::showOverview(OverviewOfHistory &result, bool keepLine)
{
    if (!result.index)
        return;
    const QModelIndex current = Szamok->currentIndex();
    const int keptNumber = keepLine && current.isValid() && !numbers_->empty() ? static_cast<int>(numbers_->lineOf(current.row())) : -1;
    std::array<std::uint32_t, 80> drawn{};
    for (std::size_t v = 0; v < 80; ++v)
        drawn[v] = result.numbers.lines[v].drawn;
    const std::size_t counted = result.numbers.counted;
    numbers_->setTable(std::move(result.numbers));
    Szamok->horizontalHeader()->setSortIndicator(numbers_->sortColumn(), numbers_->sortOrder());
    Szamok->resizeColumnsToContents();
    // The table whole, however narrow the window is made; the picture beside it.
    const int tableWidth = Szamok->horizontalHeader()->length() + Szamok->verticalScrollBar()->sizeHint().width()
                         + 2 * Szamok->frameWidth();
    Szamok->setMinimumWidth(tableWidth);
    numbersSplit_->setSizes({tableWidth, std::max(SzamokChart->sizeHint().width(), window()->width() - tableWidth)});
    SzamokChart->setCounts(drawn, counted);
    if (keptNumber >= 0) {
        const int line = numbers_->shownLineOf(static_cast<std::size_t>(keptNumber));
        if (line >= 0)
            Szamok->setCurrentIndex(numbers_->index(line, 0));
    }
}
