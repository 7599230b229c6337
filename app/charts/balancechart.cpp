#include "app/charts/balancechart.h"

#include "analysis/payout.h"
#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int margin = 6;

QString amount(double value) { return qtconvert::text(keno::amountText(static_cast<keno::Money>(std::llround(value)))); }

} // namespace

BalanceChart::BalanceChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BalanceChart"));
    setMouseTracking(true);
}

void BalanceChart::setBalance(const std::vector<std::uint64_t> &winUnits, std::int64_t stake, std::int64_t cost,
                              double expectedWin, const QString &title, std::shared_ptr<const keno::HistoryIndex> index)
{
    // Summed exactly; only the figure after each draw becomes a double, for drawing.
    balance_.resize(winUnits.size());
    keno::Money sum = 0;
    for (std::size_t i = 0; i < winUnits.size(); ++i) {
        sum += keno::Money(winUnits[i]) * stake - cost;
        balance_[i] = static_cast<double>(sum);
    }
    slope_ = expectedWin - static_cast<double>(cost);
    title_ = title;
    index_ = std::move(index);
    range(low_, high_);
    update();
}

void BalanceChart::clear()
{
    balance_.clear();
    slope_ = 0;
    low_ = high_ = 0;
    title_.clear();
    index_.reset();
    update();
}

QSize BalanceChart::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    // Room for the title, an amount label beside the plot, and the draw numbers under it.
    return {fm.horizontalAdvance(QLatin1Char('0')) * 52, fm.height() * 18};
}

QSize BalanceChart::minimumSizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(QLatin1Char('0')) * 28, fm.height() * 9};
}

QColor BalanceChart::lineColour() const { return palette().color(QPalette::Highlight); }
QColor BalanceChart::chanceColour() const { return palette().color(QPalette::Text); }

QRect BalanceChart::plotRect() const
{
    const QFontMetrics fm = fontMetrics();
    // Room for the amounts beside the plot, as wide as the widest of them, at least nine digits.
    int labels = fm.horizontalAdvance(QStringLiteral("-000\u2009000\u2009000"));
    if (!balance_.empty())
        labels = std::max({labels, fm.horizontalAdvance(amount(low_)), fm.horizontalAdvance(amount(high_))});
    const int left = margin + labels + 6;
    const int top = margin + 2 * fm.height() + 4;
    const int bottom = height() - margin - fm.height() - 2;
    return QRect(QPoint(left, top), QPoint(std::max(left + 1, width() - margin - 1), std::max(top + 1, bottom)));
}

int BalanceChart::columnOf(std::size_t draw) const
{
    const QRect plot = plotRect();
    if (balance_.empty())
        return plot.left();
    return plot.left() + static_cast<int>(static_cast<double>(draw) * plot.width() / static_cast<double>(balance_.size()));
}

bool BalanceChart::drawsOfColumn(int x, std::size_t &first, std::size_t &last) const
{
    const QRect plot = plotRect();
    if (balance_.empty() || x < plot.left() || x > plot.right())
        return false;
    const double n = static_cast<double>(balance_.size());
    const auto at = [&](int column) {
        return std::min(balance_.size(), static_cast<std::size_t>(std::ceil((column - plot.left()) * n / plot.width())));
    };
    first = at(x);
    last = at(x + 1);
    return first < last;
}

void BalanceChart::range(double &low, double &high) const
{
    low = std::min(0.0, expectedAfter(balance_.empty() ? 0 : balance_.size() - 1));
    high = std::max(0.0, low);
    high = std::max(high, expectedAfter(balance_.empty() ? 0 : balance_.size() - 1));
    for (double b : balance_) {
        low = std::min(low, b);
        high = std::max(high, b);
    }
    if (high - low < 1)
        high = low + 1;
}

double BalanceChart::yOf(double value, const QRect &plot, double low, double high) const
{
    return plot.bottom() - (value - low) / (high - low) * plot.height();
}

long long BalanceChart::drawNumber(std::size_t draw) const
{
    return index_ && draw < index_->counted ? index_->draw(draw) : static_cast<long long>(draw) + 1;
}

void BalanceChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QFontMetrics fm = fontMetrics();
    p.setPen(pal.color(QPalette::Text));
    if (balance_.empty()) {
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                   title_.isEmpty() ? qtconvert::text(keno::text::chartEmpty) : title_);
        return;
    }
    p.drawText(QRect(margin, margin, width() - 2 * margin, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(title_, Qt::ElideRight, width() - 2 * margin));
    p.drawText(QRect(margin, margin + fm.height(), width() - 2 * margin, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               qtconvert::text(keno::text::balanceChartTitle));

    const QRect plot = plotRect();
    const double low = low_, high = high_;
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(plot.adjusted(0, 0, -1, -1));
    const int zero = static_cast<int>(yOf(0, plot, low, high));
    p.drawLine(plot.left(), zero, plot.right(), zero);
    p.setPen(pal.color(QPalette::Text));
    const int labelWidth = plot.left() - margin - 4;
    p.drawText(QRect(margin, plot.top(), labelWidth, fm.height()), Qt::AlignRight | Qt::AlignTop, amount(high));
    p.drawText(QRect(margin, plot.bottom() - fm.height(), labelWidth, fm.height()), Qt::AlignRight | Qt::AlignBottom,
               amount(low));
    if (zero - plot.top() > fm.height() && plot.bottom() - zero > fm.height())
        p.drawText(QRect(margin, zero - fm.height() / 2, labelWidth, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("0"));

    // Chance's line, from nothing before the first draw to its figure after the last.
    p.setPen(QPen(chanceColour(), 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), yOf(0, plot, low, high)),
               QPointF(plot.right(), yOf(expectedAfter(balance_.size() - 1), plot, low, high)));

    // The balance: a pixel column a draw or a group of draws, from its lowest to its highest figure.
    p.setPen(QPen(lineColour(), 1));
    QPointF previous(plot.left(), yOf(0, plot, low, high));
    if (balance_.size() < static_cast<std::size_t>(plot.width())) {
        // Fewer draws than pixels: a point after each draw, joined.
        for (std::size_t d = 0; d < balance_.size(); ++d) {
            const QPointF next(plot.left() + static_cast<double>(d + 1) * plot.width() / static_cast<double>(balance_.size()),
                               yOf(balance_[d], plot, low, high));
            p.drawLine(previous, next);
            previous = next;
        }
    }
    const bool dense = balance_.size() >= static_cast<std::size_t>(plot.width());
    for (int x = plot.left(); dense && x <= plot.right(); ++x) {
        std::size_t first, last;
        if (!drawsOfColumn(x, first, last))
            continue;
        const auto [lo, hi] = std::minmax_element(balance_.begin() + static_cast<std::ptrdiff_t>(first),
                                                  balance_.begin() + static_cast<std::ptrdiff_t>(last));
        const QPointF top(x, yOf(*hi, plot, low, high)), bottom(x, yOf(*lo, plot, low, high));
        p.drawLine(previous, QPointF(x, yOf(balance_[first], plot, low, high)));
        p.drawLine(top, bottom);
        previous = QPointF(x, yOf(balance_[last - 1], plot, low, high));
    }

    p.setPen(pal.color(QPalette::Text));
    const QRect axis(plot.left(), plot.bottom() + 2, plot.width(), fm.height());
    p.drawText(axis, Qt::AlignLeft | Qt::AlignVCenter, QString::number(drawNumber(0)));
    p.drawText(axis, Qt::AlignRight | Qt::AlignVCenter, QString::number(drawNumber(balance_.size() - 1)));
}

bool BalanceChart::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QRect plot = plotRect();
    if (balance_.empty() || !plot.contains(help->pos())) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The draw drawn at that column, or the last one left of it where draws are wider than a pixel.
    const std::size_t draw = std::min(balance_.size() - 1, static_cast<std::size_t>((help->pos().x() - plot.left())
                                                                                    * static_cast<double>(balance_.size())
                                                                                    / plot.width()));
    QToolTip::showText(help->globalPos(),
                       qtconvert::text(keno::text::balanceTip(drawNumber(draw), keno::amountText(static_cast<keno::Money>(
                                                                                    std::llround(balance_[draw]))),
                                                              keno::amountText(static_cast<keno::Money>(
                                                                  std::llround(expectedAfter(draw)))))),
                       this);
    return true;
}
