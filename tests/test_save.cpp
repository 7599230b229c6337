// Saving the result list with L or l in the result list.

#include "support.h"
#include "windowdriver.h"

#include "app/qtconvert.h"
#include "app/savelist.h"
#include "textio/outputfile.h"
#include "textio/report.h"

#include <QAction>
#include <QFileInfo>
#include <QProcess>

#include <memory>

#include <cerrno>
#include <csignal>
#include <cstring>
#if defined(Q_OS_UNIX)
#include <sys/wait.h>
#include <unistd.h>
#endif
#if defined(Q_OS_UNIX)
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

const QByteArray keyFile = "01 02 03 04 05 06 07 08 09 10\r\n";
const QByteArray history =
    "   1 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n"
    "   5 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n"
    "   8 11 12 13 14 15 16 17 18 19 20 31 32 33 34 35 36 37 38 39 40\r\n";
const QByteArray savedRows = "    1  1\r\n    5  4\r\n*  2   3\r\n";

QString doneText(const AppFolder &folder, const QString &name)
{
    return "A mentés az " + QDir::toNativeSeparators(folder.file(name)) + " file-ba történt !";
}

void prepare(const AppFolder &folder)
{
    folder.write("dkulcs10.txt", keyFile);
    folder.write("KENO.OLD", history);
}

} // namespace

class Save : public QObject {
    Q_OBJECT
private slots:
    void firstAndSecondSave();
    void existingListsAreKept();
    void savedFromTheContextMenu();
    void emptyList();
    void keysThatWriteNothing_data();
    void keysThatWriteNothing();
    void vanishedFolder();
    void confirmedOnlyWhenComplete();
    void failedWriteLeavesNothing();
    void listFileNames();
    void fileAppearingDuringTheWrite_data();
    void fileAppearingDuringTheWrite();
    void twoProcessesSaving();
    void manyRows();
    void ordinaryFileMode_data();
    void ordinaryFileMode();
    void namedTemporaryWay_data();
    void namedTemporaryWay();
    void killedSaveLeavesNothing();
    void staleTemporariesRemoved();
};

void Save::firstAndSecondSave()
{
    AppFolder folder;
    prepare(folder);
    hatos w(folder.path());
    scanned(w);
    List4(w)->setFocus();
    {
        BoxCatcher boxes;
        QTest::keyClick(List4(w), 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
        QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
        QCOMPARE(boxes.seen[0].text, doneText(folder, "lista001.txt"));
    }
    QCOMPARE(folder.read("lista001.txt"), savedRows);
    {
        BoxCatcher boxes;
        QTest::keyClick(List4(w), 'l');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, doneText(folder, "lista002.txt"));
    }
    QCOMPARE(folder.read("lista002.txt"), savedRows);
    QCOMPARE(List4(w)->model()->rowCount(), 3); // the key went on to the list, which kept its rows
}

