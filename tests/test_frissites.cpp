// Frissítés through the window: the button and its file dialog, a dropped file, and a write that
// fails half way, which leaves KENO.OLD and KENO.BAK as they were.

#include "records.h"
#include "support.h"
#include "windowdriver.h"

#include "app/qtconvert.h"
#include "textio/outputfile.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QMimeData>
#include <QStandardPaths>

#include <csignal>
#include <memory>
#include <cerrno>
#include <cstring>
#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

namespace {

QPushButton *Command3D7(const hatos &w) { return control<QPushButton>(w, "Command3D7"); }

QStringList lineTexts(const QTableView *view, int line)
{
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out << view->model()->index(line, c).data().toString();
    return out;
}

const QList<int> d1 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
const QList<int> d2 = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
const QList<int> d3 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};

QByteArray csvLine(const char *head, const QList<int> &numbers)
{
    QByteArray line = head;
    for (int n : numbers)
        line += ";" + QByteArray::number(n);
    return line + "\r\n";
}

// The operator's file: newest first, a head line.
const QByteArray operatorFile = "Év;Hét;Nap;Dátum;Szám1\r\n" + csvLine("2025;35;3;2025.08.27.", d3)
                              + csvLine("2025;35;2;2025.08.26.", d2) + csvLine("2025;35;1;2025.08.25.", d1);
const QByteArray history = record(9998, d1);
const QByteArray updated = history + record("9999", d2) + record("10000", d3);
const QByteArray keyFile = "01 02 03 04 05 06 07 08 09 10\r\n";

// A folder of downloads beside the application folder, with the operator's file in it.
struct Downloads {
    QTemporaryDir dir;
    QString file() const { return dir.filePath("keno.csv"); }
    Downloads()
    {
        QFile f(file());
        if (!f.open(QIODevice::WriteOnly) || f.write(operatorFile) != operatorFile.size())
            qFatal("cannot write the operator's file");
    }
};

// Waits for the update started by the test to end, closing its box, and returns what it said.
BoxCatcher::Box updateBox(hatos &w)
{
    BoxCatcher boxes;
    QElapsedTimer waited;
    waited.start();
    while (!(Command3D7(w)->isEnabled() && !boxes.seen.empty()) && waited.elapsed() < 10000)
        QTest::qWait(10);
    if (boxes.seen.empty())
        return {QString(), QStringLiteral("(no box)"), QMessageBox::NoIcon};
    return boxes.seen.front();
}

} // namespace

class Frissites : public QObject {
    Q_OBJECT
private slots:
    void init();
    void throughTheButton();
    void startFolder();
    void cancelledDialog();
    void droppedFile();
    void openOverviewFollows();
    void failedWriteKeepsBoth();
    void refusedFiles();
};

// Every case starts with nothing remembered.
void Frissites::init()
{
    QSettings(QSettings::IniFormat, QSettings::UserScope, "keno-eletut", "keno-eletut").clear();
}

namespace {

// Presses Frissítés and notes where its dialog starts and what its name box holds; then takes the
// file given, waiting for the update's box, or cancels.
struct DialogStart {
    QString folder;
    QString typed;
};
// The step that takes the file given in Frissítés's file dialog, or cancels it without one.
ModalAnswers::Step fileDialog(const QString &take, DialogStart *seen = nullptr, QStringList *filters = nullptr)
{
    return [=](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        if (seen) {
            seen->folder = dialog->directory().absolutePath();
            if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
                seen->typed = name->text();
            else
                seen->typed = "(no name box)";
        }
        if (filters)
            *filters = dialog->nameFilters();
        if (take.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(take);
            static_cast<QDialog *>(dialog)->accept();
        }
        return true;
    };
}

DialogStart pressFrissites(hatos &w, const QString &take = QString())
{
    DialogStart seen;
    ModalAnswers answers({updateSource("FileValasztasa"), fileDialog(take, &seen)});
    click(Command3D7(w));
    if (!answers.done())
        qWarning("no file dialog");
    if (!take.isEmpty())
        updateBox(w);
    return seen;
}

} // namespace

