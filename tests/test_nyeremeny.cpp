// The Nyeremény tab's widgets on their own: the table model with its sort and its two fixed lines,
// the balance picture (its figures, its size, its tooltip) and the paytable dialog writing the file;
// then the tab in the overview window, driven through the real widgets: its figures, its texts
// without a usable paytable, the dialog, the saves, the memory check and its screenshot.

#include "recordtext.h"
#include "support.h"
#include "windowdriver.h"

#include "analysis/historyindex.h"
#include "analysis/keyfile.h"
#include "analysis/overview.h"
#include "analysis/payoutkernel.h"
#include "app/charts/balancechart.h"
#include "app/datafolder.h"
#include "app/overview/paytabledialog.h"
#include "app/overview/payoutmodel.h"
#include "analysis/overview.h"
#include "app/overview/payouttab.h"
#include "app/qtconvert.h"
#include "textio/messages.h"
#include "textio/outputfile.h"
#include "textio/itemreader.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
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

// The same three rows and draws as the Fixture, as files of a folder for the window.
const QByteArray keyFile = "01 02 03 04 05 06 07 08\r\n21 22 23 24 25 26 27 28\r\n01 09 10 11 12 13 14 15\r\n";
const QByteArray history = QByteArray::fromStdString(recordText(1, a8) + recordText(2, seven) + recordText(3, five));
const QByteArray paytable = "t\xC3\xA9t 10\n8 8 1000\n8 5 4\n8 0 3\n";

QStringList lineOf(const QAbstractItemModel *model, int line)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->index(line, c).data().toString();
    return out;
}

QStringList column(const QAbstractItemModel *model, int c)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, c).data().toString();
    return out;
}

void clickHeader(QTableView *view, int c)
{
    QHeaderView *header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
}

void clickLine(QTableView *view, int line)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(line, 0)).center());
}

// The overview window with its Nyeremény tab, reached from the window as the player does.
struct PayoutWindow {
    hatos &w;
    QWidget *window = nullptr;
    QTabWidget *tabs = nullptr;
    QTableView *table = nullptr;
    QTableView *fixed = nullptr;
    BalanceChart *chart = nullptr;
    QLabel *text = nullptr;
    QPushButton *button = nullptr;

    // hatos → 8 → Betölt → Összesítő → Ctrl+Tab twice; bound: the memory bound, once loaded.
    explicit PayoutWindow(hatos &window_, int size = 8, std::uint64_t bound = 0) : w(window_)
    {
        w.show();
        chooseSize(w, size);
        click(Command3D2(w));
        if (bound)
            w.setMemoryBound(bound);
        click(Command3D6(w));
        QTRY_VERIFY_WITH_TIMEOUT(Command3D6(w)->isEnabled() && w.findChild<QWidget *>("osszesito"), 20000);
        window = w.findChild<QWidget *>("osszesito");
        QVERIFY(QTest::qWaitForWindowExposed(window));
        tabs = control<QTabWidget>(*window, "Tabs");
        table = control<QTableView>(*window, "Nyeremeny");
        fixed = control<QTableView>(*window, "NyeremenyOsszesen");
        chart = control<BalanceChart>(*window, "NyeremenyChart");
        text = control<QLabel>(*window, "NyeremenyText");
        button = control<QPushButton>(*window, "Nyeremenytabla");
        QTableView *combinations = control<QTableView>(*window, "Table");
        combinations->setFocus();
        QTest::keyClick(combinations, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 2);
    }
    // Waits for the pass's figures.
    bool shown(int rows)
    {
        return QTest::qWaitFor([&] { return table->isVisible() && table->model()->rowCount() == rows; }, 20000);
    }
    // The picture's balance after each draw, once it has that many.
    bool balance(std::vector<double> want)
    {
        return QTest::qWaitFor([&] {
            if (chart->draws() != want.size())
                return false;
            for (std::size_t d = 0; d < want.size(); ++d)
                if (chart->balanceAfter(d) != want[d])
                    return false;
            return true;
        }, 5000);
    }
    QStringList fixedLine(int line) const { return lineOf(fixed->model(), line); }
};

const QByteArray csvHeader = "\xEF\xBB\xBFKombináció;Tét;Nyeremény;Egyenleg;Visszafizetés;Nyertes húzás;"
                             "Legnagyobb nyeremény;Leghosszabb nyeretlen sorozat\r\n";

