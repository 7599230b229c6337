#include "osszesito.h"

#include "app/qtconvert.h"
#include "app/overviewmodel.h"
#include "textio/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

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
    Table->installEventFilter(this);
    connect(Table->horizontalHeader(), &QHeaderView::sectionClicked, this, &osszesito::sortBy);
    connect(Table, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowChosen(model_->rowOfLine(index.row()));
    });

    Mentes = new QPushButton(qtconvert::text(keno::text::overviewSaveButton), this);
    Mentes->setObjectName(QStringLiteral("Mentes"));
    connect(Mentes, &QPushButton::clicked, this, &osszesito::saveRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Mentes);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Table);
    layout->addLayout(buttons);
    resize(900, 480);
}

void osszesito::sortBy(int column)
{
    // A new column sorts ascending; the same column again reverses the order.
    const Qt::SortOrder order = column == model_->sortColumn() && model_->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder : Qt::AscendingOrder;
    model_->sort(column, order);
    Table->horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());
}

void osszesito::showOverview(keno::Overview overview, std::shared_ptr<const keno::RowBuffer> rows)
{
    model_->setOverview(std::move(overview), std::move(rows));
    Table->horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());
}

bool osszesito::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Table && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed == QLatin1String("L") || typed == QLatin1String("l")) {
            emit saveRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
