// The Nyeremény tab's widgets on their own: the table model with its sort and its two fixed lines,
// the balance picture (its figures, its size, its tooltip) and the paytable dialog writing the file.

#include "recordtext.h"
#include "support.h"

#include "analysis/historyindex.h"
#include "analysis/keyfile.h"
#include "analysis/overview.h"
#include "analysis/payoutkernel.h"
#include "app/balancechart.h"
#include "app/datafolder.h"
#include "app/paytabledialog.h"
#include "app/payoutmodel.h"
#include "textio/itemreader.h"

#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>

namespace {

const std::vector<int> a8 = {1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const std::vector<int> seven = {1, 2, 3, 4, 5, 6, 7, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
const std::vector<int> five = {1, 2, 3, 4, 5, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};

std::shared_ptr<keno::RowBuffer> rowsOf(const std::string &keyFile)
{
    auto rows = std::make_shared<keno::RowBuffer>(keyFile);
    keno::ItemReader reader(rows->bytes());
    while (!reader.atEnd()) {
        const auto item = reader.readItem();
        rows->addSpan(static_cast<std::uint32_t>(item.data() - rows->bytes().data()), static_cast<std::uint32_t>(item.size()));
    }
    keno::sortRows(*rows);
    return rows;
}

// Three rows of eight over three draws, with the table "tét 10; 8 8 1000; 8 5 4; 8 0 3": the first
// row wins 10,040 forints, the second 20,030, the third nothing.
struct Fixture {
    std::shared_ptr<keno::RowBuffer> rows =
        rowsOf("01 02 03 04 05 06 07 08\r\n21 22 23 24 25 26 27 28\r\n01 09 10 11 12 13 14 15\r\n");
    keno::HistoryIndex index = keno::indexHistory(recordText(1, a8) + recordText(2, seven) + recordText(3, five), 0);
    keno::Paytable table;
    keno::Overview overview;
    keno::Payout payout;

    Fixture()
    {
        std::size_t bad = 0;
        keno::parsePaytable("tét 10\n8 8 1000\n8 5 4\n8 0 3\n", table, bad);
        keno::computeOverview(index, *rows, 8, overview);
        keno::computePayout(index, *rows, 8, table, payout);
    }
};

QString cell(const QAbstractItemModel &m, int row, int column) { return m.data(m.index(row, column)).toString(); }

} // namespace

class Nyeremeny : public QObject {
    Q_OBJECT
private slots:
    void modelLinesSortAndFixedLines()
    {
        Fixture f;
        PayoutModel model;
        PayoutFooterModel footer(&model);
        model.setPayout(f.overview, f.payout, f.rows);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 8);
        QCOMPARE(model.headerData(7, Qt::Horizontal).toString(), QStringLiteral("Leghosszabb nyeretlen sorozat"));
        QCOMPARE(cell(model, 0, 0), QStringLiteral("01 02 03 04 05 06 07 08"));
        QCOMPARE(cell(model, 0, 2), QStringLiteral("10\u2009040"));
        QCOMPARE(cell(model, 0, 4), QStringLiteral("33466,7"));
        QCOMPARE(cell(model, 1, 3), QStringLiteral("-30"));
        QCOMPARE(cell(model, 1, 4), QStringLiteral("0,0"));

        model.sort(2, Qt::DescendingOrder);
        QCOMPARE(cell(model, 0, 0), QStringLiteral("21 22 23 24 25 26 27 28"));
        QCOMPARE(cell(model, 2, 0), QStringLiteral("01 09 10 11 12 13 14 15"));
        QCOMPARE(model.rowOfLine(0), std::size_t{2});
        model.sort(7, Qt::DescendingOrder); // longest run without a win: 3, 1, 0
        QCOMPARE(cell(model, 0, 7), QStringLiteral("3"));
        QCOMPARE(cell(model, 1, 7), QStringLiteral("1"));

        // The fixed lines stay out of the sort.
        QCOMPARE(footer.rowCount(), 2);
        QCOMPARE(cell(footer, 0, 0), QStringLiteral("Összesen"));
        QCOMPARE(cell(footer, 0, 2), QStringLiteral("30\u2009070"));
        QCOMPARE(cell(footer, 0, 6), QStringLiteral("20\u2009000"));
        QCOMPARE(cell(footer, 1, 0), QStringLiteral("Várható"));
        QCOMPARE(cell(footer, 1, 5), QStringLiteral("0,3"));
        QCOMPARE(cell(footer, 1, 6), QString());

        // A new table keeps the sort.
        model.setPayout(f.overview, f.payout, f.rows);
        QCOMPARE(model.sortColumn(), 7);
        QCOMPARE(cell(model, 0, 7), QStringLiteral("3"));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(cell(footer, 0, 0), QStringLiteral("Összesen"));
    }

    void chartFiguresSizeAndTooltip()
    {
        Fixture f;
        BalanceChart chart;
        const QSize hint = chart.sizeHint();
        QVERIFY(hint.width() > chart.minimumSizeHint().width() && hint.height() > chart.minimumSizeHint().height());
        QVERIFY(hint.width() > 200 && hint.width() < 1000);

        // The whole list: three rows staking 10 each a draw.
        const double chance = 3 * keno::expectedWinPerDraw(8, f.table.stake, f.table.of(8));
        chart.setBalance(f.payout.drawTotals, f.payout.stake, 3 * f.payout.stake, chance, QStringLiteral("lista"),
                         std::make_shared<keno::HistoryIndex>(std::move(f.index)));
        QCOMPARE(chart.draws(), std::size_t{3});
        QCOMPARE(chart.balanceAfter(0), 20000.0 - 30);
        QCOMPARE(chart.balanceAfter(2), 30070.0 - 90);
        QVERIFY(std::abs(chart.expectedAfter(2) - 3 * (chance - 30)) < 1e-9);
        QCOMPARE(chart.lineColour(), chart.palette().color(QPalette::Highlight));

        chart.resize(hint);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const QImage picture = chart.grab().toImage();
        QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
        picture.save(QStringLiteral(KENO_SCREENSHOTS "/nyeremeny-chart.png"));
        // The balance's colour is drawn in the plot.
        bool lineSeen = false;
        const QRect plot = chart.plotRect();
        for (int x = plot.left(); x <= plot.right() && !lineSeen; ++x)
            for (int y = plot.top(); y <= plot.bottom() && !lineSeen; ++y)
                lineSeen = picture.pixelColor(x, y) == chart.lineColour();
        QVERIFY(lineSeen);

        // Hovering the last third of the plot tells the third draw.
        const QPoint at(chart.columnOf(2) + 1, plot.center().y());
        QHelpEvent help(QEvent::ToolTip, at, chart.mapToGlobal(at));
        QApplication::sendEvent(&chart, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith(QStringLiteral("3. húzás után: 29\u2009980 Ft")), qPrintable(QToolTip::text()));
        QHelpEvent outside(QEvent::ToolTip, QPoint(1, 1), chart.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&chart, &outside);
        QTRY_VERIFY(!QToolTip::isVisible());

        chart.clear();
        QCOMPARE(chart.draws(), std::size_t{0});
        chart.grab(); // the empty picture draws too
    }

    void dialogPrefillsAndWrites()
    {
        AppFolder folder;
        folder.write(QStringLiteral("NYEREMENY.TXT"), "# saj\xC3\xA1t\r\ntét 200\r\n10 10 100000 # top\r\n9 9 5\r\n");
        DataFolder data(folder.path());
        const keno::PaytableRead read = data.readPaytable();
        QCOMPARE(int(read.outcome), int(keno::PaytableRead::Outcome::Read));
        PaytableDialog dialog(data, 10, read.table);
        QCOMPARE(dialog.stakeBox()->value(), 200);
        QCOMPARE(dialog.levelBox(10)->value(), 100000);
        QCOMPARE(dialog.levelBox(5)->value(), 0);
        QVERIFY(dialog.findChild<QSpinBox *>(QStringLiteral("Level0")));
        dialog.stakeBox()->setValue(300);
        dialog.levelBox(5)->setValue(2);
        dialog.levelBox(0)->setValue(3);
        dialog.show();
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(folder.read(QStringLiteral("NYEREMENY.TXT")),
                 QByteArray("# saj\xC3\xA1t\r\ntét 300\r\n10 10 100000 # top\r\n10 5 2\r\n10 0 3\r\n9 9 5\r\n"));

        // A file with a bad line is not replaced: the box says which line, the dialog stays open.
        folder.write(QStringLiteral("NYEREMENY.TXT"), "10 10 1\r\nx\r\n");
        PaytableDialog second(data, 10, read.table);
        second.show();
        BoxCatcher boxes;
        second.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(boxes.seen.size(), std::size_t{1});
        // The name as found: on Windows, whose names have no case, the one asked for.
        QVERIFY2(boxes.seen[0].text.contains(QStringLiteral("Hibás sor a nyereménytáblában (NYEREMENY.TXT, 2. sor)."),
                                             Qt::CaseInsensitive),
                 qPrintable(boxes.seen[0].text));
        QVERIFY(second.isVisible());
        QCOMPARE(folder.read(QStringLiteral("NYEREMENY.TXT")), QByteArray("10 10 1\r\nx\r\n"));
    }
};

QTEST_MAIN(Nyeremeny)
#include "test_nyeremeny.moc"
