#pragma once
// The Nyeremény tab's picture: a balance over the counted draws in file order (what was won so far
// less what was staked so far) as a line, and beside it chance's straight line, whose slope is the
// average win of a draw less its stake. For a row, or for the whole list played together. Hovering
// the picture tells the balance after the draw under the pointer and chance's figure there.

#include "analysis/historyindex.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class BalanceChart : public QWidget {
    Q_OBJECT
public:
    explicit BalanceChart(QWidget *parent = nullptr);

    // winUnits[i]: what counted draw i paid, in units of `stake` forints (a row's M(K, h), or the
    // list's sum of them); cost: what a draw costs (the stake, times the rows for the list);
    // expectedWin: chance's average win of a draw in forints, for the same rows. index numbers the
    // draws (none: they are counted from 1).
    void setBalance(const std::vector<std::uint64_t> &winUnits, std::int64_t stake, std::int64_t cost, double expectedWin,
                    const QString &title, std::shared_ptr<const keno::HistoryIndex> index = nullptr);
    void clear();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For tests and tooltips: where the line is drawn, the pixel column of a draw, the draws of a
    // column (none where draws are wider than a pixel), the balance after a draw and chance's there.
    QRect plotRect() const;
    int columnOf(std::size_t draw) const;
    bool drawsOfColumn(int x, std::size_t &first, std::size_t &last) const;
    double balanceAfter(std::size_t draw) const { return balance_[draw]; }
    double expectedAfter(std::size_t draw) const { return slope_ * static_cast<double>(draw + 1); }
    std::size_t draws() const { return balance_.size(); }
    QColor lineColour() const;
    QColor chanceColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The amounts at the top and the bottom of the plot.
    void range(double &low, double &high) const;
    double yOf(double value, const QRect &plot, double low, double high) const;
    long long drawNumber(std::size_t draw) const;

    std::vector<double> balance_; // after each draw
    double slope_ = 0;            // chance's balance grows by this much a draw
    double low_ = 0, high_ = 0;   // the amounts at the bottom and the top of the plot
    QString title_;
    std::shared_ptr<const keno::HistoryIndex> index_;
};