// Answers the paytable dialog once it is open: the stake, then the multipliers by hits.
void answerDialog(int stake, std::vector<std::pair<int, int>> levels, bool ok = true)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto *dialog = qobject_cast<PaytableDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->stakeBox()->setValue(stake);
        for (auto [hits, multiplier] : levels)
            dialog->levelBox(hits)->setValue(multiplier);
        dialog->findChild<QDialogButtonBox *>()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    timer->start(5);
}

} // namespace

class Nyeremeny : public QObject {
    Q_OBJECT
private slots:
    void tabFiguresSaveAndKeys();
    void withoutPaytable_data();
    void withoutPaytable();
    void dialogWritesAndRecomputes();
    void dialogOverBadLines();
    void noCountedDraw();
    void frissitesKeepsLine();
    void passOverMemoryBound();
    void screenshot();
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

        // A file with a bad line: a box says it stays as a comment, then the file is written.
        folder.write(QStringLiteral("NYEREMENY.TXT"), "10 10 1\r\nx\r\n");
        PaytableDialog second(data, 10, read.table);
        second.show();
        BoxCatcher boxes;
        QByteArray underTheBox;
        boxes.onBox = [&] { underTheBox = folder.read(QStringLiteral("NYEREMENY.TXT")); };
        second.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(boxes.seen.size(), std::size_t{1});
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
        // The name as found: on Windows, whose names have no case, the one asked for.
        QVERIFY2(boxes.seen[0].text.startsWith(QStringLiteral("A NYEREMENY.TXT hibás sorai megjegyzésként maradnak meg a "
                                                              "fileban:\n# hibás sor: x\n"), Qt::CaseInsensitive),
                 qPrintable(boxes.seen[0].text));
        QCOMPARE(underTheBox, QByteArray("10 10 1\r\nx\r\n"));
        QCOMPARE(second.result(), int(QDialog::Accepted));
        QCOMPARE(folder.read(QStringLiteral("NYEREMENY.TXT")),
                 QByteArray("tét 200\r\n10 10 100000\r\n# hibás sor: x\r\n"));
    }

    // A Frissítés (or another save) holding the folder: the box says so, the dialog stays open and
    // the file as it was.
    void dialogWhileTheFolderIsLocked()
    {
        AppFolder folder;
        folder.write(QStringLiteral("nyeremeny.txt"), "10 10 1\r\n");
        DataFolder data(folder.path());
        keno::UpdateLock update;
        bool busy = false;
        std::string reason;
        QVERIFY(update.acquire(qtconvert::toPath(folder.path()), busy, reason));
        PaytableDialog dialog(data, 10, data.readPaytable().table);
        dialog.levelBox(10)->setValue(7);
        dialog.show();
        BoxCatcher boxes;
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(boxes.seen.size(), std::size_t{1});
        QVERIFY2(boxes.seen[0].text.startsWith(QStringLiteral("A mentés nem sikerült: "))
                     && boxes.seen[0].text.endsWith(qtconvert::text(keno::text::reasonFolderBusy)),
                 qPrintable(boxes.seen[0].text));
        QVERIFY(dialog.isVisible());
        QCOMPARE(folder.read(QStringLiteral("nyeremeny.txt")), QByteArray("10 10 1\r\n"));
    }
};

