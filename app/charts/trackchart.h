#pragma once
// The picture of one line of the overview: "Eloszlás", a bar for every level m = 0 .. K (the draws
// that held exactly m of the row's numbers) on a logarithmic axis with chance's figure marked over
// each bar, and "Életút", a strip across the history in file order, a column of pixels per draw or
// per group of draws, as high as the most of the row's numbers one of them held; full hits and
// hits of K - 1 in colours of their own, named in a legend, with a scale of its height. Hovering a
// bar or the strip tells its figures; a pixel column that holds many draws names their range.

#include "analysis/historyindex.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TrackChart : public QWidget {
    Q_OBJECT
public:
    explicit TrackChart(QWidget *parent = nullptr);

    // The levels of a line: counts[m] draws held exactly m numbers (full hits at m = K), against
    // chance's expected[m]; title is the row. The strip is empty until setSeries.
    void setLevels(int gameSize, const std::array<std::uint32_t, 11> &counts, const std::array<double, 11> &expected,
                   const QString &title);
    // The draw-by-draw counts of the same line, with the index that numbers its draws.
    void setSeries(std::vector<std::uint8_t> series, std::shared_ptr<const keno::HistoryIndex> index);
    void clear();

    QSize sizeHint() const override { return {380, 360}; }
    QSize minimumSizeHint() const override { return {240, 220}; }

    // Where things are drawn, for tests and tooltips: the strip, the pixel column of a draw, and
    // the colours of a full hit and of K - 1.
    QRect stripRect() const;
    QRect barsRect() const; // the bars of Eloszlás
    int stripColumn(std::size_t draw) const;
    QColor fullHitColour() const;
    QColor nearHitColour() const;
    bool hasSeries() const { return !series_.empty(); }
    // The strip's legend: the coloured square of a full hit (0) and of K - 1 (1).
    QRect legendSwatch(int which) const;
    // The tooltip of pixel column x of the strip: its draw, or the range of draws it holds.
    QString columnTip(int x) const;
    // The label of the decade 10^exponent on the axis of the bars.
    static QString axisLabel(int exponent);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The axis of the bars: decades from 10^low to 10^high.
    void axisRange(int &low, int &high) const;
    double yOf(double value, const QRect &area, int low, int high) const;
    // The draws of pixel column x of the strip: [first, last).
    void columnDraws(int x, std::size_t &first, std::size_t &last) const;

    int gameSize_ = 0;
    std::array<std::uint32_t, 11> counts_{};
    std::array<double, 11> expected_{};
    QString title_;
    std::vector<std::uint8_t> series_;
    std::shared_ptr<const keno::HistoryIndex> index_;
};
