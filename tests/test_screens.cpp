// The windows on small screens: a laptop's 1,366 × 768 at 1×, and a 1,920 × 1,080 screen at Qt's
// scale factors 1.5 and 2 (1,280 × 720 and 960 × 540 in the program's pixels). This file is built
// once for each (KENO_SCREEN_WIDTH, KENO_SCREEN_HEIGHT, KENO_SCREEN_SCALE); every tab of the overview, the paytable dialog and the main
// window are photographed into screen-WxH-*.png and checked: no figure is cut, every column can be
// scrolled into view, the window stays within the screen.

#include "support.h"
#include "windowdriver.h"

#include "app/overview/paytabledialog.h"
#include "examples/samplegen.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace {

// The screen as the program sees it.
const int screenWidth = static_cast<int>(KENO_SCREEN_WIDTH / KENO_SCREEN_SCALE);
const int screenHeight = static_cast<int>(KENO_SCREEN_HEIGHT / KENO_SCREEN_SCALE);
const QString screenName = QStringLiteral("%1x%2").arg(screenWidth).arg(screenHeight);

// Under Wine the offscreen platform finds no fonts and draws every letter as a box, so widths
// measured from texts mean nothing there.
bool realFonts() { return !QFontDatabase::families().isEmpty(); }

const QByteArray paytable = "# 10 sz\xC3\xA1mos j\xC3\xA1t\xC3\xA9k\ntét 200\n10 10 100000\n10 9 10000\n10 8 1000\n"
                            "10 7 50\n10 6 8\n10 5 2\n10 0 3\n";

// The sample's 10-number rows and history, or rows of the player's own choosing over 9,999 draws,
// which chance alone seldom hits whole (the columns without figures are narrowed there).
void sampleFolder(AppFolder &folder)
{
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/dkulcs10.txt"), folder.file("dkulcs10.txt"));
    QFile::copy(QStringLiteral(KENO_EXAMPLES "/KENO.OLD"), folder.file("KENO.OLD"));
    folder.write("nyeremeny.txt", paytable);
}

void ownRowsFolder(AppFolder &folder)
{
    keno::sample::Random random(3);
    std::vector<keno::sample::Draw> draws;
    folder.write("KENO.OLD", QByteArray::fromStdString(keno::sample::makeHistory(random, 9999, draws)));
    std::vector<QByteArray> lines;
    for (int r = 0; r < 300; ++r) {
        std::vector<int> numbers(80);
        std::iota(numbers.begin(), numbers.end(), 1);
        for (int i = 0; i < 10; ++i)
            std::swap(numbers[static_cast<std::size_t>(i)], numbers[static_cast<std::size_t>(i + random.below(80 - i))]);
        std::sort(numbers.begin(), numbers.begin() + 10);
        QByteArray line;
        for (int i = 0; i < 10; ++i)
            line += (i ? " " : "") + QByteArray::number(numbers[static_cast<std::size_t>(i)]).rightJustified(2, '0');
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    QByteArray keys;
    for (const QByteArray &line : lines)
        keys += line + "\r\n";
    folder.write("dkulcs10.txt", keys);
    folder.write("nyeremeny.txt", paytable);
}

void clickHeader(QTableView *view, int column)
{
    QHeaderView *header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

// Where a cell's text is drawn: the cell less the style's margins at both ends.
int textRoom(const QTableView *view, int column)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->horizontalHeader()->sectionSize(column) - 2 * margin;
}

// Every figure of the table's lines (the first 200) fits its cell as the selected line's bold
// text; the first cut one is named.
bool figuresWhole(const QTableView *view, QString *cut)
{
    if (!realFonts())
        return true;
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QAbstractItemModel *model = view->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        for (int r = 0; r < std::min(model->rowCount(), 200); ++r) {
            const QString text = model->index(r, c).data().toString();
            if (metrics.horizontalAdvance(text) > textRoom(view, c)) {
                *cut = view->objectName() + QStringLiteral(": ") + text;
                return false;
            }
        }
    }
    return true;
}