// The dialog starts in the folder of the last update; else in the downloads folder; else at home;
// always with an empty name box.
void Frissites::startFolder()
{
#if defined(Q_OS_UNIX)
    // A home of the test's own, first without a downloads folder.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
#endif
    const auto absolute = [](const QString &path) { return QDir(path).absolutePath(); };
    AppFolder folder;
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    DialogStart seen;
#if defined(Q_OS_UNIX)
    QVERIFY(!QDir(downloads).exists());
    seen = pressFrissites(w);
    QCOMPARE(seen.folder, absolute(home.path()));
    QCOMPARE(seen.typed, QString());
    QVERIFY(QDir().mkpath(downloads));
#endif
    seen = pressFrissites(w);
    QCOMPARE(seen.folder, QDir(downloads).exists() ? absolute(downloads) : absolute(QDir::homePath()));
    QCOMPARE(seen.typed, QString());

    // After an update from a folder, there, also in a window opened later; gone, the fallback again.
    auto elsewhere = std::make_unique<Downloads>();
    pressFrissites(w, elsewhere->file());
    QCOMPARE(folder.read("KENO.OLD"), updated);
    seen = pressFrissites(w);
    QCOMPARE(seen.folder, absolute(elsewhere->dir.path()));
    QCOMPARE(seen.typed, QString());
    {
        hatos later(folder.path());
        later.show();
        QCOMPARE(pressFrissites(later).folder, absolute(elsewhere->dir.path()));
    }
    elsewhere.reset();
    seen = pressFrissites(w);
    QCOMPARE(seen.folder, QDir(downloads).exists() ? absolute(downloads) : absolute(QDir::homePath()));
    QCOMPARE(seen.typed, QString());
}

void Frissites::throughTheButton()
{
    AppFolder folder;
    folder.write("KENO.OLD", history);
    folder.write("KENO.BAK", "older backup");
    folder.write("dkulcs10.txt", keyFile);
    Downloads downloads;
    hatos w(folder.path());
    w.show();
    scanned(w);
    const QStringList results = rowsOf(List4(w));
    QCOMPARE(results, (QStringList{" 9998  9998", "*  1   0"}));

    QStringList filters, question;
    DialogStart start;
    {
        ModalAnswers answers({updateSource("FileValasztasa", &question), fileDialog(downloads.file(), &start, &filters)});
        click(Command3D7(w));
        QVERIFY(answers.done());
    }
    const QString startFolder = start.folder;
    // First the question where from: Letöltés is the default, Mégse the answer to Escape.
    QCOMPARE(question, (QStringList{"Korvanex/2012", "Honnan frissítsen?", "&Letöltés(default)", "&File választása…",
                                    "Mégse(escape)"}));
    const BoxCatcher::Box box = updateBox(w);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.title, QString("Korvanex/2012"));
    // List1 holds the rows: the box says what they did in the new draws (no paytable: no third line).
    QCOMPARE(box.text, QString("2 új húzás: 9999–10000 (utolsó: 2025.08.27.)\n"
                               "A lista legjobb eredménye az új húzásokban: 10 találat (1 sor, 10000. húzás)."));
    QCOMPARE(filters, QStringList{"Keno eredmények (*.csv)"});
    const QString downloadsFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (QDir(downloadsFolder).exists())
        QCOMPARE(startFolder, QDir(downloadsFolder).absolutePath());
    QCOMPARE(folder.read("KENO.OLD"), updated);
    QCOMPARE(folder.read("KENO.BAK"), history);
    QCOMPARE(folder.entries(), (QStringList{"KENO.BAK", "KENO.OLD", "dkulcs10.txt"}));
    // The window shows the new history at once: the last draw number, and the track record in
    // view scanned again; a scan reads the new history too.
    QCOMPARE(Label1(w)->text(), QString("10000"));
    QCOMPARE(rowsOf(List4(w)), (QStringList{" 9998  9998", " 10000  2", "*  2   0"}));
    scanned(w);
    QCOMPARE(rowsOf(List4(w)), (QStringList{" 9998  9998", " 10000  2", "*  2   0"}));

    // Again: nothing new.
    {
        ModalAnswers answers({updateSource("FileValasztasa"), fileDialog(downloads.file())});
        click(Command3D7(w));
        QVERIFY(answers.done());
    }
    const BoxCatcher::Box again = updateBox(w);
    QCOMPARE(again.icon, QMessageBox::Information);
    // The box says which draw the history already ends with, and when to come back.
    QVERIFY2(again.text.startsWith("Nincs új húzás a fileban: " + QDir::toNativeSeparators(downloads.file())
                                   + " !\nA KENO.OLD már tartalmazza a file utolsó húzását (10000. húzás"),
             qPrintable(again.text));
    QVERIFY(again.text.endsWith("). A következő sorsolás után töltse le újra."));
    QCOMPARE(folder.read("KENO.OLD"), updated);
    QCOMPARE(folder.read("KENO.BAK"), history);
}