// The context menu's "Mentés (L)" saves as L does, to the same bytes; the list's tooltip names the
// key.
void Save::savedFromTheContextMenu()
{
    AppFolder folder;
    prepare(folder);
    hatos w(folder.path());
    scanned(w);
    QCOMPARE(List4(w)->toolTip(), QString(" Click a listára, majd  L  vagy  l  megnyomására ment.  "));
    QCOMPARE(List4(w)->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction *save = nullptr;
    for (QAction *action : List4(w)->actions())
        if (action->text() == QString("Mentés (L)"))
            save = action;
    QVERIFY(save);
    List4(w)->setFocus();
    {
        BoxCatcher boxes;
        QTest::keyClick(List4(w), 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
    }
    {
        BoxCatcher boxes;
        save->trigger();
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
        QCOMPARE(boxes.seen[0].text, doneText(folder, "lista002.txt"));
    }
    QCOMPARE(folder.read("lista001.txt"), savedRows);
    QCOMPARE(folder.read("lista002.txt"), savedRows);
    // An emptied list is saved as L saves it: an empty file.
    click(Command3D2(w));
    {
        BoxCatcher boxes;
        save->trigger();
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, doneText(folder, "lista003.txt"));
    }
    QCOMPARE(QFileInfo(folder.file("lista003.txt")).size(), 0);
}

void Save::existingListsAreKept()
{
    AppFolder folder;
    prepare(folder);
    folder.write("lista001.txt", "earlier run\r\n");
    folder.write("lista002.txt", "another\r\n");
    folder.write("lista004.txt", "later\r\n");
    hatos w(folder.path());
    scanned(w);
    QStringList confirmed;
    for (int i = 0; i < 2; ++i) {
        BoxCatcher boxes;
        QTest::keyClick(List4(w), 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        confirmed << boxes.seen[0].text;
    }
    QCOMPARE(confirmed, (QStringList{doneText(folder, "lista003.txt"), doneText(folder, "lista005.txt")}));
    QCOMPARE(folder.read("lista001.txt"), QByteArray("earlier run\r\n"));
    QCOMPARE(folder.read("lista002.txt"), QByteArray("another\r\n"));
    QCOMPARE(folder.read("lista004.txt"), QByteArray("later\r\n"));
    QCOMPARE(folder.read("lista003.txt"), savedRows);
    QCOMPARE(folder.read("lista005.txt"), savedRows);
}

void Save::emptyList()
{
    AppFolder folder;
    hatos w(folder.path());
    w.show();
    BoxCatcher boxes;
    QTest::keyClick(List4(w), 'l');
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].text, doneText(folder, "lista001.txt"));
    QVERIFY(QFileInfo::exists(folder.file("lista001.txt")));
    QCOMPARE(QFileInfo(folder.file("lista001.txt")).size(), 0);
}

void Save::keysThatWriteNothing_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("other keys in the result list")
        << "List4" << QList<int>{'k', 'M', 's', '1', ' ', Qt::Key_Down, Qt::Key_Return};
    QTest::newRow("L and l in the combination list") << "List1" << QList<int>{'L', 'l'};
}

void Save::keysThatWriteNothing()
{
    QFETCH(QString, list);
    QFETCH(QList<int>, keys);
    AppFolder folder;
    prepare(folder);
    hatos w(folder.path());
    scanned(w);
    const QStringList before = folder.entries();
    auto *target = control<QAbstractItemView>(w, list);
    target->setFocus();
    BoxCatcher boxes;
    for (int key : keys) {
        if (key < 128)
            QTest::keyClick(target, static_cast<char>(key));
        else
            QTest::keyClick(target, static_cast<Qt::Key>(key));
    }
    QCOMPARE(boxes.seen.size(), std::size_t(0));
    QCOMPARE(folder.entries(), before);
}

void Save::vanishedFolder()
{
    auto outer = std::make_unique<QTemporaryDir>();
    const QString app = outer->filePath("app");
    QVERIFY(QDir().mkpath(app));
    QFile key(app + "/dkulcs10.txt");
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write(keyFile);
    key.close();
    QFile old(app + "/KENO.OLD");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(history);
    old.close();

    hatos w(app);
    scanned(w);
    QVERIFY(QDir(app).removeRecursively());
    {
        BoxCatcher boxes;
        QTest::keyClick(List4(w), 'L');
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
        const QString expected = "A mentés nem sikerült: "
                               + QDir::toNativeSeparators(app + "/lista001.txt") + " !\n";
        QVERIFY2(boxes.seen[0].text.startsWith(expected), qPrintable(boxes.seen[0].text));
        QVERIFY(boxes.seen[0].text.size() > expected.size()); // the reason follows, and what to do
        QVERIFY2(boxes.seen[0].text.endsWith("\nNézze meg a mappát és a lemezt, aztán próbálja újra."), qPrintable(boxes.seen[0].text));
    }
    QVERIFY(!QFileInfo::exists(app));

    // The folder comes back: scanning and saving work again, and the number was not used up.
    QVERIFY(QDir().mkpath(app));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(history);
    old.close();
    click(SSCommand1(w));
    QCOMPARE(List4(w)->model()->rowCount(), 3);
    BoxCatcher boxes;
    QTest::keyClick(List4(w), 'L');
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
    QFile saved(app + "/lista001.txt");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), savedRows);
    QCOMPARE(QDir(app).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"KENO.OLD", "lista001.txt"}));
}

