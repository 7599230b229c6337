// The text rules: number text, FieldValue, the integer conversion, items of the text channel and
// the character sets.

#include "textio/charset.h"
#include "textio/numbertext.h"
#include "textio/itemreader.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using namespace keno;

class TextRules : public QObject {
    Q_OBJECT
private slots:
    void numberForms_data();
    void numberForms();
    void fieldValue_data();
    void fieldValue();
    void integerConversion_data();
    void integerConversion();
    void items_data();
    void items();
    void itemHeadsAreCut();
    void unreadableFiles();
    void windows1250Table();
    void charsets();
};

void TextRules::numberForms_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("numberText");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("aligned4");
    QTest::addColumn<QString>("three");
    QTest::newRow("zero") << qint64(0) << " 0" << "0" << "   0" << "000";
    QTest::newRow("one") << qint64(1) << " 1" << "1" << "   1" << "001";
    QTest::newRow("7") << qint64(7) << " 7" << "7" << "   7" << "007";
    QTest::newRow("27") << qint64(27) << " 27" << "27" << "  27" << "027";
    QTest::newRow("42") << qint64(42) << " 42" << "42" << "  42" << "042";
    QTest::newRow("123") << qint64(123) << " 123" << "123" << " 123" << "123";
    QTest::newRow("1000") << qint64(1000) << " 1000" << "1000" << "1000" << "1000";
    QTest::newRow("five digits") << qint64(12345) << " 12345" << "12345" << "12345" << "12345";
    QTest::newRow("negative") << qint64(-5) << "-5" << "-5" << "  -5" << "-005";
    QTest::newRow("negative gap") << qint64(-17) << "-17" << "-17" << " -17" << "-017";
}

void TextRules::numberForms()
{
    QFETCH(qint64, n);
    QFETCH(QString, numberText);
    QCOMPARE(QString::fromStdString(NumberText(n)), numberText);
    QFETCH(QString, plain);
    QCOMPARE(QString::fromStdString(plainDecimal(n)), plain);
    QFETCH(QString, aligned4);
    QCOMPARE(QString::fromStdString(rightAligned4(n)), aligned4);
    QFETCH(QString, three);
    QCOMPARE(QString::fromStdString(threeDigits(n)), three);
}

void TextRules::fieldValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << QByteArray("") << 0;
    QTest::newRow("two blanks") << QByteArray("  ") << 0;
    QTest::newRow("blank 7") << QByteArray(" 7") << 7;
    QTest::newRow("07") << QByteArray("07") << 7;
    QTest::newRow("7 blank") << QByteArray("7 ") << 7;
    QTest::newRow("blank 05") << QByteArray(" 05") << 5;
    QTest::newRow("blank inside") << QByteArray("1 2") << 12;
    QTest::newRow("tab and line feed skipped") << QByteArray("\t1\n2") << 12;
    QTest::newRow("stops at letter") << QByteArray("12a3") << 12;
    QTest::newRow("letter first") << QByteArray("a12") << 0;
    QTest::newRow("sign is no digit") << QByteArray("-5") << 0;
    QTest::newRow("CR is no blank") << QByteArray("\r5") << 0;
    QTest::newRow("NUL stops") << QByteArray("4\0" "5", 3) << 4;
    QTest::newRow("three digits") << QByteArray("999") << 999;
    QTest::newRow("saturates") << QByteArray("99999999999999") << 2147483647;
}

void TextRules::fieldValue()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(FieldValue(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))), value);
}

void TextRules::integerConversion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("blank 345") << QByteArray(" 345") << true << 345;
    QTest::newRow("padded both sides") << QByteArray("  12  ") << true << 12;
    QTest::newRow("tab before") << QByteArray("\t9") << true << 9;
    QTest::newRow("draw 734") << QByteArray(" 734") << true << 734;
    QTest::newRow("minus") << QByteArray(" -12") << true << -12;
    QTest::newRow("plus") << QByteArray("+12") << true << 12;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("blanks only") << QByteArray("    ") << false << 0;
    QTest::newRow("12a") << QByteArray("12a") << false << 0;
    QTest::newRow("blank inside") << QByteArray("1 2") << false << 0;
    QTest::newRow("sign alone") << QByteArray("  - ") << false << 0;
    QTest::newRow("decimal point") << QByteArray("1.5") << false << 0;
    QTest::newRow("radix prefix") << QByteArray("0x1F") << false << 0;
    QTest::newRow("exponent") << QByteArray("1e3") << false << 0;
    QTest::newRow("header text") << QByteArray("Húzás") << false << 0;
    QTest::newRow("NUL") << QByteArray("1\0" "2", 3) << false << 0;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    QTest::newRow("too large") << QByteArray("2147483648") << false << 0;
    QTest::newRow("far too large") << QByteArray("99999999999999999999") << false << 0;
}

void TextRules::integerConversion()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto got = toInteger(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, value);
}