// The tab in the window: the hand-worked figures of the fixture, sortable, the fixed lines below,
// the whole list's balance until a line is chosen and then that row's, L and Mentés writing the
// table as shown, and Ctrl+Tab going round the three tabs.
void Nyeremeny::tabFiguresSaveAndKeys()
{
    AppFolder folder;
    folder.write("dkulcs8.txt", keyFile);
    folder.write("KENO.OLD", history);
    folder.write("Nyeremeny.txt", paytable);
    folder.write("nyeremeny001.csv", "kept");
    hatos w(folder.path());
    PayoutWindow tab(w);
    QCOMPARE(tab.tabs->count(), 4);
    QCOMPARE(tab.tabs->tabText(2), QString("Nyeremény"));
    QVERIFY(tab.shown(3));
    QCOMPARE(tab.window->focusWidget(), static_cast<QWidget *>(tab.table));
    const QAbstractItemModel *m = tab.table->model();
    QCOMPARE(lineOf(m, 0), (QStringList{"01 02 03 04 05 06 07 08", "30", "10\u2009040", "10\u2009010", "33466,7", "2", "10\u2009000", "1"}));
    QCOMPARE(lineOf(m, 1), (QStringList{"01 09 10 11 12 13 14 15", "30", "0", "-30", "0,0", "0", "0", "3"}));
    QCOMPARE(lineOf(m, 2), (QStringList{"21 22 23 24 25 26 27 28", "30", "20\u2009030", "20\u2009000", "66766,7", "3", "10\u2009000", "0"}));
    QCOMPARE(tab.fixedLine(0), (QStringList{"Összesen", "90", "30\u2009070", "29\u2009980", "33411,1", "3", "20\u2009000", "0"}));
    QCOMPARE(tab.fixedLine(1), (QStringList{"Várható", "30", "10", "-20", "34,2", "0,3", "", ""}));
    // The fixed lines stand in the table's columns.
    for (int c = 0; c < m->columnCount(); ++c)
        QCOMPARE(tab.fixed->columnWidth(c), tab.table->columnWidth(c));
    QVERIFY(tab.button->isVisible());

    // No line selected: the whole list, 20,000 - 30, then 29,980 after the third draw.
    QVERIFY(tab.balance({19970, 29940, 29980}));

    // Nyeremény, the most first; the fixed lines stay.
    clickHeader(tab.table, 2);
    QCOMPARE(column(m, 0), (QStringList{"21 22 23 24 25 26 27 28", "01 02 03 04 05 06 07 08", "01 09 10 11 12 13 14 15"}));
    QCOMPARE(tab.fixedLine(0).first(), QString("Összesen"));
    // A line's own balance: 21..28 holds 8, 8 and 0 of its numbers (1000, 1000 and 3 times 10).
    clickLine(tab.table, 0);
    QVERIFY(tab.balance({9990, 19980, 20000}));
    QVERIFY(std::abs(tab.chart->expectedAfter(2) - (-20.0)) < 0.5); // chance: 10 of 30 back
    // A click on Összesen: the whole list again.
    QTest::mouseClick(tab.fixed->viewport(), Qt::LeftButton, {}, tab.fixed->visualRect(tab.fixed->model()->index(0, 0)).center());
    QVERIFY(tab.balance({19970, 29940, 29980}));
    QVERIFY(tab.table->selectionModel()->selectedRows().isEmpty());

    const QByteArray expected = csvHeader
        + "21 22 23 24 25 26 27 28;30;20030;20000;66766,7;3;10000;0\r\n"
          "01 02 03 04 05 06 07 08;30;10040;10010;33466,7;2;10000;1\r\n"
          "01 09 10 11 12 13 14 15;30;0;-30;0,0;0;0;3\r\n"
          "Összesen;90;30070;29980;33411,1;3;20000;0\r\n"
          "Várható;30;10;-20;34,2;0,3;;\r\n";
    {
        BoxCatcher boxes;
        QTest::keyClick(tab.table, 'l');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
        QCOMPARE(boxes.seen[0].text, "A mentés az " + QDir::toNativeSeparators(folder.file("nyeremeny002.csv")) + " file-ba történt !");
    }
    QCOMPARE(folder.read("nyeremeny001.csv"), QByteArray("kept"));
    QCOMPARE(folder.read("nyeremeny002.csv"), expected);
    {
        BoxCatcher boxes;
        click(control<QPushButton>(*tab.window, "Mentes"));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
    }
    QCOMPARE(folder.read("nyeremeny003.csv"), expected);
    // L with the focus on the tab's button saves too: a key of the whole tab.
    // (The offscreen platform activates no window after a box, as a desktop does its parent.)
    tab.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tab.window));
    tab.button->setFocus();
    {
        BoxCatcher boxes;
        QTest::keyClick(tab.button, 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
    }
    QCOMPARE(folder.read("nyeremeny004.csv"), expected);
    QVERIFY(!QFileInfo::exists(folder.file("osszesito001.csv")));
    QVERIFY(!QFileInfo::exists(folder.file("szamok001.csv")));

    // Ctrl+Tab goes round: from the third tab to the fourth and on to the first, and
    // Ctrl+Shift+Tab back to the fourth and the third.
    tab.table->setFocus();
    QTest::keyClick(tab.table, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tab.tabs->currentIndex(), 3);
    QTest::keyClick(tab.window->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tab.tabs->currentIndex(), 0);
    QTest::keyClick(tab.window->focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tab.tabs->currentIndex(), 3);
    QTest::keyClick(tab.window->focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tab.tabs->currentIndex(), 2);
    QCOMPARE(tab.window->focusWidget(), static_cast<QWidget *>(tab.table));

    // A new overview keeps the tab, the sort and the figures of the same rows.
    click(Command3D6(w));
    QVERIFY(tab.shown(3));
    QCOMPARE(tab.tabs->currentIndex(), 2);
    QCOMPARE(column(m, 0).first(), QString("21 22 23 24 25 26 27 28"));
}

