#include "app/charts/trackchart.h"

#include "analysis/chance.h"
#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int margin = 8;

// A decade's label: 0,001 ... 1, 10, 100, ... 100000, then 1 M, 10 M, 100 M, 1 Mrd, ...
QString decadeText(int exponent)
{
    if (exponent >= 9)
        return QString::number(static_cast<qlonglong>(std::llround(std::pow(10.0, exponent - 9)))) + QStringLiteral(" Mrd");
    if (exponent >= 6)
        return QString::number(static_cast<qlonglong>(std::llround(std::pow(10.0, exponent - 6)))) + QStringLiteral(" M");
    if (exponent >= 0)
        return QString::number(static_cast<qlonglong>(std::llround(std::pow(10.0, exponent))));
    return QStringLiteral("0,") + QString(-exponent - 1, QLatin1Char('0')) + QLatin1Char('1');
}

} // namespace

TrackChart::TrackChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Chart"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TrackChart::setLevels(int gameSize, const std::array<std::uint32_t, 11> &counts, const std::array<double, 11> &expected,
                           const QString &title)
{
    gameSize_ = gameSize;
    counts_ = counts;
    expected_ = expected;
    title_ = title;
    series_.clear();
    index_.reset();
    update();
}

void TrackChart::setSeries(std::vector<std::uint8_t> series, std::shared_ptr<const keno::HistoryIndex> index)
{
    series_ = std::move(series);
    index_ = std::move(index);
    update();
}

void TrackChart::clear()
{
    gameSize_ = 0;
    series_.clear();
    index_.reset();
    title_.clear();
    update();
}

QColor TrackChart::fullHitColour() const { return palette().color(QPalette::Highlight); }
QColor TrackChart::nearHitColour() const { return palette().color(QPalette::Link).lighter(140); }

QString TrackChart::axisLabel(int exponent) { return decadeText(exponent); }

QRect TrackChart::legendSwatch(int which) const
{
    // On the caption's line, at its right end: [full] telitalálat  [near] K - 1 találat.
    const QFontMetrics fm = fontMetrics();
    const QRect strip = stripRect();
    const int side = std::max(6, fm.height() - 6);
    const int y = strip.top() - fm.height() - 4 + (fm.height() - side) / 2;
    const int nearText = fm.horizontalAdvance(qtconvert::text(keno::text::chartNearHit(std::max(0, gameSize_ - 1))));
    const int fullText = fm.horizontalAdvance(qtconvert::text(keno::text::chartFullHit));
    const int nearLeft = width() - margin - nearText - 4 - side;
    const int fullLeft = nearLeft - 12 - fullText - 4 - side;
    return QRect(which == 0 ? fullLeft : nearLeft, y, side, side);
}

QString TrackChart::columnTip(int x) const
{
    std::size_t first, last;
    columnDraws(x, first, last);
    if (!index_ || first >= last)
        return {};
    const auto begin = series_.begin() + static_cast<std::ptrdiff_t>(first);
    const int most = *std::max_element(begin, series_.begin() + static_cast<std::ptrdiff_t>(last));
    if (last - first == 1)
        return qtconvert::text(keno::text::chartDrawTip(index_->draw(first), most));
    return qtconvert::text(keno::text::chartDrawsTip(index_->draw(first), index_->draw(last - 1), most));
}

QRect TrackChart::barsRect() const
{
    const int line = fontMetrics().height();
    // Below the title and the caption, with room for the top decade's label, which is centred
    // on its line.
    const int top = margin + 2 * line + line / 2 + 2;
    const int bottom = top + std::max(60, (height() - top - 2 * margin) * 55 / 100 - 2 * line);
    // Room for the widest label of the axis, whatever its decades.
    int low = 0, high = 1;
    axisRange(low, high);
    int labels = fontMetrics().horizontalAdvance(QStringLiteral("0,0001"));
    for (int e = low; e <= high; ++e)
        labels = std::max(labels, fontMetrics().horizontalAdvance(decadeText(e)));
    const int left = margin + labels + 4;
    return QRect(QPoint(left, top), QPoint(width() - margin, bottom));
}

