// The windows on small screens: a laptop's 1,366 × 768 at 1×, and a 1,920 × 1,080 screen at Qt's
// scale factors 1.5 and 2 (1,280 × 720 and 960 × 540 in the program's pixels). This file is built
// once for each (KENO_SCREEN_WIDTH, KENO_SCREEN_HEIGHT, KENO_SCREEN_SCALE); every tab of the
// overview, the paytable dialog, the main window and the Kulcs dialog are photographed into
// screen-WxH-*.png and checked: no figure is cut, every column can be scrolled into view, the
// window stays within the screen.

#include "support.h"
#include "windowdriver.h"

#include "app/overview/paytabledialog.h"
#include "app/window/kulcsdialog.h"
#include "examples/samplegen.h"

#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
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
// column (the row's text, "Összesen"), whole, from its left end to its right: a view of its own
// stays in place over the table's left edge (a table scrolled by less than its first column
// would still show that column's right part without it).
bool firstColumnStays(QWidget *window, QTableView *view, QString *cut)
{
    QScrollBar *sideways = view->horizontalScrollBar();
    const int kept = sideways->value();
    sideways->setValue(sideways->maximum());
    QCoreApplication::processEvents();
    bool stays = true;
    const int first = view->horizontalHeader()->sectionSize(0);
    for (int line = 0; line < std::min(view->model()->rowCount(), 3); ++line) {
        for (const int x : {4, first - 4}) {
            const QPoint at = view->viewport()->mapTo(window, QPoint(x, view->rowViewportPosition(line) + 4));
            QModelIndex shown;
            for (QWidget *under = window->childAt(at); under && !shown.isValid(); under = under->parentWidget())
                if (auto *table = qobject_cast<QTableView *>(under))
                    shown = table->indexAt(table->viewport()->mapFrom(window, at));
            if (shown.column() != 0 || shown.row() != line) {
                stays = false;
                *cut = view->objectName() + QStringLiteral(": ") + view->model()->index(line, 0).data().toString();
            }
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

// Every label, button and spin box in view is at least as large as its text needs (a label that
// wraps its words excepted, it takes lines); the cut ones are named.
QStringList controlsWhole(const QWidget *window)
{
    QStringList cut;
    if (!realFonts())
        return cut;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        const auto *label = qobject_cast<QLabel *>(w);
        if (!(label && !label->wordWrap()) && !qobject_cast<QAbstractButton *>(w) && !qobject_cast<QAbstractSpinBox *>(w))
            continue;
        const QSize need = w->minimumSizeHint();
        if (w->width() < need.width() || w->height() < need.height()) {
            const QString text = label ? label->text()
                               : qobject_cast<QAbstractButton *>(w) ? qobject_cast<QAbstractButton *>(w)->text()
                                                                     : qobject_cast<QAbstractSpinBox *>(w)->text();
            cut << QStringLiteral("%1 \"%2\": %3×%4, needs %5×%6")
                       .arg(w->objectName(), text).arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height());
        }
    }
    return cut;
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
    void kulcsDialog();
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
        // The tables but Számok's: their first column (the row's text, the draw's number) stays
        // while the figures scroll.
        if (tab != 1 && !firstColumnStays(window, view, &cut))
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
        if (tab == 3) {
            // Scrolled to the far right: the draw's number stays, the wins show.
            QScrollBar *sideways = view->horizontalScrollBar();
            sideways->setValue(sideways->maximum());
            QCoreApplication::processEvents();
            photograph(window, data + QLatin1Char('-') + names[tab] + QStringLiteral("-jobbra"));
            sideways->setValue(0);
            // The numbers of the draw and the rows beside the table.
            for (const char *side : {"HuzasokSzamok", "HuzasokSorok"})
                if (!figuresWhole(control<QTableView>(*window, side), &cut))
                    faults << names[tab] + QStringLiteral(": cut ") + cut;
            for (const QString &c : controlsWhole(control<QWidget>(*window, "HuzasokLegjobb")->parentWidget()))
                faults << names[tab] + QStringLiteral(": cut ") + c;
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

// Kulcs… over the main window, with a request typed and its key made: within the screen, its
// title, every number of the grid and every label and button whole.
void Screens::kulcsDialog()
{
    AppFolder folder;
    sampleFolder(folder);
    hatos w(folder.path());
    scanned(w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList faults;
    bool seen = false;
    QTimer::singleShot(0, &w, [&] {
        auto *dialog = qobject_cast<KulcsDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        if (!QTest::qWaitForWindowExposed(dialog))
            faults << QStringLiteral("the Kulcs dialog is not shown");
        photograph(dialog, QStringLiteral("kulcs"));
        // Twenty numbers, the most, and a key made for eleven of them.
        control<QLineEdit>(*dialog, "Szamok")->setText(
            QStringLiteral("1 8 17 22 28 33 38 44 49 55 57 61 64 66 70 72 75 77 79 80"));
        QCoreApplication::processEvents();
        photograph(dialog, QStringLiteral("kulcs-husz"));
        faults << controlsWhole(dialog);
        control<QLineEdit>(*dialog, "Szamok")->setText(QStringLiteral("5 10 15 20 25 30 35 40 45 50 55"));
        control<QSpinBox>(*dialog, "Talalat")->setValue(6);
        control<QSpinBox>(*dialog, "Kihuzva")->setValue(6);
        click(control<QPushButton>(*dialog, "Keszit"));
        if (!QTest::qWaitFor([&] { return control<QPushButton>(*dialog, "Mentes")->isEnabled(); }, 20000))
            faults << QStringLiteral("no key made");
        QCoreApplication::processEvents();
        photograph(dialog, QStringLiteral("kulcs-kesz"));
        faults << controlsWhole(dialog);
        if (realFonts() && !withinScreen(dialog)) // as the tabs' window: see everyTab
            faults << QStringLiteral("the Kulcs dialog is larger than the screen: %1×%2")
                          .arg(dialog->frameGeometry().width()).arg(dialog->frameGeometry().height());
        if (realFonts() && dialog->width() < dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 120)
            faults << QStringLiteral("the Kulcs dialog's title is cut");
        dialog->reject();
    });
    click(control<QPushButton>(w, "Command3D8"));
    QVERIFY(seen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    return runTestsOnScreen<Screens>(argc, argv, KENO_SCREEN_WIDTH, KENO_SCREEN_HEIGHT, KENO_SCREEN_SCALE);
}
#include "test_screens.moc"
