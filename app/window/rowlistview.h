#pragma once
// A list box for many rows of one height. It lays out only the rows in sight, so showing a list of
// a million rows costs what showing twenty does; selection, keys, tooltip and look are those of a
// plain list view with uniform item sizes.

#include <QAbstractItemView>

class RowListView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit RowListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

signals:
    // A key with a character was pressed in the list: its code.
    void characterTyped(int code);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int rows() const;
    int firstRow() const;    // the row at the top of the viewport
    int rowsInSight() const; // rows wholly in sight
    QSize itemSize() const;  // of every row: the first row's, as a list of uniform items has it

    mutable QSize itemSize_; // cached; empty when it must be measured again
    bool settling_ = false;
    QPersistentModelIndex hover_; // the row under the mouse, drawn as the style draws hover
};