void Nyeremeny::withoutPaytable_data()
{
    QTest::addColumn<QByteArray>("file"); // nyeremeny.txt; none when null
    QTest::addColumn<QString>("text");    // %1: the folder
    const QString missing = "Nincs nyereménytábla a 8 számos játékhoz. Írja meg a nyeremeny.txt file-ban az adatok "
                            "mappájában (%1), vagy a Nyereménytábla… gombbal. Egy sora: játszott számok, találat, szorzó, "
                            "pl. „8 8 100000”; a tét: „tét 200”.";
    QTest::newRow("no file") << QByteArray() << missing;
    QTest::newRow("only other game sizes") << QByteArray("tét 5\n10 10 100\n") << missing;
    QTest::newRow("a bad line") << QByteArray("# mine\n8 8 1000\n8 9 1\n")
                                << "Hibás sor a nyereménytáblában (nyeremeny.txt, 3. sor: „8 9 1”): a találat 0 és a játszott "
                                   "számok száma közötti.\nEgy sor lehet: K H M: három egész szám";
    QTest::newRow("a folder in its place") << QByteArray("folder")
                                           << QString("Nem olvasható file: %1") + QDir::separator() + "nyeremeny.txt !";
    // Refused by its size before it is read: the window never waits for a huge file.
    QTest::newRow("a file over 1 MB") << QByteArray("8 8 1000\n#") + QByteArray(1 << 20, 'x')
                                      << QString("Nem olvasható file: %1") + QDir::separator()
                                             + "nyeremeny.txt !\nnagyobb, mint 1 MB: ez nem nyereménytábla\nEz nem a program fileja: nézze meg, mi áll ezen a néven, és tegye a helyére a jó file-t.";
}

// Without a usable paytable the tab says why, or how to make one, and shows no figure; L and
// Mentés say so in a box and save nothing; Ctrl+Tab still goes round.
void Nyeremeny::withoutPaytable()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    AppFolder folder;
    folder.write("dkulcs8.txt", keyFile);
    folder.write("KENO.OLD", history);
    if (file == "folder")
        QDir(folder.path()).mkdir("nyeremeny.txt");
    else if (!file.isNull())
        folder.write("nyeremeny.txt", file);
    hatos w(folder.path());
    PayoutWindow tab(w);
    QTRY_VERIFY(tab.text->isVisible());
    QVERIFY2(tab.text->text().startsWith(text.arg(QDir::toNativeSeparators(folder.path()))), qPrintable(tab.text->text()));
    QVERIFY(!tab.table->isVisible());
    QVERIFY(tab.button->isVisible());
    QCOMPARE(tab.table->model()->rowCount(), 0);
    // The focus is in the tab, on its button.
    QCOMPARE(tab.window->focusWidget(), static_cast<QWidget *>(tab.button));
    if (file.isNull()) {
        QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
        QVERIFY(tab.window->grab().save(QStringLiteral(KENO_SCREENSHOTS "/nyeremeny-nincs-tabla.png")));
    }
    const QStringList before = folder.entries();
    {
        BoxCatcher boxes;
        QTest::keyClick(tab.button, 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].text, QString("Nincs használható nyereménytábla, nincs mit menteni !"));
    }
    {
        BoxCatcher boxes;
        click(control<QPushButton>(*tab.window, "Mentes"));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, QString("Nincs használható nyereménytábla, nincs mit menteni !"));
    }
    QCOMPARE(folder.entries(), before);
    tab.button->setFocus();
    QTest::keyClick(tab.button, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tab.tabs->currentIndex(), 3);
    QTest::keyClick(tab.window->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tab.tabs->currentIndex(), 0);
}