void Save::confirmedOnlyWhenComplete()
{
    AppFolder folder;
    prepare(folder);
    hatos w(folder.path());
    scanned(w);
    BoxCatcher boxes;
    QByteArray onDiskWhileShown;
    boxes.onBox = [&] { onDiskWhileShown = folder.read("lista001.txt"); };
    QTest::keyClick(List4(w), 'L');
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(onDiskWhileShown, savedRows);
}

// A write that fails half way (here: the file size limit of the process) must leave neither the
// list file nor the temporary file it was written to.
void Save::failedWriteLeavesNothing()
{
#if defined(Q_OS_UNIX)
    AppFolder folder;
    prepare(folder);
    folder.write("lista001.txt", "kept\r\n");
    hatos w(folder.path());
    scanned(w);
    const QStringList before = folder.entries();

    FileSizeLimit limit(8);
    QVERIFY(limit.active());
    {
        BoxCatcher boxes;
        QTest::keyClick(List4(w), 'L');
        limit.lift();
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        // The reason is the failing write's own (EFBIG), not a guess made after it.
        QCOMPARE(boxes.seen[0].text, "A mentés nem sikerült: " + QDir::toNativeSeparators(folder.file("lista002.txt"))
                                         + " !\n" + QString("a file nagyobb lenne, mint amit a rendszer megenged\nSzabadítson fel helyet a lemezen, aztán próbálja újra."));
    }
    QCOMPARE(folder.entries(), before);
    QCOMPARE(folder.read("lista001.txt"), QByteArray("kept\r\n"));

    // With room again the same list is saved under the number that failed.
    BoxCatcher again;
    QTest::keyClick(List4(w), 'L');
    QCOMPARE(again.seen.size(), std::size_t(1));
    QCOMPARE(again.seen[0].text, doneText(folder, "lista002.txt"));
    QCOMPARE(folder.read("lista002.txt"), savedRows);
#else
    QSKIP("needs a file size limit");
#endif
}

void Save::listFileNames()
{
    QCOMPARE(keno::listFileName(1), QString("lista001.txt"));
    QCOMPARE(keno::listFileName(42), QString("lista042.txt"));
    QCOMPARE(keno::listFileName(999), QString("lista999.txt"));
    QCOMPARE(keno::listFileName(1000), QString("lista1000.txt"));
}

void Save::fileAppearingDuringTheWrite_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("unnamed file") << int(keno::SaveWay::Best);
    QTest::newRow("temporary name") << int(keno::SaveWay::NamedTemporary);
    QTest::newRow("empty placeholder") << int(keno::SaveWay::Placeholder);
}

// Another copy of the program takes the number while this save is still writing: neither file is
// lost, and this one takes the next number, whichever way the file gets its name.
void Save::fileAppearingDuringTheWrite()
{
    QFETCH(int, way);
    AppFolder folder;
    const keno::SaveOutcome saved = keno::saveNumbered(folder.path(), "lista", ".txt", 0, [&](const keno::ByteSink &sink) {
        if (!sink("first half\r\n"))
            return false;
        folder.write("lista001.txt", "the other copy's list\r\n");
        return sink("second half\r\n");
    }, keno::SaveWay(way));
    QVERIFY(saved.ok);
    QCOMPARE(saved.number, 2);
    QCOMPARE(QString::fromStdString(keno::shownPath(saved.path)), QDir::toNativeSeparators(folder.file("lista002.txt")));
    QCOMPARE(folder.read("lista001.txt"), QByteArray("the other copy's list\r\n"));
    QCOMPARE(folder.read("lista002.txt"), QByteArray("first half\r\nsecond half\r\n"));
    QCOMPARE(folder.entries(), (QStringList{"lista001.txt", "lista002.txt"}));
}

namespace {

constexpr int savesPerProcess = 40;

keno::RowBuffer raceRows()
{
    keno::RowBuffer rows;
    for (int i = 0; i < 2000; ++i)
        rows.append("   12  34");
    return rows;
}

// One of the two writers: this test program started again with KENO_SAVE_RACE set to the folder.
int raceWriter(const QString &folder)
{
    const keno::RowBuffer rows = raceRows();
    int counter = 0;
    for (int i = 0; i < savesPerProcess; ++i) {
        const keno::SaveOutcome saved = keno::saveList(folder, counter, rows);
        if (!saved.ok)
            return 1;
        counter = saved.number;
    }
    return 0;
}

} // namespace

