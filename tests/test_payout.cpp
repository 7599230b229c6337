// The Nyeremény tab's core: the paytable file's rules line by line, the file written back by the
// dialog, small histories whose figures are worked out by hand, chance's line exactly, the export's
// bytes, and the pass over the rows against a plain per-row, per-draw reference.

#include "coretest.h"
#include "keyrows.h"
#include "recordtext.h"

#include "analysis/historyindex.h"
#include "analysis/keyfile.h"
#include "analysis/overview.h"
#include "analysis/payout.h"
#include "analysis/payoutkernel.h"
#include "analysis/paytable.h"
#include "analysis/rowseries.h"
#include "textio/charset.h"
#include "textio/itemreader.h"
#include "textio/messages.h"
#include "textio/outputfile.h"
#include "textio/report.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>
#include <limits>
#include <random>
#include <tuple>

using namespace keno;

namespace {

// For texts that must parse. A bad one is recorded as a failure with its line number, but the
// table is still returned and the test goes on. EXPECT is needed here because ASSERT does not
// compile in a function that returns a value.
Paytable tableOf(const std::string &text)
{
    Paytable table;
    std::size_t bad = 0;
    EXPECT_TRUE(parsePaytable(text, table, bad)) << text << " line " << bad;
    return table;
}

std::string readBytes(const std::filesystem::path &path)
{
    // Binary mode keeps CR LF as it is on disk; with translated line ends the byte comparisons
    // below would mean nothing. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct LineCase {
    const char *name;
    std::string text;
    std::size_t badLine; // 0: the file is good
    // The stake and the levels are compared for good files only; in a bad case they are fillers.
    std::int64_t stake;
    std::vector<std::array<std::int64_t, 3>> levels; // K, H, M that must be read
};

std::vector<LineCase> lineCases()
{
    return {
        {"the example", "# 10 sz\xC3\xA1mos j\xC3\xA1t\xC3\xA9k\ntét 200\n10 10 100000\n10 9 10000\n10 8 1000\n10 7 50\n10 6 8\n10 5 2\n10 0 3\n",
         0, 200, {{10, 10, 100000}, {10, 5, 2}, {10, 0, 3}, {10, 4, 0}}},
        {"no stake line: 1", "8 8 5\r\n", 0, 1, {{8, 8, 5}}},
        {"empty file", "", 0, 1, {}},
        {"comments, blanks, tabs, CR, no final line end", "  # x\r\r\t\r\n\tTET\t7 # the stake\r8\t0  12#c", 0, 7, {{8, 0, 12}}},
        {"tét in Windows-1250, capital É in UTF-8, tet", "t\xE9t 3\n", 0, 3, {}},
        {"TÉT in UTF-8", "T\xC3\x89T 4\n", 0, 4, {}},
        {"TÉT in Windows-1250", "T\xC9t 5\n", 0, 5, {}},
        {"stake bounds", "tet 1000000\n", 0, 1000000, {}},
        {"leading zeros, more than a 64-bit number has digits", "tet 0000000000000000000000000000000000000000000018\n", 0, 18, {}},
        {"level bounds", "1 0 0\n1 1 100000000\n10 10 00000007\n", 0, 1, {{1, 1, 100000000}, {10, 10, 7}}},
        {"the same H for other K", "8 3 1\n9 3 2\n", 0, 1, {{8, 3, 1}, {9, 3, 2}}},
        {"stake 0", "\n\ntét 0\n", 3, 1, {}},
        {"stake too big", "tét 1000001\n", 1, 1, {}},
        {"two stake lines", "tét 2\n8 8 1\ntet 2\n", 3, 1, {}},
        {"stake without a number", "tét\n", 1, 1, {}},
        {"stake with two numbers", "tét 1 2\n", 1, 1, {}},
        {"stake with a sign", "tét +5\n", 1, 1, {}},
        {"tett", "tett 5\n", 1, 1, {}},
        {"K 0", "0 0 1\n", 1, 1, {}},
        {"K 11", "11 0 1\n", 1, 1, {}},
        {"H above K", "8 9 1\n", 1, 1, {}},
        {"M too big", "8 8 100000001\n", 1, 1, {}},
        {"M negative", "8 8 -1\n", 1, 1, {}},
        {"a pair twice", "10 5 2\n10 6 8\n10 5 2\n", 3, 1, {}},
        {"two fields", "8 8\n", 1, 1, {}},
        {"four fields", "8 8 1 1\n", 1, 1, {}},
        {"a decimal", "8 8 1,5\n", 1, 1, {}},
        {"digits run on", "8 8 99999999999999999999999\n", 1, 1, {}},
        {"a word", "# ok\nnyeremeny\n", 2, 1, {}},
        {"a NUL byte", std::string("8 8 1\n8 7\0 1\n", 12), 2, 1, {}},
        {"lone CR counts lines", "8 8 1\r8 7 1\rx\r\n", 3, 1, {}},
    };
}

} // namespace

TEST(Paytable, Lines)
{
    for (const LineCase &c : lineCases()) {
        SCOPED_TRACE(c.name);
        Paytable table;
        // 99 is no expected value, so a parser that leaves the line number unset on success, where
        // 0 is due, is caught too.
        std::size_t bad = 99;
        const bool ok = parsePaytable(c.text, table, bad);
        EXPECT_EQ(ok, c.badLine == 0);
        EXPECT_EQ(bad, c.badLine);
        if (!ok)
            continue;
        EXPECT_EQ(table.stake, c.stake);
        // Just the listed levels are compared. A level the file does not name must read as 0,
        // which the first case checks with 10 numbers and 4 hits.
        for (const auto &[k, h, m] : c.levels)
            EXPECT_EQ(table.of(static_cast<int>(k))[static_cast<std::size_t>(h)], m) << k << " " << h;
    }
    // Relies on the example staying first in the list. It has lines for K 10 alone, so 9 must come
    // out as not covered.
    const Paytable example = tableOf(lineCases()[0].text);
    EXPECT_TRUE(example.covers(10));
    EXPECT_FALSE(example.covers(9));
}

