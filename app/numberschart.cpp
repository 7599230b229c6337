#include "numberschart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
constexpr int margin = 8;
}

NumbersChart::NumbersChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SzamokChart"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void NumbersChart::setCounts(const std::array<std::uint32_t, 80> &drawn, std::size_t counted, std::function<QString(int)> lineText)
{
    drawn_ = drawn;
    counted_ = counted;
    lineText_ = std::move(lineText);
    const double band = counted / 4.0 + 2 * std::sqrt(3.0 * counted / 16.0);
    top_ = std::max({1.0, band, static_cast<double>(*std::max_element(drawn_.begin(), drawn_.end()))}) * 1.05;
    update();
}

void NumbersChart::setChosen(std::vector<int> numbers)
{
    chosen_ = std::move(numbers);
    update();
}

QRect NumbersChart::barsRect() const
{
    const int left = margin + fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 4;
    const int top = margin + fontMetrics().height();
    return QRect(QPoint(left, top), QPoint(width() - margin, height() - margin - fontMetrics().height() - 2));
}

int NumbersChart::barCentre(int number) const
{
    const QRect bars = barsRect();
    return bars.left() + static_cast<int>((number - 0.5) * bars.width() / 80.0);
}

double NumbersChart::yOf(double value, const QRect &area) const
{
    return area.bottom() - std::clamp(value / top_, 0.0, 1.0) * area.height();
}

void NumbersChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QRect bars = barsRect();
    if (counted_ > 0) {
        // Chance's band and line.
        const double mean = counted_ / 4.0, spread = 2 * std::sqrt(3.0 * counted_ / 16.0);
        const int yHigh = static_cast<int>(yOf(mean + spread, bars)), yLow = static_cast<int>(yOf(mean - spread, bars));
        QColor band = pal.color(QPalette::Link);
        band.setAlpha(50);
        p.fillRect(QRect(QPoint(bars.left(), yHigh), QPoint(bars.right(), yLow)), band);
    }
    const double slot = bars.width() / 80.0;
    for (int v = 1; v <= 80; ++v) {
        const int x0 = bars.left() + static_cast<int>((v - 1) * slot + slot * 0.15);
        const int x1 = std::max(x0, bars.left() + static_cast<int>(v * slot - slot * 0.15) - 1);
        const int y = static_cast<int>(yOf(drawn_[static_cast<std::size_t>(v - 1)], bars));
        const bool chosen = std::find(chosen_.begin(), chosen_.end(), v) != chosen_.end();
        p.fillRect(QRect(QPoint(x0, y), QPoint(x1, bars.bottom())), chosen ? chosenColour() : pal.color(QPalette::Dark));
        if (v % 10 == 0 || v == 1) {
            p.setPen(pal.color(QPalette::Text));
            p.drawText(QRect(x0 - 12, bars.bottom() + 2, x1 - x0 + 24, fontMetrics().height()), Qt::AlignCenter, QString::number(v));
        }
    }
    p.setPen(pal.color(QPalette::Text));
    if (counted_ > 0) {
        const int y = static_cast<int>(yOf(counted_ / 4.0, bars));
        p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DashLine));
        p.drawLine(bars.left(), y, bars.right(), y);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(margin, y - fontMetrics().height() / 2, bars.left() - margin - 4, fontMetrics().height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(std::llround(counted_ / 4.0)));
    }
    p.drawText(QRect(margin, bars.top() - 2, bars.left() - margin - 4, fontMetrics().height()), Qt::AlignRight | Qt::AlignTop,
               QString::number(std::llround(top_)));
    p.drawLine(bars.bottomLeft(), bars.bottomRight());
}

bool NumbersChart::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QRect bars = barsRect();
    if (lineText_ && bars.contains(help->pos())) {
        const int v = std::clamp(1 + static_cast<int>((help->pos().x() - bars.left()) * 80 / std::max(1, bars.width())), 1, 80);
        QToolTip::showText(help->globalPos(), lineText_(v), this);
    } else {
        QToolTip::hideText();
    }
    return true;
}
