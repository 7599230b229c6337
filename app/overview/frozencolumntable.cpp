#include "app/overview/frozencolumntable.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

FrozenColumnTable::FrozenColumnTable(QWidget *parent, QHeaderView *header) : QTableView(parent)
{
    if (header)
        setHorizontalHeader(header);
    frozen_ = new QTableView(this);
    frozen_->setObjectName(QStringLiteral("FrozenColumn"));
    frozen_->setFrameShape(QFrame::NoFrame);
    // A click in it works in this table: the keyboard, the focus and the scrolling stay here.
    frozen_->setFocusProxy(this);
    frozen_->setAutoScroll(false);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setHorizontalScrollMode(ScrollPerPixel);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    viewport()->stackUnder(frozen_);
    frozen_->viewport()->installEventFilter(this);
    // Sideways a pixel at a time: scrolled a column at a time, the column after the first would
    // stand under the frozen one.
    setHorizontalScrollMode(ScrollPerPixel);

    QHeaderView *tableHeader = horizontalHeader();
    QHeaderView *frozenHeader = frozen_->horizontalHeader();
    connect(tableHeader, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0) {
            frozen_->horizontalHeader()->resizeSection(0, size);
            placeFrozen();
        }
    });
    connect(frozenHeader, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0)
            horizontalHeader()->resizeSection(0, size);
    });
    connect(frozenHeader, &QHeaderView::sectionClicked, tableHeader, &QHeaderView::sectionClicked);
    connect(tableHeader, &QHeaderView::sortIndicatorChanged, frozenHeader, &QHeaderView::setSortIndicator);
    connect(frozenHeader, &QHeaderView::sortIndicatorChanged, tableHeader, &QHeaderView::setSortIndicator);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    // The frozen view never scrolls sideways (a wheel turned sideways over it, say).
    connect(frozen_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { frozen_->horizontalScrollBar()->setValue(0); });
    connect(frozen_, &QTableView::activated, this, &QTableView::activated);
    connect(frozen_, &QTableView::clicked, this, &QTableView::clicked);
    connect(frozen_, &QTableView::doubleClicked, this, &QTableView::doubleClicked);
}

void FrozenColumnTable::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
}

int FrozenColumnTable::frozenWidth() const { return frozen_->isVisible() ? frozen_->width() : 0; }

void FrozenColumnTable::placeFrozen()
{
    // The same lines, selections and headers as this table's.
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setEditTriggers(editTriggers());
    frozen_->setWordWrap(wordWrap());
    frozen_->setShowGrid(showGrid());
    QHeaderView *rows = frozen_->verticalHeader();
    if (rows->defaultSectionSize() != verticalHeader()->defaultSectionSize())
        rows->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    QHeaderView *header = horizontalHeader();
    QHeaderView *frozenHeader = frozen_->horizontalHeader();
    frozenHeader->setSectionsClickable(header->sectionsClickable());
    frozenHeader->setSortIndicatorShown(header->isSortIndicatorShown());
    frozenHeader->setTextElideMode(header->textElideMode());
    // A table without a header (lines fixed under another table) has none over its first column.
    const bool headed = !header->isHidden();
    frozenHeader->setVisible(headed);
    if (headed && frozenHeader->height() != header->height())
        frozenHeader->setFixedHeight(header->height());
    if (header->count() > 0 && frozenHeader->count() > 0 && frozenHeader->sectionSize(0) != header->sectionSize(0))
        frozenHeader->resizeSection(0, header->sectionSize(0));

    const int width = header->count() > 0 && !header->isSectionHidden(0) ? columnWidth(0) : 0;
    if (width == 0 || 2 * width > viewport()->width()) {
        frozen_->hide();
        return;
    }
    if (headed)
        frozen_->setGeometry(viewport()->x(), header->y(), width, header->height() + viewport()->height());
    else
        frozen_->setGeometry(viewport()->x(), viewport()->y(), width, viewport()->height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    frozen_->show();
}

void FrozenColumnTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozen();
}

void FrozenColumnTable::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozen();
}

void FrozenColumnTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int frozen = frozenWidth();
    if (!index.isValid() || frozen == 0) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // The first column is always in view: only up or down for it. Another column's cell is
    // brought out from under the frozen one.
    QScrollBar *sideways = horizontalScrollBar();
    const int kept = sideways->value();
    QTableView::scrollTo(index, hint);
    if (index.column() == 0) {
        sideways->setValue(kept);
        return;
    }
    const int left = visualRect(index).left();
    if (left < frozen)
        sideways->setValue(sideways->value() - (frozen - left));
}

namespace {

// The whole text of a cell the view shows cut, as its tooltip; false where the cell has a tooltip
// of its own or shows its text whole.
bool showCutText(QTableView *view, QHelpEvent *help)
{
    const QModelIndex index = view->indexAt(help->pos());
    if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
        return false;
    const QString text = index.data().toString();
    const QRect cell = view->visualRect(index);
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // In bold, as a selected line may be drawn: a tooltip too many does no harm.
    QFont bold = view->font();
    bold.setBold(true);
    if (text.isEmpty() || QFontMetrics(bold).horizontalAdvance(text) <= cell.width() - 2 * margin)
        return false;
    QToolTip::showText(help->globalPos(), text, view->viewport(), cell);
    return true;
}

} // namespace

bool FrozenColumnTable::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && showCutText(this, static_cast<QHelpEvent *>(event)))
        return true;
    return QTableView::viewportEvent(event);
}

bool FrozenColumnTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frozen_->viewport() && event->type() == QEvent::ToolTip
        && showCutText(frozen_, static_cast<QHelpEvent *>(event)))
        return true;
    return QTableView::eventFilter(watched, event);
}
