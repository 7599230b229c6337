// Where the program keeps the player's files: beside itself in a portable folder (the marker
// hordozhato.txt), else "Keno életút" in the documents folder, made at the first start with the
// sample of the package in it. And Qt's own texts in Hungarian, the program's own as they were.

#include "app/datalocation.h"
#include "app/qtconvert.h"
#include "textio/messages.h"
#include "support.h"
#include "windowdriver.h"

#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QTranslator>

namespace {

const QStringList sampleNames = {"KENO.OLD", "dkulcs10.txt", "dkulcs9.txt", "dkulcs8.txt", "keno.csv"};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Every file below a folder, relative, sorted.
QStringList tree(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A sample folder whose files say where they came from.
void writeSample(const QString &folder)
{
    for (const QString &name : sampleNames)
        writeFile(QDir(folder).filePath(name), ("sample " + name).toUtf8());
}

} // namespace

class TestDataLocation : public QObject {
    Q_OBJECT
private slots:
    void theRule_data();
    void theRule();
    void playersFilesKept();
    void folderThatCannotBeMade();
    void neverRelative();
    void qtTextsInHungarian();
};

void TestDataLocation::theRule_data()
{
    // program: where the program lies inside the scratch root; sample: where its package put the
    // sample; marker: a portable folder; expected: the data folder, relative to the root.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QString>("expected");
    QTest::newRow("portable folder") << "keno" << "keno/minta" << true << "keno";
    QTest::newRow("Windows setup: minta beside the program") << "Programs/Keno életút" << "Programs/Keno életút/minta"
                                                             << false << "Documents/Keno életút";
    QTest::newRow(".deb: the sample in share/") << "usr/bin" << "usr/share/keno-eletut/minta" << false
                                                << "Documents/Keno életút";
    QTest::newRow("installed, no sample anywhere") << "usr/bin" << "" << false << "Documents/Keno életút";
}

void TestDataLocation::theRule()
{
    QFETCH(QString, program);
    QFETCH(QString, sample);
    QFETCH(bool, marker);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QDir r(root.path());
    QDir().mkpath(r.filePath(program));
    if (!sample.isEmpty())
        writeSample(r.filePath(sample));
    if (marker)
        writeFile(r.filePath(program + "/hordozhato.txt"), "marker");
    const QStringList programBefore = tree(r.filePath(program));
    // The documents folder of a new user may not be there yet either.
    const QString documents = r.filePath("Documents");

    const datalocation::Choice looked = datalocation::choose(r.filePath(program), documents);
    QCOMPARE(looked.folder, r.filePath(expected));
    QCOMPARE(looked.portable, marker);
    QVERIFY2(marker || !QFileInfo::exists(documents), "choose() made a folder");

    const datalocation::Choice made = datalocation::prepare(r.filePath(program), documents);
    QCOMPARE(made.folder, looked.folder);
    QVERIFY(QFileInfo(made.folder).isDir());
    for (const QString &name : sampleNames)
        QCOMPARE(readFile(QDir(made.folder).filePath(name)),
                 sample.isEmpty() ? QByteArray("(missing)") : ("sample " + name).toUtf8());
    if (!marker) {
        QCOMPARE(tree(r.filePath(program)), programBefore); // nothing written beside the program
        QCOMPARE(made.sample.isEmpty(), sample.isEmpty());
    }

    // The window reads its lists from there.
    if (!sample.isEmpty()) {
        writeFile(QDir(made.folder).filePath("dkulcs10.txt"), "01 02 03 04 05 06 07 08 09 10\r\n");
        hatos w(made.folder);
        chooseSize(w, 10);
        click(Command3D2(w));
        QCOMPARE(rowsOf(List1(w)), QStringList{"01 02 03 04 05 06 07 08 09 10"});
    }
}

void TestDataLocation::playersFilesKept()
{
    // A later start, and a player's own history under another case: no sample joins his files.
    QTemporaryDir root;
    const QDir r(root.path());
    writeSample(r.filePath("usr/share/keno-eletut/minta"));
    QDir().mkpath(r.filePath("usr/bin"));
    const QString data = r.filePath("Documents/Keno életút");
    writeFile(data + "/Keno.old", "   1 01 02\r\n");
    writeFile(data + "/lista001.txt", "saved\r\n");
    datalocation::prepare(r.filePath("usr/bin"), r.filePath("Documents"));
    QCOMPARE(tree(data), (QStringList{"Keno.old", "lista001.txt"}));
    QCOMPARE(readFile(data + "/Keno.old"), QByteArray("   1 01 02\r\n"));

    // Once the player removed all four data files, the sample comes back, and his lists stay.
    QFile::remove(data + "/Keno.old");
    datalocation::prepare(r.filePath("usr/bin"), r.filePath("Documents"));
    QCOMPARE(tree(data), (QStringList{"KENO.OLD", "dkulcs10.txt", "dkulcs8.txt", "dkulcs9.txt", "keno.csv", "lista001.txt"}));
    QCOMPARE(readFile(data + "/lista001.txt"), QByteArray("saved\r\n"));
}

void TestDataLocation::folderThatCannotBeMade()
{
    // The documents "folder" is a plain file: the choice stands, nothing is made, and the window
    // names the missing key file instead of failing.
    QTemporaryDir root;
    const QDir r(root.path());
    writeSample(r.filePath("prog/minta"));
    writeFile(r.filePath("Documents"), "a file");
    const datalocation::Choice made = datalocation::prepare(r.filePath("prog"), r.filePath("Documents"));
    QCOMPARE(made.folder, r.filePath("Documents/Keno életút"));
    QVERIFY(!QFileInfo::exists(made.folder));
    QCOMPARE(tree(r.filePath("prog")), (QStringList{"minta", "minta/KENO.OLD", "minta/dkulcs10.txt", "minta/dkulcs8.txt",
                                                    "minta/dkulcs9.txt", "minta/keno.csv"}));
    // Told at start, in Hungarian, naming the folder and why; the window starts all the same.
    const QString told = qtconvert::text(keno::text::dataFolderNotMade(
        qtconvert::utf8(QDir::toNativeSeparators(made.folder)), keno::text::reasonNotAFolder));
    QCOMPARE(made.problem, told);
    hatos w(made.folder);
    w.show();
    BoxCatcher boxes;
    datalocation::tellProblem(&w, made);
    QCOMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(boxes.seen[0].text, told);
    chooseSize(w, 10);
    click(Command3D2(w));
    QTRY_COMPARE(boxes.seen.size(), size_t(2));
#if defined(Q_OS_WIN)
    // Windows tells a path through a file as a path not found.
    const QString why = qtconvert::text(keno::text::reasonNoFolder);
#else
    const QString why = qtconvert::text(keno::text::reasonNotAFolder);
#endif
    QVERIFY2(boxes.seen[1].text.startsWith("Nem olvasható file: ") && boxes.seen[1].text.contains("\n" + why + "\n"),
             qPrintable(boxes.seen[1].text));
    // A folder that is made tells nothing.
    datalocation::tellProblem(&w, datalocation::prepare(r.filePath("prog"), r.filePath("elsewhere")));
    QCOMPARE(boxes.seen.size(), size_t(2));
}

void TestDataLocation::neverRelative()
{
    // A relative XDG_DOCUMENTS_DIR in user-dirs.dirs: ignored, the home folder instead, never a
    // folder under the one the program was started from.
    QTemporaryDir config;
    writeFile(QDir(config.path()).filePath("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"Docs\"\n");
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString documents = datalocation::documentsFolder();
    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
    QVERIFY2(documents.isEmpty() || !QDir::isRelativePath(documents), qPrintable(documents));
    QTemporaryDir root;
    const QString home = QDir::cleanPath(QDir::homePath() + "/Keno életút");
    QCOMPARE(datalocation::choose(root.path(), documents).folder, documents.isEmpty() ? home : documents + "/Keno életút");
    QCOMPARE(datalocation::choose(root.path(), "Docs").folder, home);
#if !defined(Q_OS_WIN)
    // No HOME: Qt's documents folder is "//Documents"; the folder is named clean. (Under Windows
    // a path that begins with two slashes names a network share.)
    QCOMPARE(datalocation::choose(root.path(), "//Documents").folder, QString("/Documents/Keno életút"));
#endif
}

void TestDataLocation::qtTextsInHungarian()
{
    QTranslator qtTexts;
    QVERIFY2(datalocation::loadQtTranslation(qtTexts, QCoreApplication::applicationDirPath()), "no qtbase_hu.qm");
    QCoreApplication::installTranslator(&qtTexts);
    auto removed = qScopeGuard([&] { QCoreApplication::removeTranslator(&qtTexts); });

    AppFolder folder;
    hatos w(folder.path());
    w.show();
    QStringList buttons, labels;
    ModalAnswers answers({updateSource("FileValasztasa"), [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        for (QAbstractButton *b : dialog->findChild<QDialogButtonBox *>()->buttons())
            buttons << b->text();
        for (QLabel *l : dialog->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                labels << l->text();
        dialog->reject();
        return true;
    }});
    click(control<QPushButton>(w, "Command3D7"));
    QVERIFY(answers.done());
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"&Megnyitás", "Mégse"}));
    QVERIFY2(labels.contains("Fájl &neve:") && labels.contains("Fájlok típusa:"), qPrintable(labels.join('|')));

    // The program's own texts, and its boxes, read as they did.
    QCOMPARE(w.windowTitle(), qtconvert::text(keno::text::windowCaption));
    QCOMPARE(Command3D2(w)->text(), QString("Betölt"));
    QCOMPARE(SSCommand1(w)->text(), QString("Életút"));
    BoxCatcher boxes;
    boxes.onBox = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        buttons = {box->button(QMessageBox::Ok)->text()};
    };
    click(SSCommand1(w));
    QTRY_COMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(boxes.seen[0].title, QString("Korvanex/2012"));
    QCOMPARE(boxes.seen[0].text, QString("Nincs listasor kijelölve !"));
    QCOMPARE(buttons, QStringList{"OK"});
}

QTEST_MAIN(TestDataLocation)
#include "test_datalocation.moc"