void Frissites::cancelledDialog()
{
    AppFolder folder;
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    BoxCatcher boxes;
    {
        ModalAnswers answers({updateSource("FileValasztasa"), fileDialog(QString())});
        click(Command3D7(w));
        QVERIFY(answers.done());
    }
    // Mégse in the question where from, and Escape there, neither download nor ask for a file.
    {
        ModalAnswers answers({updateSource("Megse")});
        click(Command3D7(w));
        QVERIFY(answers.done());
    }
    {
        ModalAnswers answers({[](QWidget *modal) {
            if (modal->objectName() != "HonnanFrissitsen")
                return false;
            QTest::keyClick(modal, Qt::Key_Escape);
            return true;
        }});
        click(Command3D7(w));
        QVERIFY(answers.done());
    }
    QTest::qWait(200);
    QVERIFY(boxes.seen.empty());
    QVERIFY(Command3D7(w)->isEnabled());
    QVERIFY(!w.findChild<QWidget *>("LetoltesFolyik"));
    QCOMPARE(folder.entries(), QStringList{"KENO.OLD"});
    QCOMPARE(folder.read("KENO.OLD"), history);
}

void Frissites::droppedFile()
{
    AppFolder folder;
    Downloads downloads;
    hatos w(folder.path());
    w.show();
    QVERIFY(dropOn(w, downloads.file()));
    const BoxCatcher::Box box = updateBox(w);
    // With no history, the file's draws make it, numbered from the oldest.
    QCOMPARE(box.text, QString("3 új húzás: 1–3 (utolsó: 2025.08.27.)"));
    QCOMPARE(folder.read("KENO.OLD"), record(1, d1) + record(2, d2) + record(3, d3));
    QCOMPARE(folder.entries(), QStringList{"KENO.OLD"});

    // Something else than a .csv is not taken.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(folder.file("KENO.OLD"))});
    QDragEnterEvent other(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &other);
    QVERIFY(!other.isAccepted());
}

