#pragma once
// Lines fixed under a tab's table, apart from its sort and its scrolling down, each figure under its
// column wherever the columns stand and however the table is scrolled sideways.

#include "app/overview/frozencolumntable.h"

#include <QStringList>
#include <QTableView>
#include <QWidget>

// The line "Várható" under the Kombinációk table: painted under the columns of a table whose first
// column stays in place (FrozenColumnTable), the first figure with it. The texts are also in its
// property "texts", for tests and tools.
class ExpectedRow : public QWidget {
public:
    ExpectedRow(FrozenColumnTable *table, QWidget *parent);

    void setTexts(QStringList texts);
    const QStringList &texts() const { return texts_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    FrozenColumnTable *table_;
    QStringList texts_;
};

// The lines Összesen and Várható under the Nyeremény table: a table of their own in the table's
// columns, which follows its column widths and its sideways scrolling, its first column in place
// as the table's is; it never takes the focus.
class FixedLinesView : public FrozenColumnTable {
public:
    FixedLinesView(QTableView *table, QWidget *parent);

    // Each column as wide as the table's.
    void followColumns();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // QTableView sets the margins for its headers (none here); the room at the right is put back.
    void updateGeometries() override;

private:
    QTableView *table_;
    QWidget *cells_;
    int tableFrame_;
    int right_ = 0;
    bool inUpdate_ = false;
};
