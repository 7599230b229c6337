// Kulcs…: the button on the main window, the dialog's controls, its errors, the search's result
// and the save of the key file with and without one already there, and a save that fails.

#include "support.h"
#include "windowdriver.h"

#include "app/rowmark.h"
#include "app/window/kulcsdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QSet>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

const QByteArray history = "   1 01 02 03 04 05 06 07 08 09 10 21 22 23 24 25 26 27 28 29 30\r\n";
const QByteArray oldKey = "01 02 03 04 05 06 07 08 09 10\r\n";

// Eleven numbers, "6 ha 6": the bound is 7 rows (seven rows each leaving out another number),
// which the search reaches at once.
const QString eleven = QStringLiteral("5 10 15 20 25 30 35 40 45 50 55");

// Clicks Kulcs… and runs f on the dialog while it is open; the dialog is closed after it, if f
// left it open.
void withDialog(hatos &w, const std::function<void(KulcsDialog &)> &f)
{
    bool ran = false;
    QTimer::singleShot(0, &w, [&] {
        auto *dialog = qobject_cast<KulcsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        ran = true;
        f(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    click(control<QPushButton>(w, "Command3D8"));
    QVERIFY(ran);
}

template <class T>
T *in(KulcsDialog &d, const char *name)
{
    return control<T>(d, QString::fromLatin1(name));
}

// Types the request and clicks Készít; waits for the search's end.
void makeKey(KulcsDialog &d, const QString &numbers, int t, int p)
{
    in<QLineEdit>(d, "Szamok")->setText(numbers);
    in<QSpinBox>(d, "Talalat")->setValue(t);
    in<QSpinBox>(d, "Kihuzva")->setValue(p);
    click(in<QPushButton>(d, "Keszit"));
    QTRY_VERIFY_WITH_TIMEOUT(in<QPushButton>(d, "Keszit")->text() == QStringLiteral("Készít"), 20000);
}

// A key file of the eleven numbers' 6-ha-6 key of 7 rows: rows of ten in ascending order, each row
// leaving out another of the numbers (as every key of 7 rows for it must), CR LF after each.
bool isSevenRowKey(const QByteArray &file)
{
    const QList<QByteArray> lines = file.split('\n');
    if (lines.size() != 8 || !lines.last().isEmpty())
        return false;
    QSet<QString> missing;
    QStringList rows;
    for (int i = 0; i < 7; ++i) {
        if (!lines[i].endsWith('\r') || lines[i].size() != 30)
            return false;
        const QString row = QString::fromLatin1(lines[i].chopped(1));
        rows << row;
        const QStringList all = eleven.split(' ');
        QSet<QString> left(all.begin(), all.end());
        for (const QString &n : row.split(' '))
            left.remove(QString::number(n.toInt()));
        if (left.size() != 1)
            return false;
        missing += *left.begin();
    }
    QStringList sorted = rows;
    sorted.sort();
    return missing.size() == 7 && sorted == rows;
}

} // namespace

class KulcsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        KulcsDialog::searchOptions().seconds = 10;
        KulcsDialog::searchOptions().idleSeconds = 3;
    }
    void buttonAndDialog();
    void gridMirrorsTheLine();
    void errors_data();
    void errors();
    void madeAndSavedWithoutAKeyFile();
    void savedOverAKeyFile();
    void nemKeepsEverything();
    void failedWriteKeepsTheOldKey();
};