TEST(Paytable, FileFoundAndRead)
{
    TempDir dir;
    EXPECT_EQ(readPaytable(dir.path()).outcome, PaytableRead::Outcome::Missing);
    dir.write("NyereMENY.TXT", "\xEF\xBB\xBF" "t\xC3\xA9t 20\r\n8 8 10\r\n");
    PaytableRead read = readPaytable(dir.path());
    ASSERT_EQ(read.outcome, PaytableRead::Outcome::Read);
    EXPECT_EQ(read.table.stake, 20);
    EXPECT_EQ(read.table.of(8)[8], 10);

    // UTF-16 with its mark: the é reads as the Windows-1250 byte.
    std::filesystem::remove(dir.file("NyereMENY.TXT"));
    const std::string text = "T\xE9T 30\r\n9 0 4\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : text)
        utf16 += std::string{c, '\0'};
    dir.write("nyeremeny.txt", utf16);
    read = readPaytable(dir.path());
    ASSERT_EQ(read.outcome, PaytableRead::Outcome::Read);
    EXPECT_EQ(read.table.stake, 30);
    EXPECT_EQ(read.table.of(9)[0], 4);

    dir.write("nyeremeny.txt", "8 8 1\n\n8 8 2\n");
    read = readPaytable(dir.path());
    EXPECT_EQ(read.outcome, PaytableRead::Outcome::BadLine);
    EXPECT_EQ(paytableProblem(read, 8, dir.path()).value_or(""),
              "Hibás sor a nyereménytáblában (nyeremeny.txt, 3. sor: „8 8 2”): ez a játszott szám és találat másodszor áll "
              "benne (először: 1. sor).\n" + std::string(text::paytableRule));
    // The lines that keep the rules are read all the same, for the dialog.
    EXPECT_EQ(read.usable.of(8)[8], 1);
    ASSERT_EQ(read.badLines.size(), 1u);
    EXPECT_EQ(read.badLines[0].number, 3u);

    std::filesystem::remove(dir.file("nyeremeny.txt"));
    std::filesystem::create_directory(dir.file("nyeremeny.txt"));
    EXPECT_EQ(readPaytable(dir.path()).outcome, PaytableRead::Outcome::Unreadable);
}

// A bad line's message quotes it, says what is wrong and what a line may hold; the dialog keeps it
// in the file as a comment.
TEST(Paytable, BadLines)
{
    struct Case {
        std::string line;
        std::string quoted;
        std::string why;
    };
    const Case cases[] = {
        {"10 9 8 000", "10 9 8 000", "4 mező áll benne, három kell"},
        {"10\t9", "10 9", "2 mező áll benne, három kell"},
        {"nyeremeny", "nyeremeny", "1 mező áll benne, három kell"},
        {"8 8 1,5 # fél", "8 8 1,5 # fél", "nem egész szám: „1,5”"},
        {"8 8 -1", "8 8 -1", "nem egész szám: „-1”"},
        {"11 0 1", "11 0 1", "a játszott számok száma 1 és 10 közötti"},
        {"8 9 1", "8 9 1", "a találat 0 és a játszott számok száma közötti"},
        {"8 8 100000001", "8 8 100000001", "a szorzó legfeljebb 100000000"},
        {"tét 1 2", "tét 1 2", "a tét egy egész szám, 1 és 1000000 között"},
        {"t\xE9t 0", "tét 0", "a tét egy egész szám, 1 és 1000000 között"}, // Windows-1250, quoted in UTF-8
        {std::string("8 7\0 1", 6), "8 7\xEF\xBF\xBD 1", "nem egész szám: „7\xEF\xBF\xBD”"}, // a NUL byte
        {std::string(70, 'x'), std::string(60, 'x') + "…", "1 mező áll benne, három kell"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<PaytableBadLine> bad = paytableBadLines("# eleje\n" + c.line + "\n8 8 5\n");
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_EQ(bad[0].number, 2u);
        EXPECT_EQ(bad[0].text, c.line);
        EXPECT_EQ(paytableFaultText(bad[0]), c.why);
        EXPECT_EQ(paytableBadLineText("nyeremeny.txt", bad[0]),
                  "Hibás sor a nyereménytáblában (nyeremeny.txt, 2. sor: „" + c.quoted + "”): " + c.why + ".\n"
                      + "Egy sor lehet: K H M: három egész szám, a szám szóköz nélkül (K: játszott számok, 1–10; H: "
                        "találat, 0–K; M: szorzó, 0–100000000); tét N: a tét forintban, 1–1000000; # után megjegyzés.");
    }
    // Every bad line, the second of a pair or a stake among them.
    const std::vector<PaytableBadLine> all = paytableBadLines("tét 5\n10 9 8 000\n8 8 1\ntet 6\n8 8 2\nx\n");
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].number, 2u);
    EXPECT_EQ(paytableFaultText(all[1]), "a tét másodszor áll benne (először: 1. sor)");
    EXPECT_EQ(paytableFaultText(all[2]), "ez a játszott szám és találat másodszor áll benne (először: 3. sor)");
    EXPECT_EQ(all[3].number, 6u);

    // Written back, each is a comment; the first of a pair keeps its place and gets the new figure.
    Multipliers eight{};
    eight[8] = 1000;
    const std::string after = paytableWithLevels("tét 5\n10 9 8 000\n8 8 1 # top\ntet 6\n8 8 2\nx", 8, 20, eight);
    EXPECT_EQ(after, "tét 20\n# hibás sor: 10 9 8 000\n8 8 1000 # top\n# hibás sor: tet 6\n# hibás sor: 8 8 2\n"
                     "# hibás sor: x");
    EXPECT_TRUE(paytableBadLines(after).empty());
    EXPECT_EQ(tableOf(after).of(8), eight);
    // In a Windows-1250 text the comment's á is Windows-1250's too.
    EXPECT_EQ(paytableWithLevels("# j\xE1t\xE9k\nxx\n", 8, 20, eight), "# j\xE1t\xE9k\n# hib\xE1s sor: xx\nt\xE9t 20\n8 8 1000\n");
}