// An overview open during Frissítés is computed again on the new history, in the tab, the sort
// and on the line it showed, and its next save holds the new history's figures.
void Frissites::openOverviewFollows()
{
    AppFolder folder;
    folder.write("KENO.OLD", history);
    folder.write("dkulcs10.txt", "11 12 13 14 15 16 17 18 19 20\r\n01 02 03 04 05 06 07 08 09 10\r\n");
    Downloads downloads;
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    click(Command3D6(w));
    QTRY_VERIFY_WITH_TIMEOUT(Command3D6(w)->isEnabled() && w.findChild<QWidget *>("osszesito"), 20000);
    QWidget *window = w.findChild<QWidget *>("osszesito");
    auto *table = control<QTableView>(*window, "Table");
    auto *tabs = control<QTabWidget>(*window, "Tabs");
    QHeaderView *header = table->horizontalHeader();
    const QPoint fullHits(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, fullHits); // the most full hits first
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, fullHits); // the fewest first
    const QString rowA = "01 02 03 04 05 06 07 08 09 10";
    QCOMPARE(lineTexts(table, 1).mid(0, 3), (QStringList{rowA, "1", "9998"}));
    table->setCurrentIndex(table->model()->index(1, 0));
    tabs->setCurrentIndex(1);

    QVERIFY(dropOn(w, downloads.file()));
    const BoxCatcher::Box box = updateBox(w);
    QCOMPARE(box.text, QString("2 új húzás: 9999–10000 (utolsó: 2025.08.27.)\n"
                               "A lista legjobb eredménye az új húzásokban: 10 találat (1 sor, 9999. húzás)."));
    QTRY_VERIFY_WITH_TIMEOUT(Command3D6(w)->isEnabled() && lineTexts(table, 1).value(1) == "2", 20000);
    QCOMPARE(lineTexts(table, 0).mid(0, 3), (QStringList{"11 12 13 14 15 16 17 18 19 20", "1", "9999"}));
    QCOMPARE(lineTexts(table, 1).mid(0, 3), (QStringList{rowA, "2", "10000"}));
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(table->currentIndex().row(), 1);
    QCOMPARE(Label1(w)->text(), QString("10000"));

    tabs->setCurrentIndex(0);
    {
        BoxCatcher boxes;
        click(control<QPushButton>(*window, "Mentes"));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
    }
    const QByteArray saved = folder.read("osszesito001.csv");
    QVERIFY2(saved.contains("\r\n11 12 13 14 15 16 17 18 19 20;1;9999;1;"), saved.constData());
    QVERIFY2(saved.contains("\r\n01 02 03 04 05 06 07 08 09 10;2;10000;0;"), saved.constData());
}

// The tests run as root, which ignores a read-only folder: the file size limit makes the write fail.
void Frissites::failedWriteKeepsBoth()
{
#if defined(Q_OS_UNIX)
    AppFolder folder;
    folder.write("KENO.OLD", history);
    folder.write("KENO.BAK", "older backup");
    Downloads downloads;
    hatos w(folder.path());
    w.show();
    FileSizeLimit limit(70);
    QVERIFY(limit.active());
    QVERIFY(dropOn(w, downloads.file()));
    const BoxCatcher::Box box = updateBox(w);
    limit.lift();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, "A mentés nem sikerült: " + QDir::toNativeSeparators(folder.file("KENO.OLD")) + " !\n"
                           + QString("a file nagyobb lenne, mint amit a rendszer megenged\nSzabadítson fel helyet a lemezen, aztán próbálja újra."));
    QCOMPARE(folder.read("KENO.OLD"), history);
    QCOMPARE(folder.read("KENO.BAK"), QByteArray("older backup"));
    QCOMPARE(folder.entries(), (QStringList{"KENO.BAK", "KENO.OLD"}));
#else
    QSKIP("needs a file size limit");
#endif
}

namespace {

// Drops the file on the window and returns the box the update ended with.
BoxCatcher::Box dropped(hatos &w, const QString &file)
{
    dropOn(w, file);
    return updateBox(w);
}

} // namespace