void KulcsWindow::buttonAndDialog()
{
    AppFolder folder;
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    QPushButton *kulcs = control<QPushButton>(w, "Command3D8");
    QCOMPARE(kulcs->text().remove('&'), QStringLiteral("Kulcs…"));
    const QRect above = Command3D6(w)->geometry();
    QCOMPARE(kulcs->size(), above.size());
    QCOMPARE(kulcs->x(), above.x());
    QVERIFY(std::abs(kulcs->geometry().center().x() - 476) <= 1);
    QVERIFY(std::abs(kulcs->geometry().center().y() - 204) <= 1);
    QVERIFY(kulcs->geometry().top() > above.bottom());
    QVERIFY(kulcs->geometry().bottom() < Command3D5(w)->geometry().top());
    QCOMPARE(Command3D6(w)->nextInFocusChain(), kulcs);
    QCOMPARE(kulcs->nextInFocusChain(), Command3D5(w));
    QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
    QVERIFY(w.grab().save(QStringLiteral(KENO_SCREENSHOTS "/hatos-kulcs.png")));

    chooseSize(w, 9);
    withDialog(w, [](KulcsDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Kulcs készítése – 9 szám"));
        auto *line = in<QLineEdit>(d, "Szamok");
        QApplication::setActiveWindow(&d);
        QTRY_COMPARE(QApplication::focusWidget(), line);
        QCOMPARE(in<QSpinBox>(d, "Talalat")->value(), 5);
        QCOMPARE(in<QSpinBox>(d, "Kihuzva")->value(), 5);
        // The Tab order: the line, T, P, Teljes kulcs, Készít (Mentés is disabled until a key), Mégse.
        const char *order[] = {"Talalat", "Kihuzva", "TeljesKulcs", "Keszit", "Megse"};
        for (const char *name : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
        }
        // Typing after Tab replaces the value.
        line->setFocus();
        QTest::keyClick(line, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "3");
        QCOMPARE(in<QSpinBox>(d, "Talalat")->value(), 3);
        // Teljes kulcs disables the two spin boxes.
        in<QCheckBox>(d, "TeljesKulcs")->setChecked(true);
        QVERIFY(!in<QSpinBox>(d, "Talalat")->isEnabled());
        QVERIFY(!in<QSpinBox>(d, "Kihuzva")->isEnabled());
        QVERIFY(in<QPushButton>(d, "Keszit")->isDefault());
        QVERIFY(!in<QPushButton>(d, "Mentes")->isEnabled());
    });
}

