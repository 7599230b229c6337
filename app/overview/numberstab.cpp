#include "app/overview/numberstab.h"

#include "app/datafolder.h"
#include "app/module1.h"
#include "app/charts/numberschart.h"
#include "app/overview/numbersmodel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

NumbersTab::NumbersTab(const TabPieces &pieces, QWidget *parent)
    : OverviewTab(parent), saves_(pieces.saves), marked_(pieces.marked)
{
    numbers_ = new NumbersModel(this);
    Szamok = new QTableView(this);
    Szamok->setObjectName(QStringLiteral("Szamok"));
    setUpTable(Szamok, numbers_);
    SzamokChart = new NumbersChart(this);
    SzamokChart->setFocusProxy(Szamok);
    SzamokChart->setFocusPolicy(Qt::ClickFocus);
    connect(&marked_, &MarkedNumbers::changed, this, [this] { SzamokChart->setChosen(marked_.numbers()); });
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

void NumbersTab::save() { saves_.SaveNumbers(*numbers_, window()); }

void NumbersTab::showOverview(const OverviewOfHistory &result, bool keepLine)
{
    if (!result.numbers)
        return;
    const QModelIndex current = Szamok->currentIndex();
    const int keptNumber = keepLine && current.isValid() && !numbers_->empty() ? static_cast<int>(numbers_->lineOf(current.row())) : -1;
    std::array<std::uint32_t, 80> drawn{};
    for (std::size_t v = 0; v < 80; ++v)
        drawn[v] = result.numbers->lines[v].drawn;
    const std::size_t counted = result.numbers->counted;
    numbers_->setTable(*result.numbers);
    showSort(Szamok, *numbers_);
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