// Two processes save into one folder at the same time: every list complete, each under its own number.
void Save::twoProcessesSaving()
{
    AppFolder folder;
    QByteArray expected;
    for (int i = 0; i < 2000; ++i)
        expected += "   12  34\r\n";
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int p = 0; p < 2; ++p) {
        auto writer = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KENO_SAVE_RACE", folder.path());
        writer->setProcessEnvironment(environment);
        writer->setProgram(QCoreApplication::applicationFilePath());
        writers.push_back(std::move(writer));
    }
    for (auto &writer : writers)
        writer->start();
    for (auto &writer : writers) {
        QVERIFY(writer->waitForFinished(120000));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }
    const QStringList files = folder.entries();
    QCOMPARE(files.size(), 2 * savesPerProcess);
    for (int n = 1; n <= 2 * savesPerProcess; ++n) {
        QVERIFY2(files.contains(keno::listFileName(n)), qPrintable(keno::listFileName(n)));
        QCOMPARE(folder.read(keno::listFileName(n)), expected);
    }
}

// More rows than a 16-bit row index holds: the last one is selected, scanned and saved.
void Save::manyRows()
{
    AppFolder folder;
    QByteArray keys;
    for (int i = 0; i < 40000; ++i)
        keys += QByteArray::number(10000 + i) + "\r\n";
    keys += "80 79 78 77 76 75 74 73 72 71\r\n";
    folder.write("dkulcs10.txt", keys);
    folder.write("KENO.OLD", "   3 61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80\r\n");
    hatos w(folder.path());
    w.show();
    click(Command3D2(w));
    QCOMPARE(List1(w)->toolTip(), QString(" 40001"));
    clickRow(List1(w), 40000);
    click(SSCommand1(w));
    QCOMPARE(rowsOf(List4(w)), (QStringList{"    3  3", "*  1   0"}));
    List4(w)->setFocus();
    BoxCatcher boxes;
    QTest::keyClick(List4(w), 'L');
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(folder.read("lista001.txt"), QByteArray("    3  3\r\n*  1   0\r\n"));
}

void Save::ordinaryFileMode_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("unnamed file") << int(keno::SaveWay::Best);
    QTest::newRow("temporary name") << int(keno::SaveWay::NamedTemporary);
    QTest::newRow("empty placeholder") << int(keno::SaveWay::Placeholder);
}

// A saved file gets the mode of an ordinary new file: 0666 less the umask.
void Save::ordinaryFileMode()
{
#if defined(Q_OS_UNIX)
    QFETCH(int, way);
    AppFolder folder;
    const mode_t old = ::umask(022);
    const keno::SaveOutcome saved = keno::saveNumbered(folder.path(), "lista", ".txt", 0,
        [](const keno::ByteSink &sink) { return sink("row\r\n"); }, keno::SaveWay(way));
    ::umask(old);
    QVERIFY(saved.ok);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(folder.file("lista001.txt")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0644));
#else
    QSKIP("POSIX modes");
#endif
}

void Save::namedTemporaryWay_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("renamed without replacing") << int(keno::SaveWay::NamedTemporary);
    // A FAT disk mounted through FUSE: no file without a name, no rename that refuses to replace,
    // no hard link; the name is made empty first and the temporary renamed over it.
    QTest::newRow("empty placeholder") << int(keno::SaveWay::Placeholder);
}

