#include "app/charts/numberschart.h"

#include "analysis/numberstable.h"
#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int margin = 8;
constexpr int markHeight = 4; // the row of marks under the bars of the chosen numbers

// An axis label: "+2", "0", "−2".
QString sigmaText(int s)
{
    if (s > 0)
        return QStringLiteral("+%1").arg(s);
    if (s < 0)
        return QStringLiteral("\u2212%1").arg(-s);
    return QStringLiteral("0");
}

} // namespace

NumbersChart::NumbersChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SzamokChart"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void NumbersChart::setCounts(const std::array<std::uint32_t, 80> &drawn, std::size_t counted)
{
    drawn_ = drawn;
    counted_ = counted;
    // The band and a little more always show; a number far out widens the axis to reach it.
    double largest = 0;
    for (int v = 1; v <= 80; ++v)
        largest = std::max(largest, std::abs(deviationOf(v)));
    limit_ = std::max(3, static_cast<int>(std::ceil(std::min(largest, 1e6) + 0.25)));
    update();
}

void NumbersChart::setChosen(std::vector<int> numbers)
{
    chosen_ = std::move(numbers);
    update();
}

QColor NumbersChart::outsideColour() const { return QColor(196, 48, 32); }

double NumbersChart::deviationOf(int number) const
{
    return counted_ > 0 ? keno::deviation(drawn_[static_cast<std::size_t>(number - 1)], counted_) : 0.0;
}

int NumbersChart::labelWidth() const
{
    return std::max(fontMetrics().horizontalAdvance(sigmaText(limit_)), fontMetrics().horizontalAdvance(sigmaText(-limit_)));
}

QRect NumbersChart::barsRect() const
{
    const int line = fontMetrics().height();
    const int left = margin + labelWidth() + 6;
    const int top = margin + line + line / 2 + 2; // below the caption, with room for the top label
    return QRect(QPoint(left, top), QPoint(width() - margin, height() - margin - line - 2));
}

QRect NumbersChart::plotRect() const { return barsRect().adjusted(0, 0, 0, -(markHeight + 2)); }

int NumbersChart::barCentre(int number) const
{
    const QRect bars = barsRect();
    return bars.left() + static_cast<int>((number - 0.5) * bars.width() / 80.0);
}

int NumbersChart::yOfDeviation(double sigma) const
{
    const QRect plot = plotRect();
    const double t = (std::clamp(sigma, -static_cast<double>(limit_), static_cast<double>(limit_)) + limit_) / (2.0 * limit_);
    return static_cast<int>(std::lround(plot.bottom() - t * (plot.height() - 1)));
}

QString NumbersChart::barTip(int number) const
{
    if (number < 1 || number > 80 || counted_ == 0)
        return {};
    const std::uint32_t drawn = drawn_[static_cast<std::size_t>(number - 1)];
    return qtconvert::text(keno::text::numbersBarTip(number, drawn, keno::numbersExpectedText(counted_),
                                                     keno::deviationText(drawn, counted_)));
}

void NumbersChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QFontMetrics fm = fontMetrics();
    const QRect bars = barsRect();
    const QRect plot = plotRect();
    p.setPen(pal.color(QPalette::Text));
    p.drawText(QRect(margin, margin, width() - 2 * margin, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(qtconvert::text(keno::text::numbersChartCaption), Qt::ElideRight, width() - 2 * margin));

    // Chance's band, from -2 to +2.
    QColor band = pal.color(QPalette::Link);
    band.setAlpha(50);
    p.fillRect(QRect(QPoint(plot.left(), yOfDeviation(2)), QPoint(plot.right(), yOfDeviation(-2))), band);

    // The axis: a label every 1, 2, 5, 10, 20, ... deviations, as close as they have room for.
    int step = 1;
    for (int k = 0; static_cast<double>(step) * plot.height() / (2 * limit_) < fm.height() && step < limit_; ++k)
        step = (k % 3 == 1 ? 5 : 2) * step / (k % 3 == 1 ? 2 : 1);
    for (int s = -limit_ / step * step; s <= limit_; s += step) {
        const int y = yOfDeviation(s);
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(plot.left() - 3, y, plot.left(), y);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(margin, y - fm.height() / 2, bars.left() - margin - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   sigmaText(s));
    }

    const double slot = bars.width() / 80.0;
    const int zero = yOfDeviation(0);
    for (int v = 1; v <= 80; ++v) {
        const int x0 = bars.left() + static_cast<int>((v - 1) * slot + slot * 0.15);
        const int x1 = std::max(x0, bars.left() + static_cast<int>(v * slot - slot * 0.15) - 1);
        const bool chosen = std::find(chosen_.begin(), chosen_.end(), v) != chosen_.end();
        if (counted_ > 0) {
            const double d = deviationOf(v);
            int y = yOfDeviation(d);
            // Even a count right on chance's figure shows as a sliver.
            if (y == zero)
                y = d < 0 ? zero + 1 : zero - 1;
            const QColor colour = chosen ? chosenColour() : std::abs(d) > 2 ? outsideColour() : insideColour();
            p.fillRect(QRect(QPoint(x0, std::min(y, zero)), QPoint(x1, std::max(y, zero))), colour);
        }
        if (chosen)
            p.fillRect(QRect(QPoint(x0, bars.bottom() - markHeight + 1), QPoint(x1, bars.bottom())), chosenColour());
        if (v % 10 == 0 || v == 1) {
            p.setPen(pal.color(QPalette::Text));
            p.drawText(QRect(x0 - 12, bars.bottom() + 2, x1 - x0 + 24, fm.height()), Qt::AlignCenter, QString::number(v));
        }
    }
    p.setPen(pal.color(QPalette::Text));
    p.drawLine(plot.left(), zero, plot.right(), zero);
}

bool NumbersChart::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QRect bars = barsRect();
    QString tip;
    if (bars.contains(help->pos()))
        tip = barTip(std::clamp(1 + static_cast<int>((help->pos().x() - bars.left()) * 80 / std::max(1, bars.width())), 1, 80));
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}