void KulcsWindow::gridMirrorsTheLine()
{
    AppFolder folder;
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    withDialog(w, [](KulcsDialog &d) {
        auto *line = in<QLineEdit>(d, "Szamok");
        QTest::keyClicks(line, "17, 3;80");
        QVERIFY(in<QToolButton>(d, "Szam3")->isChecked());
        QVERIFY(in<QToolButton>(d, "Szam17")->isChecked());
        QVERIFY(in<QToolButton>(d, "Szam80")->isChecked());
        QVERIFY(!in<QToolButton>(d, "Szam4")->isChecked());
        QCOMPARE(in<QLabel>(d, "Darab")->text(), QStringLiteral("3 szám"));
        QTest::mouseClick(in<QToolButton>(d, "Szam5"), Qt::LeftButton);
        QCOMPARE(line->text(), QStringLiteral("3 5 17 80"));
        QTest::mouseClick(in<QToolButton>(d, "Szam17"), Qt::LeftButton);
        QCOMPARE(line->text(), QStringLiteral("3 5 80"));
        QCOMPARE(in<QLabel>(d, "Darab")->text(), QStringLiteral("3 szám"));
        // A chosen number is marked, in bold on the marks' colour; one taken back is not.
        const QImage shown = d.grab().toImage();
        const auto colourOf = [&](const char *name) {
            const QToolButton *b = in<QToolButton>(d, name);
            return shown.pixelColor(b->mapTo(&d, QPoint(3, b->height() / 2)) * shown.devicePixelRatio());
        };
        QVERIFY(in<QToolButton>(d, "Szam5")->font().bold());
        QVERIFY(!in<QToolButton>(d, "Szam17")->font().bold());
        // (The style shades a pressed-in button: the mark is looked for as its warm tone.)
        QCOMPARE(in<QToolButton>(d, "Szam5")->palette().color(QPalette::Button), markedNumberColour());
        const auto warm = [](QColor c) { return c.red() - c.blue() > 60; };
        QVERIFY2(warm(colourOf("Szam5")), qPrintable(colourOf("Szam5").name()));
        QVERIFY2(!warm(colourOf("Szam17")), qPrintable(colourOf("Szam17").name()));
        QCOMPARE(in<QLabel>(d, "Garancia")->text(),
                 QStringLiteral("Ha a számaid közül legalább 6-t kihúzzák, legalább egy sorban legalább 6 találatod lesz."));
        line->setText(QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"));
        QCOMPARE(in<QLabel>(d, "Esely")->text(), QStringLiteral("Esélye egy húzásban: 1 : 3"));
        in<QSpinBox>(d, "Talalat")->setValue(8);
        in<QSpinBox>(d, "Kihuzva")->setValue(11);
        QCOMPARE(in<QLabel>(d, "Esely")->text(), QStringLiteral("Esélye egy húzásban: 1 : 1\u2009246"));
        QCOMPARE(in<QLabel>(d, "Garancia")->text(),
                 QStringLiteral("Ha a számaid közül legalább 11-t kihúzzák, legalább egy sorban legalább 8 találatod lesz."));
    });
}

void KulcsWindow::errors_data()
{
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("p");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("box");
    const QString twenty = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
    QString thirty, thirtyOne;
    for (int i = 1; i <= 31; ++i)
        (i <= 30 ? thirty : thirtyOne) += QString::number(i) + ' ';
    thirtyOne = thirty + thirtyOne;
    QTest::newRow("not a number") << twenty + " x7" << 6 << 6 << false << "Nem szám: „x7” !";
    QTest::newRow("81") << twenty + " 81" << 6 << 6 << false << "A(z) 81 nem 1 és 80 közötti szám !";
    QTest::newRow("0") << "0 " + twenty << 6 << 6 << false << "A(z) 0 nem 1 és 80 közötti szám !";
    QTest::newRow("twice") << twenty + " 07" << 6 << 6 << false << "A(z) 7 kétszer szerepel !";
    QTest::newRow("too few") << "1 2 3 4 5 6 7 8 9 10" << 6 << 6 << false << "Legalább 11 különböző szám kell (most 10) !";
    QTest::newRow("too many") << thirtyOne << 6 << 6 << false << "Legfeljebb 30 különböző szám lehet (most 31) !";
    QTest::newRow("T over K") << twenty << 11 << 11 << false << "A találat (T) 1 és 10 között lehet !";
    QTest::newRow("P below T") << twenty << 6 << 5 << false
                               << "A kihúzott számok száma (P) nem lehet kisebb a találatnál (T) !";
    QTest::newRow("P over n") << twenty << 6 << 21 << false
                              << "A kihúzott számok száma (P) legfeljebb 20 lehet: ennyi számod van !";
    QTest::newRow("subsets") << thirty << 6 << 12 << false
                             << "Túl sok részhalmazt kellene igazolni: C(30, 12) = 86\u2009493\u2009225, legfeljebb 50 000 000 lehet !";
    QTest::newRow("full too large") << thirty.left(thirty.indexOf("26 ")) << 6 << 6 << true
                                    << "A teljes kulcs 3\u2009268\u2009760 sor lenne, legfeljebb 1 000 000 lehet !";
    QTest::newRow("search too large") << thirty << 10 << 10 << false
                                      << "A kulcs legalább 30\u2009045\u2009015 sor lenne; a keresés legfeljebb 65 535 soros kulcsot készít !";
}

void KulcsWindow::errors()
{
    QFETCH(QString, numbers);
    QFETCH(int, t);
    QFETCH(int, p);
    QFETCH(bool, full);
    QFETCH(QString, box);
    AppFolder folder;
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    withDialog(w, [&](KulcsDialog &d) {
        BoxCatcher boxes;
        in<QLineEdit>(d, "Szamok")->setText(numbers);
        in<QSpinBox>(d, "Talalat")->setValue(t);
        in<QSpinBox>(d, "Kihuzva")->setValue(p);
        in<QCheckBox>(d, "TeljesKulcs")->setChecked(full);
        click(in<QPushButton>(d, "Keszit"));
        QTRY_COMPARE(boxes.seen.size(), std::size_t{1});
        QCOMPARE(boxes.seen[0].text, box);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        // The dialog stays, with what was typed, and nothing started.
        QVERIFY(d.isVisible());
        QCOMPARE(in<QLineEdit>(d, "Szamok")->text(), numbers);
        QCOMPARE(in<QPushButton>(d, "Keszit")->text(), QStringLiteral("Készít"));
        QVERIFY(in<QLabel>(d, "Eredmeny")->text().isEmpty());
    });
    QVERIFY(!QFileInfo::exists(folder.file("dkulcs10.txt")));
}

void KulcsWindow::madeAndSavedWithoutAKeyFile()
{
    AppFolder folder;
    folder.write("KENO.OLD", history);
    hatos w(folder.path());
    w.show();
    BoxCatcher boxes;
    withDialog(w, [&](KulcsDialog &d) {
        makeKey(d, eleven, 6, 6);
        QCOMPARE(in<QLabel>(d, "Eredmeny")->text(), QStringLiteral("7 sor · garancia igazolva · alsó korlát 7"));
        QDir().mkpath(QStringLiteral(KENO_SCREENSHOTS));
        QVERIFY(d.grab().save(QStringLiteral(KENO_SCREENSHOTS "/kulcs.png")));
        QVERIFY(in<QPushButton>(d, "Mentes")->isDefault());
        QVERIFY(!in<QPushButton>(d, "Keszit")->isDefault());
        // Enter saves wherever the focus stands: here on the spin box of T.
        in<QSpinBox>(d, "Talalat")->setFocus();
        QTest::keyClick(in<QSpinBox>(d, "Talalat"), Qt::Key_Return);
        QVERIFY(!d.isVisible());
    });
    QVERIFY(boxes.seen.empty()); // no file was there: no question
    QVERIFY(isSevenRowKey(folder.read("dkulcs10.txt")));
    QVERIFY(!QFileInfo::exists(folder.file("dkulcs10.bak")));
    // List1 shows the new key, as after Betölt.
    QCOMPARE(rowsOf(List1(w)).join("\r\n") + "\r\n", QString::fromLatin1(folder.read("dkulcs10.txt")));
    QCOMPARE(List1(w)->toolTip(), QStringLiteral(" 7"));
}

void KulcsWindow::savedOverAKeyFile()
{
    AppFolder folder;
    folder.write("KENO.OLD", history);
    folder.write("dkulcs10.txt", oldKey);
    folder.write("dkulcs10.bak", "an older backup\r\n");
    hatos w(folder.path());
    w.show();
    BoxCatcher boxes;
    boxes.onBox = [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("Igen"));
        box->button(QMessageBox::Yes)->click();
    };
    withDialog(w, [&](KulcsDialog &d) {
        makeKey(d, eleven, 6, 6);
        click(in<QPushButton>(d, "Mentes"));
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(boxes.seen[0].text,
             QStringLiteral("A dkulcs10.txt helyére kerül; a mostani dkulcs10.bak néven megmarad. Folytatja?"));
    QVERIFY(isSevenRowKey(folder.read("dkulcs10.txt")));
    QCOMPARE(folder.read("dkulcs10.bak"), oldKey);
    QCOMPARE(rowModel(List1(w))->rows().size(), std::size_t{7});
    // No temporary is left behind.
    QCOMPARE(folder.entries(), (QStringList{"KENO.OLD", "dkulcs10.bak", "dkulcs10.txt"}));
}

void KulcsWindow::nemKeepsEverything()
{
    AppFolder folder;
    folder.write("KENO.OLD", history);
    folder.write("dkulcs10.txt", oldKey);
    hatos w(folder.path());
    BoxCatcher boxes; // rejects the question: Nem
    withDialog(w, [&](KulcsDialog &d) {
        makeKey(d, eleven, 6, 6);
        click(in<QPushButton>(d, "Mentes"));
        QCOMPARE(boxes.seen.size(), std::size_t{1});
        QVERIFY(d.isVisible());
        QVERIFY(in<QPushButton>(d, "Mentes")->isEnabled());
    });
    QCOMPARE(folder.read("dkulcs10.txt"), oldKey);
    QCOMPARE(folder.entries(), (QStringList{"KENO.OLD", "dkulcs10.txt"}));
    QCOMPARE(rowModel(List1(w))->rows().size(), std::size_t{0});
}

void KulcsWindow::failedWriteKeepsTheOldKey()
{
    AppFolder folder;
    folder.write("KENO.OLD", history);
    folder.write("dkulcs10.txt", oldKey);
    // The backup's name is held by a folder that is not empty: the old key cannot become it.
    QVERIFY(QDir(folder.path()).mkpath("dkulcs10.bak/inside"));
    hatos w(folder.path());
    BoxCatcher boxes;
    boxes.onBox = [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->button(QMessageBox::Yes))
            box->button(QMessageBox::Yes)->click();
    };
    withDialog(w, [&](KulcsDialog &d) {
        makeKey(d, eleven, 6, 6);
        click(in<QPushButton>(d, "Mentes"));
        QTRY_COMPARE(boxes.seen.size(), std::size_t{2});
        QVERIFY(d.isVisible());
    });
    QCOMPARE(boxes.seen[1].icon, QMessageBox::Critical);
    QVERIFY2(boxes.seen[1].text.startsWith("A kulcs nem menthető (" + QDir::toNativeSeparators(folder.file("dkulcs10.bak")) + "): "),
             qPrintable(boxes.seen[1].text));
    // Then what to do, by the cause (the system's: a folder, or no right on Windows).
    QVERIFY2(boxes.seen[1].text.contains("\nA régi kulcs a helyén maradt.\n") && boxes.seen[1].text.endsWith(", aztán próbálja újra."),
             qPrintable(boxes.seen[1].text));
    QCOMPARE(folder.read("dkulcs10.txt"), oldKey);
    QCOMPARE(folder.entries(), (QStringList{"KENO.OLD", "dkulcs10.bak", "dkulcs10.txt"}));
}

KENO_TEST_MAIN_ON_DESKTOP_SCREEN(KulcsWindow)
#include "test_kulcsdialog.moc"