// The dialog's OK writes the file and the tab computes its figures with it; Mégse changes nothing.
void Nyeremeny::dialogWritesAndRecomputes()
{
    AppFolder folder;
    folder.write("dkulcs8.txt", keyFile);
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    PayoutWindow tab(w);
    QTRY_VERIFY(tab.text->isVisible());
    answerDialog(99, {{8, 5}}, false);
    click(tab.button);
    QVERIFY(!QFileInfo::exists(folder.file("nyeremeny.txt")));
    QVERIFY(tab.text->isVisible());

    answerDialog(10, {{8, 1000}, {5, 4}, {0, 3}});
    click(tab.button);
    QCOMPARE(folder.read("nyeremeny.txt"), QByteArray("tét 10\r\n8 8 1000\r\n8 5 4\r\n8 0 3\r\n"));
    QVERIFY(tab.shown(3));
    QCOMPARE(tab.fixedLine(0), (QStringList{"Összesen", "90", "30\u2009070", "29\u2009980", "33411,1", "3", "20\u2009000", "0"}));

    // Again with another stake, a line selected: only the pass is computed again, the line stays.
    clickHeader(tab.table, 2);
    clickLine(tab.table, 1);
    QCOMPARE(tab.table->model()->index(1, 0).data().toString(), QString("01 02 03 04 05 06 07 08"));
    answerDialog(20, {});
    click(tab.button);
    QVERIFY(tab.shown(3));
    QCOMPARE(tab.fixedLine(0).mid(0, 3), (QStringList{"Összesen", "180", "60\u2009140"}));
    QCOMPARE(tab.table->selectionModel()->selectedRows().value(0).row(), 1);
    QCOMPARE(tab.table->model()->headerData(2, Qt::Horizontal).toString(), QString("Nyeremény"));
    QCOMPARE(tab.table->horizontalHeader()->sortIndicatorSection(), 2);
    // 01..08 at 20 a draw: 8 hits pay 20,000, 7 nothing, 5 hits 80.
    QVERIFY(tab.balance({19980, 19960, 20020}));
}

// A line with a thousands blank, as Hungarians write: the tab quotes it and says what a line may
// hold; the dialog shows the bad lines and starts from the others' figures; OK keeps each bad line
// as a comment, after a box that says so, and the figures come.
void Nyeremeny::dialogOverBadLines()
{
    AppFolder folder;
    folder.write("dkulcs8.txt", keyFile);
    folder.write("KENO.OLD", history);
    const QByteArray bad = "tét 10\n8 8 1000\n8 5 4\n8 0 000 3\n8 4 x\n";
    folder.write("nyeremeny.txt", bad);
    hatos w(folder.path());
    PayoutWindow tab(w);
    QTRY_VERIFY(tab.text->isVisible());
    QVERIFY2(tab.text->text().startsWith("Hibás sor a nyereménytáblában (nyeremeny.txt, 4. sor: „8 0 000 3”): 4 mező áll benne, "
                                         "három kell.\nEgy sor lehet: K H M: három egész szám, a szám szóköz nélkül"),
             qPrintable(tab.text->text()));

    QString shown;
    int stake = 0, top = 0, five = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<PaytableDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer.stop();
        if (auto *lines = dialog->findChild<QLabel *>("BadLines"))
            shown = lines->text();
        stake = dialog->stakeBox()->value();
        top = dialog->levelBox(8)->value();
        five = dialog->levelBox(5)->value();
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    timer.start(5);
    BoxCatcher boxes;
    QByteArray underTheBox;
    boxes.onBox = [&] { underTheBox = folder.read("nyeremeny.txt"); };
    click(tab.button);
    QCOMPARE(shown, QString("A nyeremeny.txt hibás sorai (az OK megjegyzésként hagyja meg őket a fileban):\n"
                            "4. sor: „8 0 000 3”: 4 mező áll benne, három kell.\n5. sor: „8 4 x”: nem egész szám: „x”."));
    QCOMPARE(stake, 10);
    QCOMPARE(top, 1000);
    QCOMPARE(five, 4);
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
    QCOMPARE(boxes.seen[0].text, QString("A nyeremeny.txt hibás sorai megjegyzésként maradnak meg a fileban:\n"
                                         "# hibás sor: 8 0 000 3\n# hibás sor: 8 4 x\nJavítsa ki őket kézzel, ha másképp gondolta."));
    QCOMPARE(underTheBox, bad);
    QCOMPARE(folder.read("nyeremeny.txt"), QByteArray("tét 10\n8 8 1000\n8 5 4\n# hibás sor: 8 0 000 3\n# hibás sor: 8 4 x\n"));
    QVERIFY(tab.shown(3));

    // A file of other bytes: the dialog and its box name the first ten bad lines, and how many more.
    QByteArray noise;
    for (int i = 0; i < 25; ++i)
        noise += "<p>" + QByteArray::number(i) + "</p>\n";
    folder.write("nyeremeny.txt", noise);
    const keno::PaytableRead read = DataFolder(folder.path()).readPaytable();
    QCOMPARE(read.badLines.size(), std::size_t{25});
    const QStringList listed = DataFolder::paytableBadLinesShown(read).split('\n');
    QCOMPARE(listed.size(), 12);
    QCOMPARE(listed.last(), QString("… és még 15 hibás sor."));
    const QStringList kept = DataFolder::paytableBadLinesKept(read).split('\n');
    QCOMPARE(kept.size(), 13);
    QCOMPARE(kept[10], QString("# hibás sor: <p>9</p>"));
    QCOMPARE(kept[11], QString("… és még 15 hibás sor."));
}