// Each file that would write wrong draws is refused with a box that says why, and nothing is
// written: KENO.OLD and KENO.BAK stay as they were, and no other file is left.
void Frissites::refusedFiles()
{
    const QList<int> d4 = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40};
    const QByteArray head = "Év;Hét;Nap;Dátum;Szám1\r\n";
    const QByteArray line4 = csvLine("2025;35;4;2025.08.28.", d4);
    const QByteArray line3 = csvLine("2025;35;3;2025.08.27.", d3), line2 = csvLine("2025;35;2;2025.08.26.", d2),
                     line1 = csvLine("2025;35;1;2025.08.25.", d1);
    const QByteArray twoKept = record(9997, d1) + record(9998, d2); // ends at d2, the file's second draw
    // Every refusal ends with what the player can do.
    const QString unchanged = "\nA KENO.OLD nem változott. ";
    const QString again = "Töltse le újra a Keno eredményeit: a Frissítés Letöltés gombjával, vagy a lottózó "
                          "honlapjáról (szerencsejatek.hu, Keno, nyerőszámok: keno.csv).";
    const struct {
        const char *name;
        QByteArray file;
        QByteArray history;
        QString text; // the path of the file follows each
    } cases[] = {
        {"no draw", "<html><body>Keno</body></html>\r\n", history, "A fileban nincs Keno húzás: %1 !" + unchanged + again},
        {"a conflict in the overlap", head + line3 + line2 + csvLine("2025;35;1;2025.08.25.", d4), twoKept,
         "A file 4. sora nem egyezik a KENO.OLD 9997. húzásával: %1 !" + unchanged
             + "Ha a KENO.OLD-ot kézzel írta vagy javította, nézze meg benne ezt a húzást; ha az jó, " + again},
        {"a doubled line", head + line4 + line3 + line3 + line2 + line1, twoKept,
         "Kétszer szereplő húzás a fileban (3. sor): %1 !" + unchanged + again},
        {"dates out of order", head + csvLine("2025;35;4;2025.08.26.", d4) + line3 + line2 + line1, twoKept,
         "A húzások dátuma nem követi a sorrendjüket (2. sor): %1 !" + unchanged + again},
        {"a cut last line", line1 + line2 + line3 + line4.chopped(2), twoKept,
         "A file csonkának látszik (az utolsó sora nem ér véget): %1 !" + unchanged + "A letöltés félbeszakadhatott. " + again},
        {"past draw 99,999", operatorFile, record("99998", d1),
         "A KENO.OLD legfeljebb a 99999. húzásig vezethető, a frissítés túllépné: %1 !" + unchanged
             + "Nevezze át a KENO.OLD-ot (a régi így megmarad), és a Frissítés a fájl összes húzásából új KENO.OLD-ot ír, "
               "1-től számozva."},
        {"a line over 4 KB", head + QByteArray(5000, ';') + "\r\n" + line1, history,
         "Túl hosszú sor a fileban (2. sor, 4 KB fölött): %1 !" + unchanged + again},
    };
    for (const auto &c : cases) {
        AppFolder folder;
        folder.write("KENO.OLD", c.history);
        folder.write("KENO.BAK", "older backup");
        QTemporaryDir downloads;
        const QString file = downloads.filePath("keno.csv");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(c.file) == c.file.size());
        f.close();
        hatos w(folder.path());
        w.show();
        const BoxCatcher::Box box = dropped(w, file);
        QVERIFY2(box.icon == QMessageBox::Critical, c.name);
        QCOMPARE(box.text, c.text.arg(QDir::toNativeSeparators(file)));
        QCOMPARE(folder.read("KENO.OLD"), c.history);
        QCOMPARE(folder.read("KENO.BAK"), QByteArray("older backup"));
        QCOMPARE(folder.entries(), (QStringList{"KENO.BAK", "KENO.OLD"}));
    }

    // Another update of the folder running (its lock held here): refused, nothing written.
    AppFolder folder;
    folder.write("KENO.OLD", history);
    Downloads downloads;
    auto other = std::make_unique<keno::UpdateLock>();
    bool busy = false;
    std::string reason;
    QVERIFY(other->acquire(qtconvert::toPath(folder.path()), busy, reason));
    hatos w(folder.path());
    w.show();
    const BoxCatcher::Box box = dropped(w, downloads.file());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, "Ebben a mappában már fut egy Frissítés: " + QDir::toNativeSeparators(folder.path())
                           + " !\nVárja meg a végét, és próbálja újra.");
    QCOMPARE(folder.read("KENO.OLD"), history);
    other.reset(); // on Windows its lock file goes with it
    QCOMPARE(folder.entries(), QStringList{"KENO.OLD"});
}

QTEST_MAIN(Frissites)
#include "test_frissites.moc"