// Scrolled to its far right, the table shows its last column whole; at its left, the first.
bool scrollsToEveryColumn(QTableView *view, QString *cut)
{
    QHeaderView *header = view->horizontalHeader();
    QScrollBar *sideways = view->horizontalScrollBar();
    const int kept = sideways->value();
    sideways->setValue(sideways->maximum());
    QCoreApplication::processEvents();
    const int last = header->count() - 1;
    const bool whole = header->sectionViewportPosition(last) + header->sectionSize(last) <= view->viewport()->width();
    sideways->setValue(kept);
    if (!whole)
        *cut = view->objectName() + QStringLiteral(": ") + view->model()->headerData(last, Qt::Horizontal).toString();
    return whole;
}

// Scrolled to its far right, what shows at the left of the table's lines is still each line's first
// column (the row's text, "Összesen"): a view of its own stays in place over the table's left edge.
bool firstColumnStays(QWidget *window, QTableView *view, QString *cut)
{
    QScrollBar *sideways = view->horizontalScrollBar();
    const int kept = sideways->value();
    sideways->setValue(sideways->maximum());
    QCoreApplication::processEvents();
    bool stays = true;
    for (int line = 0; line < std::min(view->model()->rowCount(), 3); ++line) {
        const QPoint at = view->viewport()->mapTo(window, QPoint(8, view->rowViewportPosition(line) + 4));
        QModelIndex shown;
        for (QWidget *under = window->childAt(at); under && !shown.isValid(); under = under->parentWidget())
            if (auto *table = qobject_cast<QTableView *>(under))
                shown = table->indexAt(table->viewport()->mapFrom(window, at));
        if (shown.column() != 0 || shown.row() != line) {
            stays = false;
            *cut = view->objectName() + QStringLiteral(": ") + view->model()->index(line, 0).data().toString();
        }
    }
    sideways->setValue(kept);
    return stays;
}

bool withinScreen(const QWidget *window)
{
    const QRect available = window->screen()->availableGeometry();
    return window->frameGeometry().width() <= available.width() && window->frameGeometry().height() <= available.height();
}

void photograph(QWidget *window, const QString &what)
{
    QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
    const QString file = QStringLiteral(KENO_SCREENSHOTS "/screen-%1-%2.png").arg(screenName, what);
    QVERIFY2(window->grab().save(file), qPrintable(file));
}

} // namespace

class Screens : public QObject {
    Q_OBJECT
private slots:
    void screenOfTheTests();
    void mainWindow();
    void everyTab_data();
    void everyTab();
};

void Screens::screenOfTheTests()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry(), QRect(0, 0, screenWidth, screenHeight));
    QCOMPARE(screen->devicePixelRatio(), double(KENO_SCREEN_SCALE));
}

