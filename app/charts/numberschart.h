#pragma once
// The Számok tab's picture, the sibling of TrackChart: what the table's Eltérés says, drawn. Each
// number 1 .. 80 has a bar of its deviation from chance's N / 4 in standard deviations,
// (4 drawn - N) / sqrt(3N), up or down from a zero line. The band from -2 to +2, where chance puts
// about 95 % of the numbers, is shaded, and a bar outside it has a colour of its own. The numbers
// given (a combination's) are in the highlight colour, with a mark under the bar. Hovering a bar
// tells its figures in words.

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class NumbersChart : public QWidget {
    Q_OBJECT
public:
    explicit NumbersChart(QWidget *parent = nullptr);

    // drawn[v - 1]: the draws that held v; counted: N.
    void setCounts(const std::array<std::uint32_t, 80> &drawn, std::size_t counted);
    // The numbers to show in the highlight colour.
    void setChosen(std::vector<int> numbers);
    const std::vector<int> &chosen() const { return chosen_; }

    QSize sizeHint() const override { return {420, 320}; }
    QSize minimumSizeHint() const override { return {260, 200}; }

    // Where things are drawn, for tests and tooltips: the bars with the row of marks under them,
    // the bars alone, the middle of bar v, the height of a deviation, and the colours.
    QRect barsRect() const;
    QRect plotRect() const;
    int barCentre(int number) const;
    int yOfDeviation(double sigma) const;
    QColor chosenColour() const { return palette().color(QPalette::Highlight); }
    QColor outsideColour() const;
    QColor insideColour() const { return palette().color(QPalette::Dark); }
    // The tooltip of bar v.
    QString barTip(int number) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    double deviationOf(int number) const;
    int labelWidth() const;

    std::array<std::uint32_t, 80> drawn_{};
    std::size_t counted_ = 0;
    int limit_ = 3; // the axis runs from -limit_ to +limit_ standard deviations
    std::vector<int> chosen_;
};
