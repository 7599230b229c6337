#pragma once
// The Számok tab's picture, the sibling of TrackChart: a bar for every number 1 .. 80, as high as
// the draws that held it, with a line at chance's N / 4 and a band of N / 4 +- 2 sqrt(3N / 16),
// where chance puts about 95 % of the numbers. The numbers of the row chosen in the main window's
// list are in the highlight colour. Hovering a bar shows its line of the table.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class NumbersChart : public QWidget {
    Q_OBJECT
public:
    explicit NumbersChart(QWidget *parent = nullptr);

    // drawn[v - 1]: the draws that held v; counted: N. lineText(v) gives the tooltip of bar v.
    void setCounts(const std::array<std::uint32_t, 80> &drawn, std::size_t counted, std::function<QString(int)> lineText);
    // The numbers to show in the highlight colour.
    void setChosen(std::vector<int> numbers);
    const std::vector<int> &chosen() const { return chosen_; }

    QSize sizeHint() const override { return {420, 320}; }
    QSize minimumSizeHint() const override { return {260, 200}; }

    // Where bar v stands, for tests and tooltips.
    QRect barsRect() const;
    int barCentre(int number) const;
    QColor chosenColour() const { return palette().color(QPalette::Highlight); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    double yOf(double value, const QRect &area) const;

    std::array<std::uint32_t, 80> drawn_{};
    std::size_t counted_ = 0;
    double top_ = 1;
    std::function<QString(int)> lineText_;
    std::vector<int> chosen_;
};