// What the tab says of the file, decided in one place: nothing for a file with a line of the game
// size; how to write one for no file or none of that size; the line that breaks a rule; why the
// file cannot be read.
TEST(Paytable, WhatTheTabSays)
{
    TempDir dir;
    const std::string howToWrite = text::paytableMissing(8, shownPath(dir.path()));
    EXPECT_EQ(paytableProblem(readPaytable(dir.path()), 8, dir.path()).value_or(""), howToWrite);
    dir.write("nyeremeny.txt", "10 10 5\n");
    EXPECT_EQ(paytableProblem(readPaytable(dir.path()), 8, dir.path()).value_or(""), howToWrite);
    EXPECT_FALSE(paytableProblem(readPaytable(dir.path()), 10, dir.path()));
    dir.write("nyeremeny.txt", "10 10 5\nrossz\n");
    EXPECT_EQ(paytableProblem(readPaytable(dir.path()), 10, dir.path()).value_or(""),
              "Hibás sor a nyereménytáblában (nyeremeny.txt, 2. sor: „rossz”): 1 mező áll benne, három kell.\n"
                  + std::string(text::paytableRule));
    std::filesystem::remove(dir.file("nyeremeny.txt"));
    std::filesystem::create_directory(dir.file("NYEREMENY.TXT"));
    const PaytableRead read = readPaytable(dir.path());
    ASSERT_EQ(read.outcome, PaytableRead::Outcome::Unreadable);
#ifdef _WIN32
    // Names there are the same in any case: the file is opened under the name asked for.
    const char *const named = "nyeremeny.txt";
#else
    const char *const named = "NYEREMENY.TXT";
#endif
    EXPECT_EQ(paytableProblem(read, 10, dir.path()).value_or(""),
              "Nem olvasható file: " + shownPath(dir.file(named)) + " !\n" + text::reasonFolder
                  + "\nEzen a néven egy közönséges file-nak kell állnia: nevezze át vagy tegye el, ami most ott van, aztán próbálja újra.");
}

TEST(Paytable, Written)
{
    Multipliers ten{};
    ten[10] = 5000;
    ten[5] = 2;
    ten[0] = 0;
    struct Case {
        const char *name;
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"a new file", "", "tét 50\r\n10 10 5000\r\n10 5 2\r\n"},
        {"levels replaced in place with their comments, others kept, and the line ends",
         "# mine\n9 9 77\ntet 3 # old\n10 10 1 # top\n10 0 3\n8 8 8", // no final line end
         "# mine\n9 9 77\ntét 50 # old\n10 10 5000 # top\n10 0 0\n10 5 2\n8 8 8"},
        {"no stake line: put before the first level", "# a\r\n8 8 1\r\n", "# a\r\ntét 50\r\n8 8 1\r\n10 10 5000\r\n10 5 2\r\n"},
        {"a Windows-1250 file keeps its é", "# j\xE1t\xE9k\n", "# j\xE1t\xE9k\nt\xE9t 50\n10 10 5000\n10 5 2\n"},
        {"a last line without its end is followed", "# a\r10 10 1", "# a\rtét 50\r10 10 5000\r10 5 2\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string after = paytableWithLevels(c.before, 10, 50, ten);
        EXPECT_EQ(after, c.after);
        const Paytable table = tableOf(after);
        EXPECT_EQ(table.stake, 50);
        EXPECT_EQ(table.of(10), ten);
    }

    TempDir dir;
    FileError error;
    ASSERT_TRUE(savePaytable(dir.path(), 10, 50, ten, error)) << error.reason;
    EXPECT_EQ(readBytes(dir.file("nyeremeny.txt")), cases[0].after);
    dir.write("nyeremeny.txt", "8 8 1\n");
    ten[5] = 0;
    ASSERT_TRUE(savePaytable(dir.path(), 10, 7, ten, error)) << error.reason;
    EXPECT_EQ(readBytes(dir.file("nyeremeny.txt")), "tét 7\n8 8 1\n10 10 5000\n");
    // A line that breaks a rule is kept, as a comment.
    dir.write("nyeremeny.txt", "8 8 1\nxx\n");
    ASSERT_TRUE(savePaytable(dir.path(), 10, 7, ten, error)) << error.reason;
    EXPECT_EQ(readBytes(dir.file("nyeremeny.txt")), "tét 7\n8 8 1\n# hibás sor: xx\n10 10 5000\n");
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u); // no temporary left behind
}

namespace {

// UTF-16 text with its mark, little or big endian.
std::string utf16Bytes(std::u16string_view text, bool little)
{
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        bytes += little ? lo : hi;
        bytes += little ? hi : lo;
    }
    return bytes;
}

Multipliers levelsOf(std::initializer_list<std::pair<int, std::int64_t>> paying)
{
    Multipliers m{};
    for (const auto &[h, value] : paying)
        m[static_cast<std::size_t>(h)] = value;
    return m;
}