QRect TrackChart::stripRect() const
{
    const int line = fontMetrics().height();
    const QRect bars = barsRect();
    const int top = bars.bottom() + 2 * line + 6;
    const int bottom = height() - margin - line - 4;
    return QRect(QPoint(bars.left(), top), QPoint(bars.right(), std::max(top + 20, bottom)));
}

int TrackChart::stripColumn(std::size_t draw) const
{
    const QRect strip = stripRect();
    if (series_.empty())
        return strip.left();
    const std::size_t columns = static_cast<std::size_t>(strip.width());
    const std::size_t perColumn = (series_.size() + columns - 1) / columns;
    // Fewer draws than pixels: each draw is as wide as the strip allows; its middle column.
    if (perColumn == 1)
        return strip.left() + static_cast<int>((2 * draw + 1) * columns / (2 * series_.size()));
    return strip.left() + static_cast<int>(draw / perColumn);
}

void TrackChart::columnDraws(int x, std::size_t &first, std::size_t &last) const
{
    first = last = 0;
    const QRect strip = stripRect();
    if (series_.empty() || x < strip.left() || x > strip.right())
        return;
    const std::size_t columns = static_cast<std::size_t>(strip.width());
    const std::size_t perColumn = (series_.size() + columns - 1) / columns;
    const std::size_t c = static_cast<std::size_t>(x - strip.left());
    if (perColumn == 1) {
        first = c * series_.size() / columns;
        last = std::min(series_.size(), first + 1);
        return;
    }
    first = std::min(series_.size(), c * perColumn);
    last = std::min(series_.size(), first + perColumn);
}

void TrackChart::axisRange(int &low, int &high) const
{
    double smallest = 1e300, largest = 1;
    for (int m = 0; m <= gameSize_; ++m) {
        const auto mi = static_cast<std::size_t>(m);
        if (counts_[mi] > 0)
            smallest = std::min<double>(smallest, counts_[mi]);
        if (expected_[mi] > 0)
            smallest = std::min(smallest, expected_[mi]);
        largest = std::max({largest, static_cast<double>(counts_[mi]), expected_[mi]});
    }
    if (smallest > largest)
        smallest = 1;
    low = static_cast<int>(std::floor(std::log10(smallest)));
    if (std::pow(10.0, low) == smallest) // the decade below, so that the smallest stands above the axis
        --low;
    high = std::max(low + 1, static_cast<int>(std::ceil(std::log10(largest))));
}

double TrackChart::yOf(double value, const QRect &area, int low, int high) const
{
    if (value <= 0)
        return area.bottom();
    const double t = (std::log10(value) - low) / (high - low);
    return area.bottom() - std::clamp(t, 0.0, 1.0) * area.height();
}

void TrackChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QFontMetrics fm = fontMetrics();
    p.setPen(pal.color(QPalette::Text));
    if (gameSize_ == 0) {
        p.drawText(rect(), Qt::AlignCenter, qtconvert::text(keno::text::chartEmpty));
        return;
    }
    p.drawText(QRect(margin, margin, width() - 2 * margin, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(title_, Qt::ElideRight, width() - 2 * margin));
    p.drawText(QRect(margin, margin + fm.height(), width() - 2 * margin, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               qtconvert::text(keno::text::chartLevels));

    // Eloszlás
    const QRect bars = barsRect();
    int low = 0, high = 1;
    axisRange(low, high);
    p.setPen(pal.color(QPalette::Mid));
    for (int e = low; e <= high; ++e) {
        const int y = static_cast<int>(yOf(std::pow(10.0, e), bars, low, high));
        p.drawLine(bars.left(), y, bars.right(), y);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(margin, y - fm.height() / 2, bars.left() - margin - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   decadeText(e));
        p.setPen(pal.color(QPalette::Mid));
    }
    const int levels = gameSize_ + 1;
    const double slot = static_cast<double>(bars.width()) / levels;
    for (int m = 0; m < levels; ++m) {
        const auto mi = static_cast<std::size_t>(m);
        const int x0 = bars.left() + static_cast<int>(m * slot + slot * 0.15);
        const int x1 = bars.left() + static_cast<int>((m + 1) * slot - slot * 0.15);
        const int y = static_cast<int>(yOf(counts_[mi], bars, low, high));
        const QColor colour = m == gameSize_ ? fullHitColour() : m == gameSize_ - 1 ? nearHitColour() : pal.color(QPalette::Dark);
        p.fillRect(QRect(QPoint(x0, y), QPoint(x1, bars.bottom())), colour);
        // Chance's figure: a mark across the bar.
        const int ye = static_cast<int>(yOf(expected_[mi], bars, low, high));
        p.setPen(QPen(pal.color(QPalette::Text), 2));
        p.drawLine(x0 - 2, ye, x1 + 2, ye);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(x0 - 4, bars.bottom() + 2, x1 - x0 + 8, fm.height()), Qt::AlignCenter, QString::number(m));
    }

    // Életút
    const QRect strip = stripRect();
    p.setPen(pal.color(QPalette::Text));
    p.drawText(QRect(margin, strip.top() - fm.height() - 4, width() - 2 * margin, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               qtconvert::text(keno::text::chartTrack));
    // The legend of its colours, and the scale of its height: how many of the row's numbers.
    for (int which = 0; which < 2; ++which) {
        const QRect swatch = legendSwatch(which);
        p.fillRect(swatch, which == 0 ? fullHitColour() : nearHitColour());
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(swatch.right() + 5, strip.top() - fm.height() - 4, width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   qtconvert::text(which == 0 ? std::string(keno::text::chartFullHit) : keno::text::chartNearHit(gameSize_ - 1)));
    }
    const int scaleSteps = strip.height() >= 4 * fm.height() ? 2 : 1;
    for (int i = 0; i <= scaleSteps; ++i) {
        const int held = gameSize_ * i / scaleSteps;
        const int y = strip.bottom() - (strip.height() - 1) * i / scaleSteps;
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(strip.left() - 3, y, strip.left() - 1, y);
        p.setPen(pal.color(QPalette::Text));
        const int textY = std::clamp(y - fm.height() / 2, strip.top() - 2, strip.bottom() - fm.height() + 2);
        p.drawText(QRect(margin, textY, strip.left() - margin - 5, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(held));
    }
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(strip.adjusted(0, 0, -1, -1));
    if (series_.empty() || !index_)
        return;
    for (int x = strip.left(); x <= strip.right(); ++x) {
        std::size_t first, last;
        columnDraws(x, first, last);
        if (first >= last)
            continue;
        const std::uint8_t most = *std::max_element(series_.begin() + static_cast<std::ptrdiff_t>(first),
                                                    series_.begin() + static_cast<std::ptrdiff_t>(last));
        if (most == 0)
            continue;
        const int h = std::max(1, strip.height() * most / gameSize_);
        const QColor colour = most >= gameSize_ ? fullHitColour() : most == gameSize_ - 1 ? nearHitColour() : pal.color(QPalette::Mid);
        p.fillRect(QRect(x, strip.bottom() - h + 1, 1, h), colour);
    }
    p.setPen(pal.color(QPalette::Text));
    const QRect axis(strip.left(), strip.bottom() + 2, strip.width(), fm.height());
    p.drawText(axis, Qt::AlignLeft | Qt::AlignVCenter, QString::number(index_->draw(0)));
    p.drawText(axis, Qt::AlignRight | Qt::AlignVCenter, QString::number(index_->draw(series_.size() - 1)));
}

bool TrackChart::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const QPoint at = static_cast<QHelpEvent *>(event)->pos();
    QString tip;
    const QRect bars = barsRect();
    if (gameSize_ > 0 && bars.adjusted(0, 0, 0, fontMetrics().height()).contains(at)) {
        const int m = std::clamp(static_cast<int>((at.x() - bars.left()) * (gameSize_ + 1) / std::max(1, bars.width())), 0, gameSize_);
        const auto mi = static_cast<std::size_t>(m);
        tip = qtconvert::text(keno::text::chartLevelTip(m, counts_[mi], keno::chanceText(expected_[mi])));
    } else if (stripRect().contains(at)) {
        tip = columnTip(at.x());
    }
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, this);
    return true;
}
