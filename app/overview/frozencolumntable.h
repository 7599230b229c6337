#pragma once
// A table whose first column stays in place while the others scroll sideways, in the manner of
// Qt's Frozen Column example: a second view, over the left edge of this one, shows the first
// column; it shares the model and the selection model, and scrolls up and down with this one.
// While the first column takes more than half of the width in view, the table scrolls whole.
// A cell too narrow for its text shows it cut with "…", the whole in its tooltip.

#include <QTableView>

class FrozenColumnTable : public QTableView {
    Q_OBJECT
public:
    // header: the table's own header, if not a plain one (it is taken before the frozen view
    // follows it).
    explicit FrozenColumnTable(QWidget *parent = nullptr, QHeaderView *header = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The view over the first column, and how much of the width in view it covers (0: none).
    QTableView *frozenView() const { return frozen_; }
    int frozenWidth() const;

protected:
    // A cell whose text is cut ("…") shows the whole in its tooltip, in both views.
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void placeFrozen();

    QTableView *frozen_;
};