void TextRules::items_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one line CR LF") << QByteArray("01 02\r\n") << QStringList{"01 02"};
    QTest::newRow("comma splits") << QByteArray("01,02\r\n") << QStringList{"01", "02"};
    QTest::newRow("comma splits a row") << QByteArray("01 02,03 04\r\n") << QStringList{"01 02", "03 04"};
    QTest::newRow("empty line") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty line between") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << QStringList{"a", ""};
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("trailing comma") << QByteArray("a,") << QStringList{"a"};
    QTest::newRow("two commas") << QByteArray("a,,b") << QStringList{"a", "", "b"};
    QTest::newRow("quote is ordinary") << QByteArray("\"a b\",c\r\n") << QStringList{"\"a b\"", "c"};
    QTest::newRow("leading blanks kept") << QByteArray("  7 8\r\n") << QStringList{"  7 8"};
    QTest::newRow("tab kept") << QByteArray("1\t2\n") << QStringList{"1\t2"};
    QTest::newRow("sixteen-byte items")
        << QByteArray("0123456789abcdef\r\n0123456789abcdef\n0123456789abcdef\r0123456789abcdef,x\r\n"
                      "0123456789abcdefg\r\n0123456789abcde\r\n0123456789abcdef")
        << QStringList{"0123456789abcdef", "0123456789abcdef", "0123456789abcdef", "0123456789abcdef", "x",
                       "0123456789abcdefg", "0123456789abcde", "0123456789abcdef"};
    QTest::newRow("tab and NUL inside sixteen bytes")
        << QByteArray("0123\t56789ab\0def\r\n", 18) << QStringList{QString::fromLatin1("0123\t56789ab\0def", 16)};
    QTest::newRow("long line")
        << (QByteArray(100, 'x') + "\r\n" + QByteArray(9, 'y'))
        << QStringList{QString(100, 'x'), QString(9, 'y')};
}

// The in-memory reader and the block reader must split alike, whatever the block size.
void TextRules::items()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);

    QStringList fromMemory;
    ItemReader reader(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    while (!reader.atEnd()) {
        const auto item = reader.readItem();
        fromMemory << QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size()));
    }
    QCOMPARE(fromMemory, items);

    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("items.txt").toStdString();
    std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
    // Heads of 16 bytes take the short way for items of exactly that length.
    for (std::size_t headMax : {std::size_t{16}, std::size_t{1000}}) {
        QStringList heads;
        for (const QString &item : items)
            heads << item.left(static_cast<qsizetype>(headMax));
        for (std::size_t block : {1, 2, 3, 7, 17, 18, 64, 1 << 20}) {
            QStringList fromBlocks;
            FileError error;
            ItemStream stream(block);
            QVERIFY(stream.forEachItemHead(file, headMax, [&](std::string_view item) {
                fromBlocks << QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size()));
            }, error));
            QCOMPARE(fromBlocks, heads);
        }
    }
}

void TextRules::itemHeadsAreCut()
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("heads.txt").toStdString();
    std::ofstream(file, std::ios::binary) << std::string(5000, 'a') << "\r\nbcdefgh\r\n" << std::string(300, 'z');
    for (std::size_t block : {3, 100, 1 << 20}) {
        QStringList heads;
        FileError error;
        ItemStream stream(block);
        QVERIFY(stream.forEachItemHead(file, 4, [&](std::string_view item) {
            heads << QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size()));
        }, error));
        QCOMPARE(heads, (QStringList{"aaaa", "bcde", "zzzz"}));
    }
}

void TextRules::unreadableFiles()
{
    QTemporaryDir dir;
    const std::filesystem::path missing = dir.filePath("missing.txt").toStdString();
    const std::filesystem::path folder = dir.path().toStdString();
    for (const auto &path : {missing, folder}) {
        std::string bytes;
        FileError error;
        QVERIFY(!readWholeFile(path, bytes, error));
        QCOMPARE(error.path, path);
        QVERIFY(!error.reason.empty());
        ItemStream stream;
        int calls = 0;
        QVERIFY(!stream.forEachItemHead(path, 64, [&](std::string_view) { ++calls; }, error));
        QCOMPARE(calls, 0);
    }
}

// Every high byte against the system's own decoder, where the Qt build has one.
void TextRules::windows1250Table()
{
    QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        QSKIP("this Qt build has no Windows-1250 decoder");
    // The five bytes Windows leaves unassigned map to their C1 codes here; decoders differ on them.
    const QList<int> unassigned = {0x81, 0x83, 0x88, 0x90, 0x98};
    for (int b = 0x80; b < 0x100; ++b) {
        if (unassigned.contains(b))
            continue;
        const char byte = static_cast<char>(b);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        QCOMPARE(decoded.size(), 1);
        QVERIFY2(decoded.at(0).unicode() == windows1250ToUnicode(static_cast<unsigned char>(b)),
                 qPrintable(QString::number(b, 16)));
    }
}

void TextRules::charsets()
{
    QVERIFY(isAscii("01 02 03\r\n"));
    QVERIFY(!isAscii("01 \xF5"));
    for (int b = 0; b < 0x80; ++b)
        QCOMPARE(windows1250ToUnicode(static_cast<unsigned char>(b)), char16_t(b));
    // ő and ű, the letters a Central European file most often holds.
    QCOMPARE(windows1250ToUnicode(0xF5), u'\u0151');
    QCOMPARE(windows1250ToUnicode(0xFB), u'\u0171');

    QVERIFY(isValidUtf8("plain"));
    QVERIFY(isValidUtf8("\xC5\x91 \xC5\xB1 \xE2\x82\xAC \xF0\x9F\x8E\xB2"));
    QVERIFY(!isValidUtf8("\xF5"));             // a lone Windows-1250 ő
    QVERIFY(!isValidUtf8("\xC5"));             // cut short
    QVERIFY(!isValidUtf8("\xC0\xAF"));         // overlong
    QVERIFY(!isValidUtf8("\xED\xA0\x80"));     // surrogate
    QVERIFY(!isValidUtf8("\xF4\x90\x80\x80")); // past U+10FFFF
}

QTEST_APPLESS_MAIN(TextRules)
#include "test_textrules.moc"