std::size_t filesIn(const std::filesystem::path &folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

// The dialog's rewrite keeps the file's encoding, its mark and its line ends: no character of a
// comment becomes another ('?' in place of ő, ű, € or one beyond 16 bits in UTF-16).
TEST(Paytable, WrittenInItsOwnEncoding)
{
    struct Case {
        const char *name;
        std::string before, after;
    };
    const std::vector<Case> cases = {
        {"UTF-16, little endian", utf16Bytes(u"# \u0151 \u0171 \u20AC \U0001F600\r\n10 10 1\r\n", true),
         utf16Bytes(u"# \u0151 \u0171 \u20AC \U0001F600\r\nt\u00E9t 50\r\n10 10 5000\r\n10 5 2\r\n", true)},
        {"UTF-16, big endian, LF", utf16Bytes(u"# \u0151\u20AC\n10 10 1\n", false),
         utf16Bytes(u"# \u0151\u20AC\nt\u00E9t 50\n10 10 5000\n10 5 2\n", false)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF# \xC5\x91 \xE2\x82\xAC\n10 10 1\n",
         "\xEF\xBB\xBF# \xC5\x91 \xE2\x82\xAC\nt\xC3\xA9t 50\n10 10 5000\n10 5 2\n"},
        {"UTF-8 without a mark", "# \xC5\xB1\r\n10 10 1\r\n", "# \xC5\xB1\r\nt\xC3\xA9t 50\r\n10 10 5000\r\n10 5 2\r\n"},
        {"Windows-1250", "# j\xE1t\xE9k \xF5\xFB\r\n10 10 1\r\n", "# j\xE1t\xE9k \xF5\xFB\r\nt\xE9t 50\r\n10 10 5000\r\n10 5 2\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("nyeremeny.txt", c.before);
        FileError error;
        ASSERT_TRUE(savePaytable(dir.path(), 10, 50, levelsOf({{10, 5000}, {5, 2}}), error)) << error.reason;
        EXPECT_EQ(readBytes(dir.file("nyeremeny.txt")), c.after);
        const PaytableRead read = readPaytable(dir.path());
        ASSERT_EQ(read.outcome, PaytableRead::Outcome::Read);
        EXPECT_EQ(read.table.stake, 50);
        EXPECT_EQ(read.table.of(10)[5], 2);
    }
    // A character that Windows-1250 cannot hold is never written as another: the file is then
    // written as UTF-8 with its mark.
    EXPECT_EQ(encodedText("\xC5\x91\xE2\x82\xAC", FileEncoding::Windows1250), std::optional<std::string>("\xF5\x80"));
    EXPECT_FALSE(encodedText("\xF0\x9F\x98\x80", FileEncoding::Windows1250));
}

// Two saves at once (one for 10 numbers, one for 9) each keep the other's change: the file is read
// again and written under the folder's lock. A lock that stays held (a Frissítés) is told, and
// the file is left as it was.
TEST(Paytable, SavedUnderTheFoldersLock)
{
    const std::string before = "t\xC3\xA9t 1\n10 10 1\n9 9 1\n";
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        dir.write("nyeremeny.txt", before);
        std::atomic<int> ready{0};
        bool saved[2] = {};
        std::string reasons[2];
        const auto save = [&](int k) {
            ++ready;
            while (ready < 2) {
            }
            FileError error;
            saved[k] = savePaytable(dir.path(), k == 0 ? 10 : 9, 5, k == 0 ? levelsOf({{10, 111}}) : levelsOf({{9, 222}}), error);
            reasons[k] = error.reason;
        };
        std::thread a(save, 0), b(save, 1);
        a.join();
        b.join();
        ASSERT_TRUE(saved[0] && saved[1]) << reasons[0] << reasons[1];
        const PaytableRead read = readPaytable(dir.path());
        ASSERT_EQ(read.outcome, PaytableRead::Outcome::Read);
        EXPECT_EQ(read.table.of(10)[10], 111);
        EXPECT_EQ(read.table.of(9)[9], 222);
        EXPECT_EQ(filesIn(dir.path()), 1u);
    }
    TempDir dir;
    dir.write("nyeremeny.txt", before);
    UpdateLock update;
    bool busy = false;
    std::string reason;
    ASSERT_TRUE(update.acquire(dir.path(), busy, reason)) << reason;
    FileError error;
    EXPECT_FALSE(savePaytable(dir.path(), 10, 5, levelsOf({{10, 111}}), error));
    EXPECT_EQ(error.reason, text::reasonFolderBusy);
    EXPECT_EQ(error.path, dir.file("nyeremeny.txt"));
    EXPECT_EQ(readBytes(dir.file("nyeremeny.txt")), before);
}

// A file far larger than a paytable is refused by its size before it is read, by the tab and by
// the dialog's save, which leaves it alone; one at the bound is read.
TEST(Paytable, TooLarge)
{
    TempDir dir;
    const std::string top = "10 10 1\n#";
    const auto path = dir.write("nyeremeny.txt", top + std::string(paytableFileLimit - top.size() - 1, 'x') + "\n");
    EXPECT_EQ(readPaytable(dir.path()).outcome, PaytableRead::Outcome::Read);
    for (const std::uint64_t size : {paytableFileLimit + 1, std::uint64_t{4} << 30}) {
        SCOPED_TRACE(size);
        std::filesystem::resize_file(path, size);
        const PaytableRead read = readPaytable(dir.path());
        EXPECT_EQ(read.outcome, PaytableRead::Outcome::Unreadable);
        EXPECT_EQ(read.reason, text::reasonPaytableTooLarge);
        FileError error;
        EXPECT_FALSE(savePaytable(dir.path(), 10, 5, levelsOf({{10, 111}}), error));
        EXPECT_EQ(error.reason, text::reasonPaytableTooLarge);
        EXPECT_EQ(error.kind, Failure::TooLarge);
        EXPECT_EQ(std::filesystem::file_size(path), size);
        EXPECT_EQ(filesIn(dir.path()), 1u);
    }
}

#if !defined(_WIN32)
// A nyeremeny.txt that is a symbolic link: the file it names is rewritten where it is, in its
// mode, and the link stays; a link to nothing is refused and nothing is written. On a disk that
// keeps no modes the save goes on without the mode.
TEST(Paytable, LinkedAndItsMode)
{
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read;
    for (const NewFileWay way : {NewFileWay::Best, NewFileWay::Placeholder}) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(linked ? "linked" : "a file") + (way == NewFileWay::Best ? "" : ", no modes"));
            TempDir dir, elsewhere("keno-linked");
            const auto real = linked ? elsewhere.write("table.txt", "10 10 1\n") : dir.write("nyeremeny.txt", "10 10 1\n");
            if (linked)
                std::filesystem::create_symlink(real, dir.file("nyeremeny.txt"));
            std::filesystem::permissions(real, mode);
            FileError error;
            ASSERT_TRUE(savePaytable(dir.path(), 10, 5, levelsOf({{10, 111}}), error, way)) << error.reason;
            EXPECT_EQ(readBytes(real), "t\xC3\xA9t 5\n10 10 111\n");
            EXPECT_EQ(std::filesystem::is_symlink(std::filesystem::symlink_status(dir.file("nyeremeny.txt"))), linked);
            if (way == NewFileWay::Best) {
                EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all, mode);
            }
            EXPECT_EQ(filesIn(dir.path()), 1u);
            if (linked) {
                EXPECT_EQ(filesIn(elsewhere.path()), 1u);
            }
        }
    }
    TempDir dir, mount("keno-mount");
    std::filesystem::create_symlink(mount.file("stick/nyeremeny.txt"), dir.file("nyeremeny.txt"));
    FileError error;
    EXPECT_FALSE(savePaytable(dir.path(), 10, 5, levelsOf({{10, 111}}), error));
    EXPECT_EQ(error.reason, text::reasonDanglingLink);
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir.file("nyeremeny.txt"))));
    EXPECT_EQ(filesIn(dir.path()), 1u);
    EXPECT_EQ(filesIn(mount.path()), 0u);
}
#endif