// Where the file system has no files without a name, the save writes under a temporary name of
// its own: never replacing a file, and leaving no temporary behind.
void Save::namedTemporaryWay()
{
    QFETCH(int, way);
    AppFolder folder;
    folder.write("lista001.txt", "kept");
    for (int i = 0; i < 2; ++i) {
        const keno::SaveOutcome saved = keno::saveNumbered(folder.path(), "lista", ".txt", 0,
            [](const keno::ByteSink &sink) { return sink("a\r\n") && sink("b\r\n"); }, keno::SaveWay(way));
        QVERIFY(saved.ok);
        QCOMPARE(saved.number, 2 + i);
    }
    QCOMPARE(folder.entries(), (QStringList{"lista001.txt", "lista002.txt", "lista003.txt"}));
    QCOMPARE(folder.read("lista001.txt"), QByteArray("kept"));
    QCOMPARE(folder.read("lista003.txt"), QByteArray("a\r\nb\r\n"));
    // A failed write takes its temporary file with it.
    const keno::SaveOutcome failed = keno::saveNumbered(folder.path(), "lista", ".txt", 0,
        [](const keno::ByteSink &sink) { return sink("half") && false; }, keno::SaveWay(way));
    QVERIFY(!failed.ok);
    QCOMPARE(folder.entries(), (QStringList{"lista001.txt", "lista002.txt", "lista003.txt"}));
}

// A save killed half way leaves nothing in the folder: the file has no name until it is complete.
void Save::killedSaveLeavesNothing()
{
#if defined(Q_OS_LINUX)
    AppFolder folder;
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            keno::saveNumbered(folder.path(), "lista", ".txt", 0, [&](const keno::ByteSink &sink) {
                const bool ok = sink(std::string(100000, 'x'));
                (void)!::write(ready[1], "w", 1);
                for (;;)
                    ::pause();
                return ok;
            });
            ::_exit(0);
        }
        char c = 0;
        QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        QCOMPARE(folder.entries(), QStringList());
    }
#else
    QSKIP("needs fork");
#endif
}

// The temporaries that a crash left behind where files without a name cannot be written (59 of
// them on a FAT disk) go at the next start: every one of the program's that no writer holds,
// whatever its age, when the start holds the folder's lock; while another holds it (a Frissítés
// runs), only those an hour old. Nothing else in the folder is touched.
void Save::staleTemporariesRemoved()
{
    for (const bool lockHeld : {true, false}) {
        AppFolder folder;
        prepare(folder);
        folder.write(".keno-eletut-1a2b.tmp", "old");
        folder.write(".keno-eletut-3c4d.tmp", "new");
        folder.write(".keno-eletut-update-0123.tmp", "an update's, new");
        folder.write(".keno-eletut-5e6f.tmp", "being written");
        folder.write(".lista123456.tmp", "not ours");
        const QDateTime twoHoursAgo = QDateTime::currentDateTimeUtc().addSecs(-7200);
        for (const char *name : {".keno-eletut-1a2b.tmp", ".lista123456.tmp"}) {
            QFile file(folder.file(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(twoHoursAgo, QFileDevice::FileModificationTime));
        }
        keno::UpdateLock update;
        bool busy = false;
        std::string reason;
        if (lockHeld)
            QVERIFY(update.acquire(qtconvert::toPath(folder.path()), busy, reason));
        // A save of another window writing it: open, and on Linux locked as a writer locks it.
        QFile writing(folder.file(".keno-eletut-5e6f.tmp"));
        QVERIFY(writing.open(QIODevice::ReadWrite));
#if !defined(Q_OS_WIN)
        QCOMPARE(::flock(writing.handle(), LOCK_EX), 0);
#endif
        hatos w(folder.path());
        QStringList entries = folder.entries();
        entries.sort(Qt::CaseSensitive);
        if (lockHeld) {
            QStringList kept{".keno-eletut-3c4d.tmp", ".keno-eletut-5e6f.tmp", ".keno-eletut-update-0123.tmp",
                             ".lista123456.tmp", "KENO.OLD", "dkulcs10.txt"};
#if defined(Q_OS_WIN)
            // There the lock is a file of the folder, open while it is held.
            kept.insert(3, ".keno-eletut-update.lock");
#endif
            QCOMPARE(entries, kept);
        }
        else
            QCOMPARE(entries, (QStringList{".keno-eletut-5e6f.tmp", ".lista123456.tmp", "KENO.OLD", "dkulcs10.txt"}));
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("KENO_SAVE_RACE")) {
        QCoreApplication app(argc, argv);
        return raceWriter(qEnvironmentVariable("KENO_SAVE_RACE"));
    }
    QApplication app(argc, argv);
    Save test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_save.moc"
