#include "app/overview/fixedlines.h"

#include "app/overview/frozencolumntable.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

ExpectedRow::ExpectedRow(FrozenColumnTable *table, QWidget *parent) : QWidget(parent), table_(table)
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

void ExpectedRow::setTexts(QStringList texts)
{
    texts_ = std::move(texts);
    setProperty("texts", texts_); // for tests and tools
    update();
}

QSize ExpectedRow::sizeHint() const { return {100, fontMetrics().height() + 8}; }

void ExpectedRow::paintEvent(QPaintEvent *)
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

FixedLinesView::FixedLinesView(QTableView *table, QWidget *parent) : FrozenColumnTable(parent), table_(table)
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
    // scrolled to the far right their figures stay under their columns. The table's cells are
    // resized whenever that room changes.
    cells_ = table->viewport();
    tableFrame_ = table->frameWidth();
    cells_->installEventFilter(this);
}

void FixedLinesView::followColumns()
{
    for (int c = 0; c < table_->horizontalHeader()->count(); ++c)
        setColumnWidth(c, table_->columnWidth(c));
    horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
}

QSize FixedLinesView::sizeHint() const
{
    return {QTableView::sizeHint().width(), 2 * verticalHeader()->defaultSectionSize() + 2 * frameWidth()};
}

bool FixedLinesView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the cells' own size is asked: they are resized also while the table goes.
    if (watched == cells_ && event->type() == QEvent::Resize) {
        right_ = std::max(0, cells_->parentWidget()->width() - 2 * tableFrame_ - static_cast<QResizeEvent *>(event)->size().width());
        updateGeometries();
    }
    return FrozenColumnTable::eventFilter(watched, event);
}

void FixedLinesView::updateGeometries()
{
    FrozenColumnTable::updateGeometries();
    if (!inUpdate_ && viewportMargins().right() != right_) {
        inUpdate_ = true;
        setViewportMargins(0, 0, right_, 0);
        inUpdate_ = false;
    }
}