namespace {

// Together with the next three, 20 distinct numbers per draw, chosen so that the row 01..08 has 8,
// 7, 5 and 0 hits. The hand-worked figures below also depend on the other numbers: 21..28 has 8,
// 8, 0 and 0 hits. Changing one number means working those figures out again.
const std::vector<int> a8 = {1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const std::vector<int> seven = {1, 2, 3, 4, 5, 6, 7, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
const std::vector<int> five = {1, 2, 3, 4, 5, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
const std::vector<int> none = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60};

// The two results are joined by row number, so both must come from the same history and the same
// row buffer.
struct Computed {
    Overview overview;
    Payout payout;
};

// The overview takes the plain path and serves as a fixed base, while the payout pass runs with
// its default path. The index is gone once this returns, and the callers use just the two results.
Computed computeBoth(const std::string &history, const RowBuffer &rows, int gameSize, const Paytable &table,
                     unsigned threads = 1)
{
    const HistoryIndex index = indexHistory(history, 0);
    Computed c;
    EXPECT_TRUE(computeOverview(index, rows, gameSize, c.overview, nullptr, {threads, CpuPath::plain}));
    EXPECT_TRUE(computePayout(index, rows, gameSize, table, c.payout, nullptr, {threads}));
    return c;
}

// Rows come out in buffer order, not in key file order: in the first history 21..28 is written
// second but expected last. The total and the expected line follow the rows.
std::vector<std::string> csvOf(const Computed &c, const RowBuffer &rows, const Paytable &table)
{
    std::vector<std::string> lines;
    // Cuts the final CR LF, so each line handed in must end with these two characters.
    const auto strip = [](std::string line) { return line.substr(0, line.size() - 2); };
    for (std::size_t i = 0; i < rows.size(); ++i)
        lines.push_back(strip(payoutCsvLine(rowFigures(c.payout, c.overview.lines[i], i), rows.row(i))));
    lines.push_back(strip(payoutCsvTotalLine(totalFigures(c.payout, c.overview))));
    // The expected line is for a single row over the counted draws. Three draws at stake 10 give
    // 30, however many rows there are.
    lines.push_back(strip(payoutCsvExpectedLine(
        expectedFigures(c.overview.gameSize, c.overview.counted, table.stake, table.of(c.overview.gameSize)))));
    return lines;
}

struct HistoryCase {
    const char *name;
    std::string history;
    std::string keyFile;
    std::string paytable;
    std::vector<std::string> lines; // rows, Összesen, Várható
};

// Worked out by hand: each draw's hits for each row, the multiplier of that level, times the stake;
// Várható from P(8, h) as exact fractions.
std::vector<HistoryCase> historyCases()
{
    // Seven hits pay nothing here. The row 01..08 with 8, 7 and 5 hits wins 1000 * 10 + 0 + 4 * 10
    // = 10040 on a stake of 30, which is a balance of 10010 and a return of 33466,7 percent.
    const std::string table = "tét 10\n8 8 1000\n8 5 4\n8 0 3\n";
    const std::string rows = "01 02 03 04 05 06 07 08\r\n21 22 23 24 25 26 27 28\r\n01 09 10 11 12 13 14 15\r\n";
    // The total's last three figures are by draw, with the rows' wins added up: the first draw
    // pays 10000 + 10000, so the biggest is 20000, and three draws win although the rows have five
    // wins between them. In the last case the wins 7, 2, 0, 0, 7 give a dry run of 2; sorted by
    // record number the same draws would give 1.
    return {
        {"a row that never wins, two rows winning in the same draw",
         // 01..08 holds 8, 7, 5; 21..28 holds 8, 8, 0; 01 09..15 holds 1, 1, 1.
         recordText(1, a8) + recordText(2, seven) + recordText(3, five), rows, table,
         {"01 02 03 04 05 06 07 08;30;10040;10010;33466,7;2;10000;1",
          "01 09 10 11 12 13 14 15;30;0;-30;0,0;0;0;3",
          "21 22 23 24 25 26 27 28;30;20030;20000;66766,7;3;10000;0",
          "Összesen;90;30070;29980;33411,1;3;20000;0",
          "Várható;30;10;-20;34,2;0,3;;"}},
        {"no counted draw", "", rows, table,
         {"01 02 03 04 05 06 07 08;0;0;0;;0;0;0",
          "01 09 10 11 12 13 14 15;0;0;0;;0;0;0",
          "21 22 23 24 25 26 27 28;0;0;0;;0;0;0",
          "Összesen;0;0;0;;0;0;0",
          "Várható;0;0;0;34,2;0,0;;"}},
        {"0 hits pay more than 5, runs in file order",
         // 0 hits pay 7, 5 hits 2: 7, 2, 0, 0, 7.
         recordText(9, none) + recordText(3, five) + recordText(7, seven) + recordText(2, seven) + recordText(1, none),
         "01 02 03 04 05 06 07 08\r\n", "tet 1\n8 5 2\n8 0 7\n",
         {"01 02 03 04 05 06 07 08;5;16;11;320,0;3;7;2",
          "Összesen;5;16;11;320,0;3;7;2",
          "Várható;5;3;-2;65,4;0,5;;"}},
    };
}

} // namespace

TEST(Payout, Histories)
{
    for (const HistoryCase &c : historyCases()) {
        SCOPED_TRACE(c.name);
        const RowBuffer rows = rowsOf(c.keyFile);
        const Paytable table = tableOf(c.paytable);
        // The rows and paytables of these histories are all for 8 numbers, so the game size is
        // fixed here.
        const Computed computed = computeBoth(c.history, rows, 8, table);
        EXPECT_EQ(csvOf(computed, rows, table), c.lines);
    }
}

TEST(Payout, ExpectedExactly)
{
    struct Case {
        int gameSize;
        std::size_t counted;
        std::int64_t stake;
        std::vector<std::pair<int, std::int64_t>> levels;
        // The seven columns after the name, in CSV order. The last two stay empty, as an expected
        // value has no biggest win and no dry run.
        std::vector<std::string> texts; // from Python's fractions
    };
    // In the last case each draw wins 5 times the stake whatever its hits: 7 * 3 = 21 staked, 105
    // won, 500,0 percent and 7,0 winning draws. Any rounding inside the sum over levels would show
    // there.
    const std::vector<Case> cases = {
        // The README's example over 10,000 draws.
        {10, 10000, 200, {{10, 100000}, {9, 10000}, {8, 1000}, {7, 50}, {6, 8}, {5, 2}, {0, 3}},
         {"2000000", "1240934", "-759066", "62,0", "1104,5", "", ""}},
        // Past 128 bits before the division; its fraction is 0.5207, rounded up.
        {10, 4000000000, 1000000, {{10, 100000000}, {5, 7}, {0, 3}},
         {"4000000000000000", "46874221718870608", "42874221718870608", "1171,9", "388874002,8", "", ""}},
        {9, 123457, 999999, {{9, 100000000}, {8, 99999999}, {7, 1}, {4, 0}, {0, 1}},
         {"123456876543", "411325903269349", "411202446392806", "333173,7", "7947,3", "", ""}},
        // Every level pays the same: exactly that.
        {8, 7, 3, {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}},
         {"21", "105", "84", "500,0", "7,0", "", ""}},
    };
    for (const Case &c : cases) {
        // Starts from all zeros, so a level that a case leaves out pays nothing.
        Multipliers m{};
        for (const auto &[h, value] : c.levels)
            m[static_cast<std::size_t>(h)] = value;
        const PayoutFigures f = expectedFigures(c.gameSize, c.counted, c.stake, m);
        std::vector<std::string> texts;
        const std::string line = payoutCsvExpectedLine(f);
        std::size_t from = line.find(';') + 1;
        // Skips the name, then cuts at each semicolon and at the CR. Stopping at the CR as well is
        // what yields the last, empty field; after it just the LF remains, nothing is found and
        // the loop ends.
        for (std::size_t to; (to = line.find_first_of(";\r", from)) != std::string::npos; from = to + 1)
            texts.push_back(line.substr(from, to - from));
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(Payout, Texts)
{
    EXPECT_EQ(amountText(0), "0");
    EXPECT_EQ(amountText(999), "999");
    // The groups are parted by U+2009, a thin space. The literal is split after it because a hex
    // escape would otherwise swallow the digits that follow.
    EXPECT_EQ(amountText(1234567), "1\xE2\x80\x89" "234\xE2\x80\x89" "567");
    EXPECT_EQ(amountText(-5000), "-5\xE2\x80\x89" "000");
    // Six digits put a group boundary right after the sign, where no space may appear.
    EXPECT_EQ(amountText(-100000), "-100\xE2\x80\x89" "000");
    EXPECT_EQ(plainAmount(-1234567), "-1234567");
    // 10 to the 30th is far past 64 bits, so the text must be made from the full Money value.
    Money big = 1;
    for (int i = 0; i < 30; ++i)
        big *= 10;
    EXPECT_EQ(plainAmount(big), "1" + std::string(30, '0'));
    EXPECT_EQ(plainAmount(-big), "-1" + std::string(30, '0'));
    EXPECT_EQ(tenthsText(576), "57,6");
    EXPECT_EQ(tenthsText(5), "0,5");
    EXPECT_EQ(payoutCsvHeader(), "\xEF\xBB\xBF" "Kombináció;Tét;Nyeremény;Egyenleg;Visszafizetés;Nyertes húzás;"
                                 "Legnagyobb nyeremény;Leghosszabb nyeretlen sorozat\r\n");
    // Just the stake is set. The balance follows as 0 - 10, and figures without a value must give
    // empty fields and not 0.
    PayoutFigures f;
    f.stake = 10;
    // A name with a semicolon or a quote is put in quotes, and its own quotes are doubled.
    EXPECT_EQ(payoutCsvLine(f, "01;02 \"x\""), "\"01;02 \"\"x\"\"\";10;0;-10;;0;;\r\n");
    EXPECT_EQ(payoutTexts(f), (std::vector<std::string>{"10", "0", "-10", "", "0", "", ""}));
}

namespace {

// The plain way: every row, every counted draw, its hits from its numbers.
struct Reference {
    // One entry per row, in multiples of the stake and not in money, so comparisons with the
    // figures multiply by the stake first.
    std::vector<std::uint64_t> units, winning, biggest, longest;
    // One entry per counted draw, the wins of all rows added up.
    std::vector<std::uint64_t> totals;
};

Reference referenceOf(const HistoryIndex &index, const RowBuffer &rows, int gameSize, const Multipliers &m)
{
    Reference ref;
    ref.totals.assign(index.counted, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto numbers = keyNumbers(rows.row(r), gameSize);
        std::uint64_t units = 0, winning = 0, biggest = 0, longest = 0, run = 0;
        for (std::size_t d = 0; d < index.counted; ++d) {
            int hits = 0;
            for (int k = 0; k < gameSize; ++k)
                hits += index.holds(numbers[static_cast<std::size_t>(k)], d);
            const auto win = static_cast<std::uint64_t>(m[static_cast<std::size_t>(hits)]);
            units += win;
            ref.totals[d] += win;
            // A win is decided by the multiplier, not by the hits: 0 hits can win, and 8 hits can
            // be dry if that level pays 0.
            if (win) {
                ++winning;
                biggest = std::max(biggest, win);
                run = 0;
            } else {
                // The maximum is taken at each dry draw and not when the run ends, so a run still
                // open at the last draw counts. Wins 7, 0, 0 give 2.
                longest = std::max(longest, ++run);
            }
        }
        ref.units.push_back(units);
        ref.winning.push_back(winning);
        ref.biggest.push_back(biggest);
        ref.longest.push_back(longest);
    }
    return ref;
}

} // namespace

// Random histories over few numbers (so every level comes up), random paytables (0 hits paying
// more than 5 among them), rows with repeats and short rows, game sizes 8, 9 and 10, histories
// from none to past one pass of the index, and 1 or 4 threads; on every path the processor has.
class PayoutPaths : public OnEveryPath {};

TEST_P(PayoutPaths, AgainstReference)
{
    for (std::uint32_t seed = 1; seed <= 15; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // The generator's sequence is fixed by the C++ standard, but the library's distributions
        // are not. Taking the remainder gives the same data for a seed everywhere.
        const auto bounded = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const int gameSize = 8 + static_cast<int>(seed % 3);
        // Seed 1 has no draws, seed 2 goes 77 draws past one pass, seeds 5, 10 and 15 have exactly
        // 64, and the others have up to 1499.
        const int draws = seed == 1 ? 0 : seed == 2 ? static_cast<int>(passDraws) + 77 : seed % 5 == 0 ? 64 : bounded(1500);
        // The reference's work grows with rows times draws, so seed 2 with its long history gets
        // fewer rows.
        const int rowCount = seed == 2 ? 40 : 200 + bounded(300);
        // From 20 to 35. It must not fall below 20, or the loop that collects 20 distinct numbers
        // would never end.
        const int spread = 20 + bounded(16);

        std::string history;
        for (int d = 0; d < draws; ++d) {
            std::vector<int> numbers;
            while (numbers.size() < 20) {
                const int n = 1 + bounded(spread);
                if (std::find(numbers.begin(), numbers.end(), n) == numbers.end())
                    numbers.push_back(n);
            }
            // Record numbers wrap after 9000, so they can repeat in a long history; draws are told
            // apart by position.
            history += recordText(d % 9000 + 1, numbers);
        }
        std::string keyFile;
        for (int r = 0; r < rowCount; ++r) {
            // About one row in eight is a number short. Numbers within a row are drawn
            // independently, so the same one can come up twice.
            const int count = bounded(8) == 0 ? gameSize - 1 : gameSize;
            std::string row;
            for (int k = 0; k < count; ++k) {
                const int n = 1 + bounded(spread);
                row += (n < 10 ? "0" : "") + std::to_string(n) + (k + 1 < count ? " " : "");
            }
            keyFile += row + "\r\n";
        }
        Paytable table;
        table.stake = 1 + bounded(1000);
        // A reference into the table, so the changes to m below reach computePayout through the
        // table and the reference pass directly.
        Multipliers &m = table.multiplier[static_cast<std::size_t>(gameSize)];
        // The condition covers both tests before the question mark: about one level in three gets
        // a random multiplier, the rest pay 0.
        for (int h = 0; h <= gameSize; ++h)
            m[static_cast<std::size_t>(h)] = seed % 4 == 0 || bounded(3) ? 0 : bounded(100000);
        if (seed % 3 == 0)
            m[0] = 1000000, m[5] = 1;
        // Must come after the line that sets levels 0 and 5: seed 12 matches both, and it is meant
        // to have no paying level.
        if (seed % 4 == 0)
            m.fill(0);
        if (seed % 5 == 1) // every level pays, the highest not the most
            for (int h = 0; h <= gameSize; ++h)
                m[static_cast<std::size_t>(h)] = 1 + bounded(h == gameSize ? 3 : 100000);

        const RowBuffer rows = rowsOf(keyFile);
        const HistoryIndex index = indexHistory(history, 0);
        const Reference ref = referenceOf(index, rows, gameSize, m);
        {
        Computed c;
        const unsigned threads = seed % 2 ? 1 : 4;
        ASSERT_TRUE(computeOverview(index, rows, gameSize, c.overview, nullptr, {threads, CpuPath::plain}));
        // Rows handed out a group or a few at a time, so that threads take turns in every pass.
        const std::size_t share = threads == 1 ? 1024 : seed % 3 == 0 ? 16 : 5 + seed;
        // Just this call runs on the path under test. The overview stays on the plain one, so a
        // difference between paths points to the payout pass.
        ASSERT_TRUE(computePayout(index, rows, gameSize, table, c.payout, nullptr, {threads, path(), share}));
        EXPECT_EQ(c.payout.drawTotals, ref.totals);
        std::uint64_t sum = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const PayoutFigures f = rowFigures(c.payout, c.overview.lines[r], r);
            EXPECT_EQ(f.won, Money(ref.units[r]) * table.stake) << rows.row(r);
            EXPECT_EQ(f.winning, static_cast<std::int64_t>(ref.winning[r])) << rows.row(r);
            // Both this and the dry run are read without a check, so they must hold a value even
            // for seed 1, which has no draws.
            EXPECT_EQ(*f.biggest, Money(ref.biggest[r]) * table.stake) << rows.row(r);
            EXPECT_EQ(*f.longestDry, static_cast<std::int64_t>(ref.longest[r])) << rows.row(r);
            sum += ref.units[r];
        }
        const PayoutFigures total = totalFigures(c.payout, c.overview);
        EXPECT_EQ(total.won, Money(sum) * table.stake);
        // The table's figures of every row at once.
        const RowWinsList wins = everyRowWins(c.overview, gameSize, m, threads);
        ASSERT_EQ(wins.size(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(wins[r].units, ref.units[r]) << rows.row(r);
            EXPECT_EQ(wins[r].winning, ref.winning[r]) << rows.row(r);
            EXPECT_EQ(wins[r].biggest, ref.biggest[r]) << rows.row(r);
        }
        // The total can be built from the overview or from the list of row wins, and both ways
        // must agree.
        EXPECT_EQ(totalFigures(c.payout, wins).won, total.won);
        }
        // The picture's series of a row adds up to the row's wins.
        if (!rows.empty()) {
            std::vector<std::uint8_t> hits;
            ASSERT_TRUE(rowSeries(index, rows.row(0), gameSize, hits));
            const auto wins = rowWinSeries(hits, m);
            std::uint64_t units = 0;
            for (std::uint64_t w : wins)
                units += w;
            EXPECT_EQ(units, ref.units[0]);
        }
    }
}

// The parameterised test above runs through this line alone, once for each listed path, with the
// path in the test's name.
INSTANTIATE_TEST_SUITE_P(Kernel, PayoutPaths, ::testing::ValuesIn(allCpuPaths), cpuPathTestName);

// A cancelled pass says so and keeps nothing; a finished one has counted every row.
// Every row's figures shared out over threads, in chunks with a short last one, against the
// figures of one row; the list's total past 64 bits.
TEST(Payout, EveryRowWins)
{
    std::mt19937 random(7);
    // Filled by hand and not from a history, so that the counts can be large enough for the
    // overflow check.
    Overview overview;
    overview.gameSize = 10;
    overview.counted = 1'000'000;
    overview.lines.assign(70'001, OverviewLine{});
    for (OverviewLine &line : overview.lines) {
        // 70,001 rows * 3,000,000 * 100,000,000 is about 2.1 * 10^19, above 2^64 at about 1.8 *
        // 10^19. A single row's units still fit in 64 bits; just the sum over rows does not.
        line.fullHits = 3'000'000 + random() % 3; // past 2^64 forints in all at 100,000,000 times
        for (std::uint32_t &level : line.levels)
            level = random() % 400'000;
    }
    Multipliers m{};
    m[0] = 3, m[5] = 2, m[7] = 50, m[9] = 10'000, m[10] = 100'000'000;
    for (const unsigned threads : {1u, 4u}) {
        const RowWinsList wins = everyRowWins(overview, 10, m, threads);
        ASSERT_EQ(wins.size(), overview.lines.size());
        for (std::size_t r = 0; r < wins.size(); ++r) {
            const OverviewLine &line = overview.lines[r];
            // ASSERT stops at the first wrong row, where EXPECT could report up to 70,001 of them.
            ASSERT_EQ(wins[r].units, rowWinUnits(line, 10, m)) << r;
            ASSERT_EQ(wins[r].winning, static_cast<std::uint64_t>(rowWinningDraws(line, 10, m))) << r;
            ASSERT_EQ(wins[r].biggest, static_cast<std::uint64_t>(rowBiggestMultiplier(line, 10, m))) << r;
        }
        // The dry runs and draw totals stay empty, so of the total's figures just the amount won
        // is compared.
        Payout payout;
        payout.gameSize = 10;
        payout.counted = overview.counted;
        payout.stake = 1'000'000;
        payout.levels = m;
        const PayoutFigures total = totalFigures(payout, wins);
        Money units = 0;
        for (const OverviewLine &line : overview.lines)
            units += Money(rowWinUnits(line, 10, m));
        // Guards the test data: if smaller counts or multipliers kept the sum within 64 bits, the
        // checks after this would no longer test the wide total.
        EXPECT_GT(units, Money(std::numeric_limits<std::uint64_t>::max()));
        EXPECT_EQ(total.won, units * payout.stake);
        EXPECT_EQ(total.won, totalFigures(payout, overview).won);

        // Into a table's room left from another list, longer and full of other figures.
        RowWinsList reused(overview.lines.size() + 5, RowWins{1, 2, 3});
        // This overload writes into the caller's list. It must cut the five extra entries and
        // replace each leftover 1, 2, 3, not add to them.
        everyRowWins(overview, 10, m, reused, threads);
        ASSERT_EQ(reused.size(), wins.size());
        for (std::size_t r = 0; r < wins.size(); ++r)
            ASSERT_EQ(std::tie(reused[r].units, reused[r].winning, reused[r].biggest),
                      std::tie(wins[r].units, wins[r].winning, wins[r].biggest)) << r;
    }
}

TEST(Payout, CancelAndProgress)
{
    std::string history;
    for (int d = 0; d < 500; ++d)
        history += recordText(d + 1, d % 2 ? a8 : five);
    std::string keyFile;
    // The last number runs from 10 to 79, so it never repeats one of the first seven. The 1000
    // lines hold 70 different rows.
    for (int r = 0; r < 1000; ++r)
        keyFile += "01 02 03 04 05 06 07 " + std::to_string(10 + r % 70) + "\r\n";
    const RowBuffer rows = rowsOf(keyFile);
    const HistoryIndex index = indexHistory(history, 0);
    const Paytable table = tableOf("8 8 10\n8 5 1\n");
    Payout payout;
    Progress progress;
    // Set before the call, so the outcome does not depend on how far the threads get.
    progress.cancel = true;
    EXPECT_FALSE(computePayout(index, rows, 8, table, payout, &progress, {4}));
    EXPECT_TRUE(payout.longestDry.empty());
    EXPECT_TRUE(payout.drawTotals.empty());
    Progress counting;
    // Uses the same Payout again, so a cancelled pass must leave it fit for a new one.
    EXPECT_TRUE(computePayout(index, rows, 8, table, payout, &counting, {4}));
    // Progress is counted in rows, not in draws, and must reach the full number with four threads
    // adding to it.
    EXPECT_EQ(counting.done.load(), rows.size());
    EXPECT_EQ(payout.drawTotals.size(), 500u);
}
