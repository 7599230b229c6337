// The overview's pictures on their own: the Számok chart of deviations, and the Életút strip's
// legend, scale and tooltips, and axis labels that fit whatever their figures. Pixels are read
// at the places the charts name.

#include "records.h"

#include "analysis/chance.h"
#include "analysis/historyindex.h"
#include "analysis/payout.h"
#include "app/charts/balancechart.h"
#include "app/charts/numberschart.h"
#include "app/charts/trackchart.h"
#include "app/qtconvert.h"

#include <QFontDatabase>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <memory>

namespace {

const QList<int> first20 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// An index of draws numbered from firstDraw on.
std::shared_ptr<const keno::HistoryIndex> indexOf(int draws, int firstDraw)
{
    QByteArray text;
    for (int d = 0; d < draws; ++d)
        text += record((firstDraw + d - 1) % 9999 + 1, first20);
    return std::make_shared<const keno::HistoryIndex>(keno::indexHistory(std::string_view(text.constData(), text.size()), 0));
}

// The tooltip the chart shows for a hover at a point.
QString tooltipAt(QWidget &chart, QPoint at)
{
    // A tooltip hidden goes after a moment: only the one this hover shows counts.
    QToolTip::hideText();
    QElapsedTimer waited;
    waited.start();
    while (QToolTip::isVisible() && waited.elapsed() < 3000)
        QTest::qWait(10);
    QHelpEvent help(QEvent::ToolTip, at, chart.mapToGlobal(at));
    QApplication::sendEvent(&chart, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Colours as a picture holds them.
QRgb rgb(QColor colour) { return colour.rgb(); }

// Whether any pixel of the region differs from the background.
bool inked(const QImage &image, const QRect &region, QColor background)
{
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixel(x, y) != background.rgb())
                return true;
    return false;
}

} // namespace

class Charts : public QObject {
    Q_OBJECT
private slots:
    void deviationBars();
    void numbersTooltip();
    void stripLegendAndScale();
    void stripTooltips();
    void axisLabelsFit_data();
    void axisLabelsFit();
    void balanceLabelsFit_data();
    void balanceLabelsFit();
};

// Each bar stands up or down from the zero line as far as its deviation; the band from -2 to +2
// is shaded; a bar outside it has its own colour; a chosen number is in the highlight colour,
// marked under its bar.
void Charts::deviationBars()
{
    NumbersChart chart;
    chart.resize(560, 360);
    const std::size_t N = 9999;
    const double sd = std::sqrt(3.0 * N);
    const auto drawnFor = [&](double sigma) { return static_cast<std::uint32_t>(std::lround((N + sigma * sd) / 4)); };
    std::array<std::uint32_t, 80> drawn{};
    drawn.fill(2500); // about chance's 2499.75
    drawn[4] = drawnFor(3.0);  // 5: far above
    drawn[5] = drawnFor(-2.5); // 6: far below
    drawn[6] = drawnFor(1.0);  // 7: inside the band, above
    drawn[7] = drawnFor(-1.0); // 8: inside, below
    chart.setCounts(drawn, N);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QImage image = chart.grab().toImage();
    const auto at = [&](int number, double sigma) { return image.pixel(chart.barCentre(number), chart.yOfDeviation(sigma)); };

    QCOMPARE(at(5, 2.8), rgb(chart.outsideColour()));
    QCOMPARE(at(5, 1.0), rgb(chart.outsideColour()));
    QVERIFY(at(5, -0.5) != rgb(chart.outsideColour()));
    QVERIFY(at(5, 3.2) != rgb(chart.outsideColour()));
    QCOMPARE(at(6, -2.3), rgb(chart.outsideColour()));
    QVERIFY(at(6, 0.5) != rgb(chart.outsideColour()));
    QCOMPARE(at(7, 0.8), rgb(chart.insideColour()));
    QVERIFY(at(7, 1.3) != rgb(chart.insideColour()));
    QVERIFY(at(7, -0.5) != rgb(chart.insideColour()));
    QCOMPARE(at(8, -0.8), rgb(chart.insideColour()));
    QVERIFY(at(8, 0.5) != rgb(chart.insideColour()));

    // The band: between two bars, shaded from -2 to +2 and plain outside it.
    const QRgb base = chart.palette().color(QPalette::Base).rgb();
    const int gap = chart.barsRect().left() + chart.barsRect().width() * 40 / 80; // between 40 and 41
    QVERIFY(image.pixel(gap, chart.yOfDeviation(1.5)) != base);
    QVERIFY(image.pixel(gap, chart.yOfDeviation(-1.5)) != base);
    QCOMPARE(image.pixel(gap, chart.yOfDeviation(2.5)), base);
    QCOMPARE(image.pixel(gap, chart.yOfDeviation(-2.5)), base);

    // The chosen numbers, outside the band or not.
    chart.setChosen({5, 8});
    image = chart.grab().toImage();
    QCOMPARE(at(5, 2.8), rgb(chart.chosenColour()));
    QCOMPARE(at(8, -0.8), rgb(chart.chosenColour()));
    QCOMPARE(at(6, -2.3), rgb(chart.outsideColour()));
    for (int v : {5, 8})
        QCOMPARE(image.pixel(chart.barCentre(v), chart.barsRect().bottom() - 1), rgb(chart.chosenColour()));
    QVERIFY(image.pixel(chart.barCentre(6), chart.barsRect().bottom() - 1) != rgb(chart.chosenColour()));

    // A number drawn in every draw of a long history: its bar reaches that far, and the others
    // keep their place about the zero line.
    drawn.fill(250000);
    drawn[0] = 1000000;
    chart.setCounts(drawn, 1000000);
    image = chart.grab().toImage();
    QCOMPARE(at(1, 1000.0), rgb(chart.outsideColour()));
    QVERIFY(std::abs(chart.yOfDeviation(0) - (chart.plotRect().top() + chart.plotRect().bottom()) / 2) <= 1);
}

// The tooltip says the table's figures in words.
void Charts::numbersTooltip()
{
    NumbersChart chart;
    chart.resize(560, 360);
    std::array<std::uint32_t, 80> drawn{};
    drawn.fill(2500);
    drawn[36] = 2436;
    drawn[0] = 2600;
    drawn[1] = 2499;
    chart.setCounts(drawn, 9999);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QCOMPARE(chart.barTip(37), QString("37: húzva 2436, várható 2499,8, eltérés −1,5 σ"));
    QCOMPARE(chart.barTip(1), QString("1: húzva 2600, várható 2499,8, eltérés 2,3 σ"));
    QCOMPARE(chart.barTip(2), QString("2: húzva 2499, várható 2499,8, eltérés 0,0 σ"));
    QCOMPARE(tooltipAt(chart, QPoint(chart.barCentre(37), chart.yOfDeviation(-1))), chart.barTip(37));
    // Nothing counted: no bars to tell of.
    chart.setCounts({}, 0);
    QCOMPARE(chart.barTip(37), QString());
    QCOMPARE(tooltipAt(chart, QPoint(chart.barCentre(37), chart.yOfDeviation(0))), QString());
}

// The strip names its colours in a legend beside its caption, and has a scale of its height.
void Charts::stripLegendAndScale()
{
    TrackChart chart;
    chart.resize(420, 380);
    std::array<std::uint32_t, 11> counts{};
    std::array<double, 11> expected{};
    for (int m = 0; m <= 8; ++m) {
        counts[static_cast<std::size_t>(m)] = 10 + m;
        expected[static_cast<std::size_t>(m)] = keno::expectedDraws(8, m, 300);
    }
    chart.setLevels(8, counts, expected, "01 02 03 04 05 06 07 08");
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QImage image = chart.grab().toImage();
    const QRect full = chart.legendSwatch(0), near = chart.legendSwatch(1);
    QCOMPARE(image.pixel(full.center()), rgb(chart.fullHitColour()));
    QCOMPARE(image.pixel(near.center()), rgb(chart.nearHitColour()));
    QVERIFY(full.right() < near.left());
    QVERIFY(near.right() < chart.width());
    QVERIFY(full.bottom() < chart.stripRect().top());
    // The scale: labels left of the strip at its top and at its bottom.
    const QColor base = chart.palette().color(QPalette::Base);
    const QRect strip = chart.stripRect();
    const int line = chart.fontMetrics().height();
    QVERIFY(inked(image, QRect(QPoint(0, strip.top()), QPoint(strip.left() - 4, strip.top() + line / 2)), base));
    QVERIFY(inked(image, QRect(QPoint(0, strip.bottom() - line / 2), QPoint(strip.left() - 4, strip.bottom())), base));
}

// A pixel column holding many draws names their range and the most numbers one of them held; one
// holding a single draw names that draw.
void Charts::stripTooltips()
{
    TrackChart chart;
    chart.resize(420, 380);
    std::array<std::uint32_t, 11> counts{};
    std::array<double, 11> expected{};
    chart.setLevels(8, counts, expected, "row");
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QRect strip = chart.stripRect();

    const int draws = 10000;
    std::vector<std::uint8_t> series(draws);
    for (int d = 0; d < draws; ++d)
        series[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(d % 3);
    const std::size_t marked = 3923;
    series[marked] = 6;
    chart.setSeries(series, indexOf(draws, 1));
    const std::size_t perColumn = (draws + strip.width() - 1) / strip.width();
    QVERIFY(perColumn > 1);
    const int x = chart.stripColumn(marked);
    const std::size_t first = marked / perColumn * perColumn, last = first + perColumn - 1;
    const QString want = QString("%1–%2. húzás: legfeljebb 6 szám").arg(first + 1).arg(last + 1);
    QCOMPARE(chart.columnTip(x), want);
    QCOMPARE(tooltipAt(chart, QPoint(x, strip.center().y())), want);
    QCOMPARE(chart.columnTip(strip.left()), QString("1–%1. húzás: legfeljebb 2 szám").arg(perColumn));

    // Fewer draws than pixels: a column is a draw, numbered as the history numbers it.
    chart.setSeries({0, 3, 1, 8, 2}, indexOf(5, 3900));
    QCOMPARE(chart.columnTip(chart.stripColumn(1)), QString("3901. húzás: 3 szám"));
    QCOMPARE(tooltipAt(chart, QPoint(chart.stripColumn(3), strip.center().y())), QString("3903. húzás: 8 szám"));
    QCOMPARE(chart.columnTip(strip.right() + 5), QString());
}

void Charts::axisLabelsFit_data()
{
    QTest::addColumn<int>("gameSize");
    QTest::addColumn<std::size_t>("draws");
    QTest::addColumn<std::uint32_t>("levelZero");
    QTest::addColumn<QStringList>("labels"); // the decades of the axis
    QTest::newRow("a million draws") << 8 << std::size_t(1000000) << std::uint32_t(1000000)
                                     << QStringList{"1", "10", "100", "1000", "10000", "100000", "1 M"};
    QTest::newRow("four thousand million") << 8 << std::size_t(4000000000u) << std::uint32_t(4000000000u)
                                           << QStringList{"10000", "100000", "1 M", "10 M", "100 M", "1 Mrd", "10 Mrd"};
    QTest::newRow("one draw, ten numbers") << 10 << std::size_t(1) << std::uint32_t(1)
                                           << QStringList{"0,0000001", "0,000001", "0,00001", "0,0001", "0,001", "0,01", "0,1", "1"};
}

// The axis labels of the levels are drawn whole beside the bars, as large or as small as the
// decades get: the ink of the widest reaches as far left as its width needs.
void Charts::axisLabelsFit()
{
    QFETCH(int, gameSize);
    QFETCH(std::size_t, draws);
    QFETCH(std::uint32_t, levelZero);
    QFETCH(QStringList, labels);
    QCOMPARE(TrackChart::axisLabel(6), QString("1 M"));
    QCOMPARE(TrackChart::axisLabel(-3), QString("0,001"));
    TrackChart chart;
    chart.resize(380, 360);
    std::array<std::uint32_t, 11> counts{};
    std::array<double, 11> expected{};
    counts[0] = levelZero;
    for (int m = 0; m <= gameSize; ++m)
        expected[static_cast<std::size_t>(m)] = keno::expectedDraws(gameSize, m, draws);
    chart.setLevels(gameSize, counts, expected, QString());
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QImage image = chart.grab().toImage();
    const QRect bars = chart.barsRect();
    const int line = chart.fontMetrics().height();
    int widest = 0, named = 0;
    for (int e = -7; e <= 10; ++e)
        if (labels.contains(TrackChart::axisLabel(e))) {
            widest = std::max(widest, chart.fontMetrics().horizontalAdvance(TrackChart::axisLabel(e)));
            ++named;
        }
    QCOMPARE(named, labels.size()); // every label named is one the axis writes
    const QRgb base = chart.palette().color(QPalette::Base).rgb();
    int leftmost = bars.left();
    for (int y = bars.top() - line / 2; y <= bars.bottom() + line / 2; ++y)
        for (int x = 0; x < bars.left() - 3; ++x)
            if (image.pixel(x, y) != base)
                leftmost = std::min(leftmost, x);
    QVERIFY2(leftmost <= bars.left() - 4 - widest + 2, qPrintable(QString("ink from %1, bars at %2, widest label %3")
                                                                     .arg(leftmost).arg(bars.left()).arg(widest)));
    QVERIFY(leftmost > 0);
}

void Charts::balanceLabelsFit_data()
{
    QTest::addColumn<std::uint64_t>("win");   // what each draw pays, in stakes
    QTest::addColumn<std::int64_t>("stake");
    QTest::addColumn<std::int64_t>("cost");   // what a draw costs
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");
    // The sample's whole list with the README's paytable reaches some thousand million forints.
    QTest::newRow("ten digits") << std::uint64_t(2000) << std::int64_t(200) << std::int64_t(4000)
                                << QString("3\u2009960\u2009000\u2009000") << QString("0");
    QTest::newRow("losing, ten digits") << std::uint64_t(0) << std::int64_t(200) << std::int64_t(2000000)
                                        << QString("0") << QString("-20\u2009000\u2009000\u2009000");
    QTest::newRow("thirteen digits") << std::uint64_t(1000000) << std::int64_t(1000000) << std::int64_t(0)
                                     << QString("10\u2009000\u2009000\u2009000\u2009000\u2009000") << QString("0");
    QTest::newRow("small") << std::uint64_t(3) << std::int64_t(1) << std::int64_t(1) << QString("20\u2009000") << QString("0");
}

// The amounts at the top and the bottom of the balance are drawn whole beside the plot, however
// many digits they have: the plot leaves them room, and no ink reaches the chart's left edge.
void Charts::balanceLabelsFit()
{
    QFETCH(std::uint64_t, win);
    QFETCH(std::int64_t, stake);
    QFETCH(std::int64_t, cost);
    QFETCH(QString, top);
    QFETCH(QString, bottom);
    BalanceChart chart;
    chart.resize(380, 300);
    chart.setBalance(std::vector<std::uint64_t>(10000, win), stake, cost, 0, QString());
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QString last = qtconvert::text(keno::amountText(std::llround(chart.balanceAfter(9999))));
    QCOMPARE(last, top == "0" ? bottom : top);
    const QFontMetrics fm = chart.fontMetrics();
    const QRect plot = chart.plotRect();
    for (const QString &label : {top, bottom})
        QVERIFY2(plot.left() - 6 - 4 >= fm.horizontalAdvance(label) || fm.horizontalAdvance(label) == 0,
                 qPrintable(QString("%1: room %2, needs %3").arg(label).arg(plot.left() - 10).arg(fm.horizontalAdvance(label))));
    const QImage image = chart.grab().toImage();
    const QRgb background = image.pixel(0, image.height() / 2);
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = 0; x < 3; ++x)
            QVERIFY2(image.pixel(x, y) == background, qPrintable(QString("ink at %1, %2").arg(x).arg(y)));
    // Where every letter is a box as wide as a letter is high (Wine's offscreen platform) the
    // longest amounts take most of the chart: the plot's own width is looked at with real letters.
    QVERIFY(QFontDatabase::families().isEmpty() || plot.width() > 100);
}

QTEST_MAIN(Charts)
#include "test_charts.moc"
