#include "app/window/rowlistview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

RowListView::RowListView(QWidget *parent) : QAbstractItemView(parent)
{
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
}

int RowListView::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

QSize RowListView::itemSize() const
{
    if (itemSize_.isEmpty()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        itemSize_ = rows() > 0 ? itemDelegate()->sizeHint(option, model()->index(0, 0, rootIndex()))
                               : QSize(0, fontMetrics().height());
        itemSize_.setHeight(std::max(1, itemSize_.height()));
        itemSize_.setWidth(std::max(1, itemSize_.width()));
    }
    return itemSize_;
}

int RowListView::firstRow() const { return verticalScrollBar()->value(); }

int RowListView::rowsInSight() const { return std::max(1, viewport()->height() / itemSize().height()); }

int RowListView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int RowListView::verticalOffset() const { return firstRow() * itemSize().height(); }

bool RowListView::isIndexHidden(const QModelIndex &) const { return false; }

QRect RowListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex())
        return {};
    const QSize size = itemSize();
    const int width = std::max(size.width(), viewport()->width());
    return {-horizontalOffset(), (index.row() - firstRow()) * size.height(), width, size.height()};
}

QModelIndex RowListView::indexAt(const QPoint &point) const
{
    if (point.y() < 0 || !model())
        return {};
    const int row = firstRow() + point.y() / itemSize().height();
    const int width = std::max(itemSize().width(), viewport()->width());
    if (row >= rows() || point.x() + horizontalOffset() >= width)
        return {};
    return model()->index(row, 0, rootIndex());
}

void RowListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    executeDelayedItemsLayout();
    const int row = index.row();
    const int sight = rowsInSight();
    int top = firstRow();
    switch (hint) {
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - sight + 1;
        break;
    case PositionAtCenter:
        top = row - sight / 2;
        break;
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + sight)
            top = row - sight + 1;
        break;
    }
    verticalScrollBar()->setValue(top);
}

QModelIndex RowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rows();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= rowsInSight() - 1;
        break;
    case MovePageDown:
        row += rowsInSight() - 1;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

void RowListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int count = rows();
    if (count == 0)
        return;
    const QRect r = rect.normalized();
    const int height = itemSize().height();
    const int top = firstRow() + (r.top() < 0 ? -1 : r.top() / height);
    if (top >= count) {
        selectionModel()->select(QItemSelection(), command); // below the last row
        return;
    }
    const int first = std::clamp(top, 0, count - 1);
    const int last = std::clamp(firstRow() + r.bottom() / height, 0, count - 1);
    selectionModel()->select(QItemSelection(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex())), command);
}

QRegion RowListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int first = firstRow();
    const int last = first + rowsInSight() + 1;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top > bottom)
            continue;
        region += visualRect(model()->index(top, 0, rootIndex())).united(visualRect(model()->index(bottom, 0, rootIndex())));
    }
    return region;
}

void RowListView::paintEvent(QPaintEvent *event)
{
    // A model reset lays the view out on the next turn of the event loop; a paint before that
    // does it now, as a list view does.
    executeDelayedItemsLayout();
    QPainter painter(viewport());
    const int count = rows();
    if (count == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int height = itemSize().height();
    const int first = firstRow() + std::max(0, event->rect().top() / height);
    const int last = std::min(count - 1, firstRow() + event->rect().bottom() / height);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State base = option.state;
    const bool enabled = (base & QStyle::State_Enabled) != 0;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        option.state = base;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            if ((model()->flags(index) & Qt::ItemIsEnabled) == 0) {
                option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(QPalette::Disabled);
            } else {
                option.palette.setCurrentColorGroup(QPalette::Normal);
            }
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == hover_);
        itemDelegate()->paint(&painter, option, index);
    }
}

void RowListView::updateGeometries()
{
    itemSize_ = {};
    const int count = rows();
    const int sight = rowsInSight();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(sight);
    verticalScrollBar()->setRange(0, std::max(0, count - sight));
    const int width = count > 0 ? itemSize().width() : 0;
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    QAbstractItemView::updateGeometries();
    // A scroll bar that comes or goes changes the viewport; settle that now, so that the next
    // paint already shows the list as it will stay.
    if (!settling_) {
        settling_ = true;
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
        settling_ = false;
    }
}

void RowListView::scrollContentsBy(int dx, int dy)
{
    // The rows move by whole rows vertically and by pixels sideways.
    viewport()->scroll(dx, dy * itemSize().height());
}

bool RowListView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        itemSize_ = {};
        break;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        hover_ = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        hover_ = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void RowListView::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (!typed.isEmpty())
        emit characterTyped(typed.at(0).unicode());
    // The key goes on to the list as it would without a listener.
    QAbstractItemView::keyPressEvent(event);
}