// No counted draw: the figures are all 0 and the line Várható is empty, as under Kombinációk.
void Nyeremeny::noCountedDraw()
{
    AppFolder folder;
    folder.write("dkulcs8.txt", keyFile);
    folder.write("KENO.OLD", "Sorsz\xE1m\r\n");
    folder.write("nyeremeny.txt", paytable);
    hatos w(folder.path());
    PayoutWindow tab(w);
    QVERIFY(tab.shown(3));
    QCOMPARE(lineOf(tab.table->model(), 0), (QStringList{"01 02 03 04 05 06 07 08", "0", "0", "0", "", "0", "0", "0"}));
    QCOMPARE(tab.fixedLine(0), (QStringList{"Összesen", "0", "0", "0", "", "0", "0", "0"}));
    QCOMPARE(tab.fixedLine(1), QStringList(8, QString()));
    QCOMPARE(tab.chart->draws(), std::size_t(0));
    clickLine(tab.table, 0);
    QCOMPARE(tab.chart->draws(), std::size_t(0));
}

// Frissítés computes an open overview again on the new history: the tab shows the new figures
// with the line it showed still selected, and that row's picture.
void Nyeremeny::frissitesKeepsLine()
{
    const std::vector<int> d1 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    AppFolder folder;
    folder.write("KENO.OLD", QByteArray::fromStdString(recordText(9998, d1)));
    folder.write("dkulcs10.txt", "01 02 03 04 05 06 07 08 09 10\r\n11 12 13 14 15 16 17 18 19 20\r\n");
    folder.write("nyeremeny.txt", "10 10 100\n10 0 1\n");
    QTemporaryDir downloads;
    {
        QFile csv(downloads.filePath("keno.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // Newest first; the older line is the history's last draw.
        csv.write("Év;Hét;Nap;Dátum;Szám1\r\n2025;35;2;2025.08.26.;41;42;43;44;45;46;47;48;49;50;51;52;53;54;55;56;57;58;59;60\r\n"
                  "2025;35;1;2025.08.25.;1;2;3;4;5;6;7;8;9;10;21;22;23;24;25;26;27;28;29;30\r\n");
    }
    hatos w(folder.path());
    PayoutWindow tab(w, 10);
    QVERIFY(tab.shown(2));
    clickLine(tab.table, 1); // 11..20: 0 hits in 9998
    QCOMPARE(lineOf(tab.table->model(), 1).mid(0, 3), (QStringList{"11 12 13 14 15 16 17 18 19 20", "1", "1"}));
    QVERIFY(tab.balance({0}));

    BoxCatcher boxes;
    QVERIFY(dropOn(w, downloads.filePath("keno.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.seen.empty(), 10000);
    // Neither row has a number of the new draw: both at 0 hits, which pays 1 each (stake 1).
    QCOMPARE(boxes.seen[0].text, QString("1 új húzás: 9999 (utolsó: 2025.08.26.)\n"
                                         "A lista legjobb eredménye az új húzásokban: 0 találat (2 sor, 9999. húzás).\n"
                                         "Nyeremény az új húzásokban: 2 Ft"));
    QVERIFY(QTest::qWaitFor([&] { return tab.table->isVisible() && lineOf(tab.table->model(), 1).value(1) == "2"; }, 20000));
    // 9999 holds none of 11..20 either: 0 hits pay 1 again.
    QCOMPARE(lineOf(tab.table->model(), 1).mid(0, 3), (QStringList{"11 12 13 14 15 16 17 18 19 20", "2", "2"}));
    QCOMPARE(tab.table->selectionModel()->selectedRows().value(0).row(), 1);
    QVERIFY(tab.balance({0, 0}));
}

// A pass that would not fit into the memory bound says so in a box, and the tab says it too; the
// overview itself is shown.
void Nyeremeny::passOverMemoryBound()
{
    AppFolder folder;
    QByteArray keys;
    for (int r = 0; r < 100; ++r)
        keys += QByteArray::number(10 + r % 70).rightJustified(2, '0') + " 02 03 04 05 06 07 08 09\r\n";
    folder.write("dkulcs8.txt", keys);
    QByteArray draws;
    const std::size_t counted = 70000;
    for (std::size_t d = 0; d < counted; ++d)
        draws += QByteArray::fromStdString(recordText(static_cast<int>(d + 1), d % 2 ? a8 : five));
    folder.write("KENO.OLD", draws);
    folder.write("nyeremeny.txt", paytable);
    // The overview's table and index fit; the pass beside them does not.
    const std::uint64_t overview = keno::overviewTableMemory(100) + keno::historyIndexMemory(counted);
    const std::uint64_t pass = DataFolder::payoutMemory(100, counted);
    QVERIFY2(pass > overview + 4096, qPrintable(QString("%1 %2").arg(pass).arg(overview)));
    hatos w(folder.path());
    BoxCatcher boxes;
    PayoutWindow tab(w, 8, overview + 4096);
    QTRY_COMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].text, QString("Nincs elég memória a nyereményekhez !"));
    QCOMPARE(control<QTableView>(*tab.window, "Table")->model()->rowCount(), 100);
    QCOMPARE(tab.text->text(), QString("Nincs elég memória a nyereményekhez !"));
    QCOMPARE(tab.table->model()->rowCount(), 0);
}

// The tab as the program shows it, nothing resized by the test: the sample's 10-number rows with
// the README's example paytable, the best balance first, its picture beside the table.
void Nyeremeny::screenshot()
{
    AppFolder folder;
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/dkulcs10.txt"), folder.file("dkulcs10.txt"));
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/KENO.OLD"), folder.file("KENO.OLD"));
    folder.write("nyeremeny.txt", "# 10 sz\xC3\xA1mos j\xC3\xA1t\xC3\xA9k\ntét 200\n10 10 100000\n10 9 10000\n10 8 1000\n"
                                  "10 7 50\n10 6 8\n10 5 2\n10 0 3\n");
    hatos w(folder.path());
    PayoutWindow tab(w, 10);
    QVERIFY(tab.shown(200));
    clickHeader(tab.table, 3); // Egyenleg, the best first
    clickLine(tab.table, 0);
    QTRY_VERIFY(tab.chart->draws() == 3000);
    QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
    QVERIFY(tab.window->grab().save(QStringLiteral(KENO_SCREENSHOTS "/nyeremeny.png")));
    // Every column shows its header whole, the long ones in two lines: no word is cut, and the
    // widest column is narrower than its header in one line.
    QHeaderView *header = tab.table->horizontalHeader();
    const QFontMetrics fm = header->fontMetrics();
    QVERIFY(header->height() >= 2 * fm.height());
    for (int c = 0; c < header->count(); ++c) {
        const QString text = tab.table->model()->headerData(c, Qt::Horizontal).toString();
        for (const QString &word : text.split(' '))
            QVERIFY2(header->sectionSize(c) >= fm.horizontalAdvance(word), qPrintable(text));
    }
    QVERIFY(header->sectionSize(7) < fm.horizontalAdvance("Leghosszabb nyeretlen sorozat"));
    // On a desktop's screen every column shows beside the picture (where the platform has fonts:
    // under Wine it draws boxes of other widths).
    if (!QFontDatabase::families().isEmpty())
        QVERIFY(header->length() <= tab.table->viewport()->width());
    // Scrolled to the far right, beside the table's scroll bar, the fixed lines stay under their columns.
    QVERIFY(tab.table->verticalScrollBar()->isVisible());
    tab.table->horizontalScrollBar()->setValue(tab.table->horizontalScrollBar()->maximum());
    QCOMPARE(tab.fixed->viewport()->width(), tab.table->viewport()->width());
    QCOMPARE(tab.fixed->columnViewportPosition(7), tab.table->columnViewportPosition(7));
}

KENO_TEST_MAIN_ON_DESKTOP_SCREEN(Nyeremeny)
#include "test_nyeremeny.moc"