void Screens::mainWindow()
{
    AppFolder folder;
    sampleFolder(folder);
    hatos w(folder.path());
    scanned(w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(withinScreen(&w));
    photograph(&w, QStringLiteral("hatos"));
}

void Screens::everyTab_data()
{
    QTest::addColumn<bool>("sample");
    QTest::newRow("minta") << true;
    QTest::newRow("sajat") << false;
}

void Screens::everyTab()
{
    QFETCH(bool, sample);
    AppFolder folder;
    if (sample)
        sampleFolder(folder);
    else
        ownRowsFolder(folder);
    const QString data = QString::fromLatin1(QTest::currentDataTag());
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    click(Command3D6(w));
    QTRY_VERIFY_WITH_TIMEOUT(Command3D6(w)->isEnabled() && w.findChild<QWidget *>("osszesito"), 20000);
    QWidget *window = w.findChild<QWidget *>("osszesito");
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *tabs = control<QTabWidget>(*window, "Tabs");
    const QStringList names = {"kombinaciok", "szamok", "nyeremeny", "huzasok"};
    const QStringList tables = {"Table", "Szamok", "Nyeremeny", "Huzasok"};
    QCOMPARE(tabs->count(), int(names.size()));
    QStringList faults;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        auto *view = control<QTableView>(*window, tables[tab]);
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible() && view->model()->rowCount() > 0, 20000);
        // A line selected, as the player has one: its figures in bold.
        view->setCurrentIndex(view->model()->index(0, 0));
        if (tab != 1)
            clickHeader(view, 1); // the most first: the widest figures in sight
        QTest::qWait(50);
        photograph(window, data + QLatin1Char('-') + names[tab]);
        // Every fault of every tab is told, not only the first.
        QString cut;
        // Where every letter is drawn as a box (Wine's offscreen platform) the widgets ask for
        // more room than real letters need: the fit is checked with real fonts only.
        if (realFonts() && !withinScreen(window))
            faults << names[tab] + QStringLiteral(": the window is larger than the screen: %1×%2 at %3,%4")
                                       .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())
                                       .arg(window->frameGeometry().x()).arg(window->frameGeometry().y());
        if (!figuresWhole(view, &cut))
            faults << names[tab] + QStringLiteral(": cut ") + cut;
        if (!scrollsToEveryColumn(view, &cut))
            faults << names[tab] + QStringLiteral(": out of reach ") + cut;
        // The tabs of the combinations: their row text stays while the figures scroll.
        if ((tab == 0 || tab == 2) && !firstColumnStays(window, view, &cut))
            faults << names[tab] + QStringLiteral(": scrolled away ") + cut;
        if (tab == 2) {
            auto *fixed = control<QTableView>(*window, "NyeremenyOsszesen");
            if (!figuresWhole(fixed, &cut))
                faults << names[tab] + QStringLiteral(": cut ") + cut;
            // The fixed lines scroll with the table: Összesen stays too.
            QScrollBar *sideways = view->horizontalScrollBar();
            sideways->setValue(sideways->maximum());
            QCoreApplication::processEvents();
            const QPoint at = fixed->viewport()->mapTo(window, QPoint(8, fixed->rowViewportPosition(0) + 4));
            QModelIndex shown;
            for (QWidget *under = window->childAt(at); under && !shown.isValid(); under = under->parentWidget())
                if (auto *table = qobject_cast<QTableView *>(under))
                    shown = table->indexAt(table->viewport()->mapFrom(window, at));
            if (shown.data().toString() != QStringLiteral("Összesen"))
                faults << names[tab] + QStringLiteral(": Összesen scrolled away, shows ") + shown.data().toString();
            photograph(window, data + QLatin1Char('-') + names[tab] + QStringLiteral("-jobbra"));
            sideways->setValue(0);
        }
    }
    // "Várható" under Kombinációk: each figure within its column.
    tabs->setCurrentIndex(0);
    auto *table = control<QTableView>(*window, "Table");
    const QStringList expected = window->findChild<QWidget *>("Varhato")->property("texts").toStringList();
    const QFontMetrics plain(window->findChild<QWidget *>("Varhato")->font());
    for (int c = 0; c < expected.size() && realFonts(); ++c)
        if (plain.horizontalAdvance(expected[c]) + 8 > table->horizontalHeader()->sectionSize(c))
            faults << QStringLiteral("Várható: cut ") + expected[c];

    // The paytable dialog over the Nyeremény tab: its title whole, within the screen.
    tabs->setCurrentIndex(2);
    bool seen = false, titleWhole = false, dialogWithin = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<PaytableDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer.stop();
        seen = true;
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        photograph(dialog, data + QStringLiteral("-nyeremenytabla"));
        const int title = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
        titleWhole = !realFonts() || dialog->width() >= title + 120;
        dialogWithin = withinScreen(dialog);
        dialog->reject();
    });
    timer.start(5);
    click(control<QPushButton>(*window, "Nyeremenytabla"));
    QVERIFY(seen);
    if (!titleWhole)
        faults << QStringLiteral("the paytable dialog's title is cut");
    if (!dialogWithin)
        faults << QStringLiteral("the paytable dialog is larger than the screen");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    return runTestsOnScreen<Screens>(argc, argv, KENO_SCREEN_WIDTH, KENO_SCREEN_HEIGHT, KENO_SCREEN_SCALE);
}
#include "test_screens.moc"
