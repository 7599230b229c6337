// Frissítés in the core: the operator's file against the expected KENO.OLD and KENO.BAK bytes and
// the outcome, for every shape of file and of history that matters.

#include "coretest.h"
#include "recordtext.h"

#include "analysis/historyupdate.h"
#include "analysis/updatereport.h"
#include "analysis/scan.h"
#include "textio/messages.h"
#include "textio/outputfile.h"
#include "textio/progress.h"

#include <algorithm>
#include <optional>
#include <random>
#include <atomic>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace keno;
using Outcome = UpdateResult::Outcome;

namespace {

// Draw k: twenty different numbers, in no order.
std::vector<int> drawNumbers(int k)
{
    std::vector<int> numbers;
    for (int j = 0; j < 20; ++j)
        numbers.push_back((k * 7 + j * 3) % 80 + 1);
    return numbers;
}

std::string joined(const std::vector<int> &numbers)
{
    std::string text;
    for (int n : numbers)
        text += ";" + std::to_string(n);
    return text;
}

// A line of the operator's file: year;week;day;date;the numbers.
std::string line(int k, const std::string &head, const char *end = "\r\n") { return head + joined(drawNumbers(k)) + end; }
std::string dated(int k, int month, int day, int year = 2025, const char *end = "\r\n")
{
    char date[16];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d.", year, month, day);
    return line(k, std::to_string(year) + ";35;" + std::to_string(day % 7 + 1) + ";" + date, end);
}

const std::string header = "\xC3\x89v;H\xC3\xA9t;Nap;D\xC3\xA1tum;Sz\xC3\xA1m1;Sz\xC3\xA1m2;Sz\xC3\xA1m3\r\n";

// The history records this program writes: the draw number right-aligned to 4, " nn" a number.
std::string records(int firstDraw, int firstK, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += recordText(firstDraw + i, drawNumbers(firstK + i));
    return text;
}

// The operator's five draws 1..5, newest first as the operator writes them.
const std::string newestFirst = header + dated(5, 8, 29) + dated(4, 8, 28) + dated(3, 8, 27) + dated(2, 8, 26) + dated(1, 8, 25);

struct Case {
    const char *name;
    std::string operatorFile;
    std::optional<std::string> history;   // KENO.OLD before, none when missing
    Outcome outcome;
    std::size_t count = 0;
    long long lastDraw = 0;
    std::optional<std::string> after = {}; // KENO.OLD after (as before when not given)
    std::size_t badLine = 0; // the line a refusal names
    const char *historyName = "KENO.OLD";
    long long drawNumber = 0; // the history's draw a conflict names
};

// The bytes of text as UTF-16 (little or big endian), each byte a character, with no mark.
std::string utf16(const std::string &text, bool big)
{
    std::string wide;
    for (char c : text) {
        if (big)
            wide += '\0';
        wide += c;
        if (!big)
            wide += '\0';
    }
    return wide;
}

// The twenty numbers of draw k alone on a line, as some pages give them.
std::string bare(int k) { return line(k, "", "\r\n").substr(1); }

// Bytes of no meaning, the same every run.
std::string noise(std::size_t n)
{
    std::mt19937 random(2012);
    std::string bytes;
    while (bytes.size() < n)
        bytes += static_cast<char>(random());
    return bytes;
}

std::vector<Case> cases()
{
    const std::string kept = records(101, 1, 3); // draws 1..3 numbered 101..103
    const std::vector<int> one = drawNumbers(1);
    return {
        {"newest first with a head, no history", newestFirst, std::nullopt, Outcome::Written, 5, 5, records(1, 1, 5)},
        {"oldest first by the date", dated(1, 8, 25) + dated(2, 8, 26) + dated(3, 8, 27), std::nullopt, Outcome::Written, 3, 3,
         records(1, 1, 3)},
        {"oldest first by the year", line(1, "2024;52;5;2024.12.27.") + line(2, "2025;1;3;2025.01.01."), std::nullopt,
         Outcome::Written, 2, 2, records(1, 1, 2)},
        // The year of the week: 1 January under week 53 of the year before, newest first.
        {"newest first across the new year", line(3, "2024;53;3;2025.01.01.") + line(2, "2024;53;2;2024.12.31.")
             + line(1, "2024;1;3;2024.01.03."),
         std::nullopt, Outcome::Written, 3, 3, records(1, 1, 3)},
        {"the twenty numbers alone are newest first", line(3, "", "\n").substr(1) + line(2, "", "\n").substr(1)
             + line(1, "", "\n").substr(1),
         std::nullopt, Outcome::Written, 3, 3, records(1, 1, 3)},
        {"byte-order mark and CR line ends", "\xEF\xBB\xBF" + dated(2, 8, 26, 2025, "\r") + dated(1, 8, 25, 2025, "\r"),
         std::nullopt, Outcome::Written, 2, 2, records(1, 1, 2)},
        {"LF line ends and lines without a date",
         line(3, "2025;35;7;", "\n") + line(2, "2025;35;6;", "\n") + line(1, "2025;35;5;2025.08.25", "\n"), std::nullopt,
         Outcome::Written, 3, 3, records(1, 1, 3)},
        {"quoted fields, blanks and empty fields at the end",
         "\"2025\"; 35 ;\"5\";\"2025-08-26\"" + joined(drawNumbers(2)) + ";;\r\n\"2025\";35;4;2025-08-25 ; "
             + std::to_string(one[0]) + joined(std::vector<int>(one.begin() + 1, one.end()))
             + ";;;\r\n",
         std::nullopt, Outcome::Written, 2, 2, records(1, 1, 2)},
        {"appended after the last record, numbered on", newestFirst, kept, Outcome::Written, 2, 105,
         kept + records(104, 4, 2)},
        {"a history without a final line end gets one", newestFirst, kept.substr(0, kept.size() - 2), Outcome::Written, 2, 105,
         kept + records(104, 4, 2)},
        {"numbering across 9,999", newestFirst, records(9997, 1, 3), Outcome::Written, 2, 10001,
         records(9997, 1, 3) + recordText("10000", drawNumbers(4)) + recordText("10001", drawNumbers(5))},
        {"after a five-digit record", newestFirst, recordText("12000", drawNumbers(2)), Outcome::Written, 3, 12003,
         recordText("12000", drawNumbers(2)) + recordText("12001", drawNumbers(3)) + recordText("12002", drawNumbers(4))
             + recordText("12003", drawNumbers(5))},
        {"the last valid record counts, not the last line", newestFirst, kept + "Sorsz\xE1m\r\n\r\n", Outcome::Written, 2, 105,
         kept + "Sorsz\xE1m\r\n\r\n" + records(104, 4, 2)},
        {"a match at the newest draw is nothing new", newestFirst, records(1, 1, 5), Outcome::NothingNew},
        {"a last draw the file does not hold", newestFirst, recordText(50, drawNumbers(9)), Outcome::LastDrawMissing},
        {"a history with no valid record is made anew", newestFirst, std::string("Sorsz\xE1m\r\n"), Outcome::Written, 5, 5,
         records(1, 1, 5)},
        {"an empty history is made anew", newestFirst, std::string(), Outcome::Written, 5, 5, records(1, 1, 5)},
        {"a UTF-16 history becomes its 8-bit twin", newestFirst,
         [] {
             std::string wide = "\xFF\xFE";
             for (char c : records(101, 1, 3)) {
                 wide += c;
                 wide += '\0';
             }
             return wide;
         }(),
         Outcome::Written, 2, 105, kept + records(104, 4, 2)},
        {"the history under another case of its name", newestFirst, kept, Outcome::Written, 2, 105, kept + records(104, 4, 2), 0,
         "Keno.old"},
        // Not a single draw: said so, whether there is a history or not.
        {"a file with no draw line and no history", header + "\r\n", std::nullopt, Outcome::NoDraws},
        {"a file with no draw line and a history", header, kept, Outcome::NoDraws},
        {"an empty file", "", kept, Outcome::NoDraws},
        {"a web page", "<!DOCTYPE html>\r\n<html><head><title>Keno</title></head>\r\n<body><p>Nincs adat</p></body></html>\r\n",
         kept, Outcome::NoDraws},
        {"UTF-16 without a mark, little endian", utf16(newestFirst, false), kept, Outcome::NoDraws},
        {"UTF-16 without a mark, big endian", utf16(newestFirst, true), std::nullopt, Outcome::NoDraws},
        {"random bytes", noise(3000), kept, Outcome::NoDraws},
        // The draws the history holds must be its records, draw for draw, as far back as both go.
        {"a conflict right before the last record",
         header + dated(5, 8, 29) + dated(4, 8, 28) + dated(3, 8, 27) + dated(9, 8, 26) + dated(1, 8, 25), kept,
         Outcome::OverlapConflict, 0, 0, {}, 5, "KENO.OLD", 102},
        {"a conflict at the oldest draw both hold",
         header + dated(5, 8, 29) + dated(4, 8, 28) + dated(3, 8, 27) + dated(2, 8, 26) + dated(9, 8, 25), kept,
         Outcome::OverlapConflict, 0, 0, {}, 6, "KENO.OLD", 101},
        {"the file going back further than the history", newestFirst, records(102, 2, 2), Outcome::Written, 2, 105,
         records(102, 2, 2) + records(104, 4, 2)},
        {"the history going back further than the file", header + dated(5, 8, 29) + dated(4, 8, 28) + dated(3, 8, 27), kept,
         Outcome::Written, 2, 105, kept + records(104, 4, 2)},
        {"only valid records are compared", newestFirst, records(101, 1, 2) + "Sorsz\xE1m\r\n" + records(103, 3, 1),
         Outcome::Written, 2, 105, records(101, 1, 2) + "Sorsz\xE1m\r\n" + records(103, 3, 1) + records(104, 4, 2)},
        // A new draw that repeats the one before it, or goes back in date.
        {"a doubled new line",
         header + dated(5, 8, 29) + dated(4, 8, 28) + dated(4, 8, 28) + dated(3, 8, 27) + dated(2, 8, 26) + dated(1, 8, 25), kept,
         Outcome::DoubledLine, 0, 0, {}, 3},
        {"the history's last draw doubled",
         header + dated(5, 8, 29) + dated(4, 8, 28) + dated(3, 8, 27) + dated(3, 8, 27) + dated(2, 8, 26) + dated(1, 8, 25), kept,
         Outcome::DoubledLine, 0, 0, {}, 4},
        {"a doubled line and no history", dated(2, 8, 26) + dated(2, 8, 26) + dated(1, 8, 25), std::nullopt, Outcome::DoubledLine,
         0, 0, {}, 1},
        {"the newer draw dated earlier", header + dated(5, 8, 29) + dated(4, 8, 30) + dated(3, 8, 27) + dated(2, 8, 26), kept,
         Outcome::DatesOutOfOrder, 0, 0, {}, 2},
        {"two new draws of one date", header + dated(5, 8, 28) + dated(4, 8, 28) + dated(3, 8, 27) + dated(2, 8, 26), kept,
         Outcome::DatesOutOfOrder, 0, 0, {}, 2},
        {"dates going back among draws the history holds are not new ones' concern",
         header + dated(5, 8, 29) + dated(4, 8, 28) + dated(3, 8, 27) + dated(2, 8, 28) + dated(1, 8, 25), kept, Outcome::Written,
         2, 105, kept + records(104, 4, 2)},
        // Without years, the history tells the order of the file.
        {"no years, oldest first by the history", bare(1) + bare(2) + bare(3) + bare(4) + bare(5), kept, Outcome::Written, 2, 105,
         kept + records(104, 4, 2)},
        {"no years, newest first by the history", bare(5) + bare(4) + bare(3) + bare(2) + bare(1), kept, Outcome::Written, 2, 105,
         kept + records(104, 4, 2)},
        {"no years and no history: newest first", bare(3) + bare(2) + bare(1), std::nullopt, Outcome::Written, 3, 3,
         records(1, 1, 3)},
        // Years of one year without dates tell no order either.
        {"one year without dates, oldest first by the history",
         line(1, "2025;35;;;") + line(2, "2025;35;;;") + line(3, "2025;35;;;") + line(4, "2025;35;;;") + line(5, "2025;35;;;"),
         kept, Outcome::Written, 2, 105, kept + records(104, 4, 2)},
        {"one year without dates, newest first by the history",
         line(5, "2025;35;;;") + line(4, "2025;35;;;") + line(3, "2025;35;;;") + line(2, "2025;35;;;") + line(1, "2025;35;;;"),
         kept, Outcome::Written, 2, 105, kept + records(104, 4, 2)},
        // A last line without a line end is a cut download when it is a new draw.
        {"oldest first, the newest draw without a line end",
         dated(1, 8, 25) + dated(2, 8, 26) + dated(3, 8, 27) + dated(4, 8, 28) + dated(5, 8, 29, 2025, ""), kept,
         Outcome::CutShort, 0, 0, {}, 5},
        {"newest first, the oldest draw without a line end",
         header + dated(5, 8, 29) + dated(4, 8, 28) + dated(3, 8, 27) + dated(2, 8, 26) + dated(1, 8, 25, 2025, ""), kept,
         Outcome::Written, 2, 105, kept + records(104, 4, 2)},
        // Five digits at most.
        {"a history at draw 99,998", newestFirst, recordText("99998", drawNumbers(3)), Outcome::PastLastNumber},
        {"the last number 99,999", header + dated(4, 8, 28) + dated(3, 8, 27), recordText("99998", drawNumbers(3)),
         Outcome::Written, 1, 99999, recordText("99998", drawNumbers(3)) + recordText("99999", drawNumbers(4))},
        {"a five-number lottery line", header + "2025;35;5;2025.08.29.;1;2;3;4;5\r\n", kept, Outcome::BadLine, 0, 0, {}, 2},
        {"a truncated line", dated(2, 8, 26) + line(1, "2025;35;4;2025.08.25.").substr(0, 40) + "\r\n", kept, Outcome::BadLine, 0,
         0, {}, 2},
        {"a repeated number", "2025;35;4;2025.08.25.;1;1;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20\r\n", std::nullopt,
         Outcome::BadLine, 0, 0, {}, 1},
        {"a number over 80", newestFirst + "2025;35;4;2025.08.25.;81;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20\r\n",
         std::nullopt, Outcome::BadLine, 0, 0, {}, 7},
    };
}

std::optional<std::string> contentOf(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Update, OperatorFiles)
{
    // KENO_UPDATE_SEEDS=folder writes each case there as a seed of fuzz_update.
    const char *seeds = std::getenv("KENO_UPDATE_SEEDS");
    int seed = 0;
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        if (seeds && (!c.history || c.history->size() < 0xFFFF)) {
            const std::size_t n = c.history ? c.history->size() : 0xFFFF;
            std::ofstream(std::filesystem::path(seeds) / ("case" + std::to_string(seed++)), std::ios::binary)
                << static_cast<char>(n & 0xFF) << static_cast<char>(n >> 8) << c.history.value_or("") << c.operatorFile;
        }
        TempDir dir;
        const auto source = dir.write("keno.csv", c.operatorFile);
        if (c.history)
            dir.write(c.historyName, *c.history);
        const UpdateResult r = updateHistory(source, dir.path());
        ASSERT_EQ(int(r.outcome), int(c.outcome)) << r.reason;
        EXPECT_EQ(contentOf(dir.file(c.historyName)), c.after ? c.after : c.history);
        if (c.outcome == Outcome::Written) {
            EXPECT_EQ(r.count, c.count);
            EXPECT_EQ(r.lastDraw, c.lastDraw);
            EXPECT_EQ(contentOf(dir.file("KENO.BAK")), c.history); // none without a history before
        } else {
            EXPECT_FALSE(contentOf(dir.file("KENO.BAK")));
        }
        if (c.outcome == Outcome::BadLine) {
            EXPECT_EQ(r.badLine, c.badLine);
        }
        if (c.badLine) {
            EXPECT_EQ(r.line, c.badLine);
        }
        EXPECT_EQ(r.drawNumber, c.drawNumber);
        if (c.outcome != Outcome::Written) {
            EXPECT_EQ(r.path, source);
        }
        // Nothing else is left in the folder.
        std::vector<std::string> want = {"keno.csv"};
        if (c.history || c.outcome == Outcome::Written)
            want.push_back(c.historyName);
        if (c.history && c.outcome == Outcome::Written)
            want.push_back("KENO.BAK");
        std::sort(want.begin(), want.end());
        EXPECT_EQ(namesIn(dir.path()), want);
    }
}

// The operator's file handed over in memory (a download) meets every case as the same file read
// from the disk: the same outcome and line, the same KENO.OLD and KENO.BAK bytes, nothing else left,
// and the source named where the file would be.
TEST(Update, BodyInMemoryAsFile)
{
    const std::filesystem::path address = "https://127.0.0.1/keno.csv";
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        TempDir fromFile, fromBody;
        const auto source = fromFile.write("keno.csv", c.operatorFile);
        if (c.history) {
            fromFile.write(c.historyName, *c.history);
            fromBody.write(c.historyName, *c.history);
        }
        const UpdateResult a = updateHistory(source, fromFile.path());
        const UpdateResult b = updateHistoryFromBytes(c.operatorFile, address, fromBody.path());
        ASSERT_EQ(int(b.outcome), int(a.outcome)) << b.reason;
        EXPECT_EQ(b.line, a.line);
        EXPECT_EQ(b.badLine, a.badLine);
        EXPECT_EQ(b.count, a.count);
        EXPECT_EQ(b.lastDraw, a.lastDraw);
        EXPECT_EQ(b.lastDate, a.lastDate);
        if (a.outcome != Outcome::Written) {
            EXPECT_EQ(b.path, address);
        }
        EXPECT_EQ(contentOf(fromBody.file(c.historyName)), contentOf(fromFile.file(c.historyName)));
        EXPECT_EQ(contentOf(fromBody.file("KENO.BAK")), contentOf(fromFile.file("KENO.BAK")));
        std::vector<std::string> left = namesIn(fromFile.path());
        left.erase(std::find(left.begin(), left.end(), "keno.csv"));
        EXPECT_EQ(namesIn(fromBody.path()), left);
    }
    // Over the limit in memory too.
    TempDir dir;
    const std::string huge(static_cast<std::size_t>(operatorFileLimit) + 1, '\n');
    EXPECT_EQ(int(updateHistoryFromBytes(huge, address, dir.path()).outcome), int(Outcome::TooLarge));
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// The box of each outcome: its kind and its words, with the path as the user reads it and the
// figures of the result where the text names them. Only a cancelled update says nothing.
TEST(Update, ReportOfEachOutcome)
{
    UpdateResult r;
    r.path = std::filesystem::path("mappa") / "keno.csv";
    r.reason = "nincs elég hely a lemezen";
    r.badLine = 3;
    r.line = 7;
    r.drawNumber = 42;
    r.count = 2;
    r.firstDraw = 5;
    r.lastDraw = 6;
    r.lastDate = std::array<int, 3>{2025, 8, 29};
#if defined(_WIN32)
    const std::string shown = "mappa\\keno.csv";
#else
    const std::string shown = "mappa/keno.csv";
#endif
    using Box = Report::Box;
    // Every refusal ends with what the player can do.
    const std::string unchanged = "\nA KENO.OLD nem változott. ";
    const std::string again = "Töltse le újra a Keno eredményeit: a Frissítés Letöltés gombjával, vagy a lottózó "
                              "honlapjáról (szerencsejatek.hu, Keno, nyerőszámok: keno.csv).";
    const struct {
        Outcome outcome;
        Box box;
        std::string text;
    } cases[] = {
        {Outcome::Written, Box::Information, "2 új húzás: 5–6 (utolsó: 2025.08.29.)"},
        {Outcome::Cancelled, Box::None, ""},
        {Outcome::NothingNew, Box::Information,
         "Nincs új húzás a fileban: " + shown + " !\nA KENO.OLD már tartalmazza a file utolsó húzását (6. húzás, "
         "2025.08.29.). A következő sorsolás után töltse le újra."},
        {Outcome::Unreadable, Box::Error, "Nem olvasható file: " + shown + " !\nnincs elég hely a lemezen\nNézze meg a lemezt (vagy másolja a file-t egy másik helyre), aztán próbálja újra."},
        {Outcome::BadLine, Box::Error, "Hibás sor a fileban (3. sor): " + shown + " !" + unchanged + again},
        {Outcome::NoDraws, Box::Error, "A fileban nincs Keno húzás: " + shown + " !" + unchanged + again},
        {Outcome::LastDrawMissing, Box::Error,
         "A KENO.OLD utolsó húzása nincs a fileban: " + shown + " !" + unchanged
             + "A fájl nem ér vissza a KENO.OLD utolsó húzásáig, vagy más játéké: töltse le a Keno összes eredményét (a "
               "Frissítés Letöltés gombjával, vagy a lottózó honlapjáról: szerencsejatek.hu, Keno, nyerőszámok: keno.csv)."},
        {Outcome::CutShort, Box::Error,
         "A file csonkának látszik (az utolsó sora nem ér véget): " + shown + " !" + unchanged
             + "A letöltés félbeszakadhatott. " + again},
        {Outcome::PastLastNumber, Box::Error,
         "A KENO.OLD legfeljebb a 99999. húzásig vezethető, a frissítés túllépné: " + shown + " !" + unchanged
             + "Nevezze át a KENO.OLD-ot (a régi így megmarad), és a Frissítés a fájl összes húzásából új KENO.OLD-ot ír, "
               "1-től számozva."},
        {Outcome::SaveFailed, Box::Error, "A mentés nem sikerült: " + shown + " !\nnincs elég hely a lemezen\nSzabadítson fel helyet a lemezen, aztán próbálja újra."},
        {Outcome::LineTooLong, Box::Error, "Túl hosszú sor a fileban (7. sor, 4 KB fölött): " + shown + " !" + unchanged + again},
        {Outcome::OverlapConflict, Box::Error,
         "A file 7. sora nem egyezik a KENO.OLD 42. húzásával: " + shown + " !" + unchanged
             + "Ha a KENO.OLD-ot kézzel írta vagy javította, nézze meg benne ezt a húzást; ha az jó, " + again},
        {Outcome::Busy, Box::Error,
         "Ebben a mappában már fut egy Frissítés: " + shown + " !\nVárja meg a végét, és próbálja újra."},
        {Outcome::DanglingLink, Box::Error, "A KENO.OLD egy nem elérhető helyre mutat: " + shown + " !"},
    };
    for (const auto &c : cases) {
        r.outcome = c.outcome;
        const Report report = updateReport(r);
        EXPECT_EQ(report.box, c.box) << c.text;
        EXPECT_EQ(report.text, c.text);
    }
    r.lastDate.reset();
    r.outcome = Outcome::Written;
    EXPECT_EQ(updateReport(r).text, "2 új húzás: 5–6");
    // With List1's rows counted over the new draws: their best, and with a paytable their wins,
    // thin-space grouped.
    r.listCheck = NewDrawsCheck{8, 2, 10112, std::nullopt};
    EXPECT_EQ(updateReport(r).text, "2 új húzás: 5–6\nA lista legjobb eredménye az új húzásokban: 8 találat (2 sor, 10112. húzás).");
    r.listCheck->won = Money{12400};
    EXPECT_EQ(updateReport(r).text, "2 új húzás: 5–6\nA lista legjobb eredménye az új húzásokban: 8 találat (2 sor, 10112. húzás)."
                                     "\nNyeremény az új húzásokban: 12\u2009400 Ft");
    r.listCheck.reset();
    for (int o = 0; o <= static_cast<int>(Outcome::DanglingLink); ++o) {
        r.outcome = static_cast<Outcome>(o);
        const Report report = updateReport(r);
        EXPECT_EQ(report.box == Box::None, r.outcome == Outcome::Cancelled) << o;
        EXPECT_EQ(report.text.empty(), r.outcome == Outcome::Cancelled) << o;
    }
}

// KENO.BAK is the one the name finds whatever its case, and holds exactly what KENO.OLD held; with
// no history before, a KENO.BAK there is left alone.
TEST(Update, BackupUnderAnotherCase)
{
    TempDir dir;
    const auto source = dir.write("keno.csv", newestFirst);
    const std::string before = records(1, 1, 3);
    dir.write("KENO.OLD", before);
    dir.write("keno.bak", "older backup");
    ASSERT_EQ(int(updateHistory(source, dir.path()).outcome), int(Outcome::Written));
    const bool ignoresCase = std::filesystem::exists(dir.file("KENO.BAK")) && std::filesystem::exists(dir.file("keno.bak"))
                          && std::filesystem::equivalent(dir.file("KENO.BAK"), dir.file("keno.bak"));
    EXPECT_EQ(contentOf(dir.file("keno.bak")), before);
    if (!ignoresCase) {
        EXPECT_FALSE(std::filesystem::exists(dir.file("KENO.BAK")));
    }

    TempDir fresh;
    const auto other = fresh.write("keno.csv", newestFirst);
    fresh.write("KENO.BAK", "kept");
    ASSERT_EQ(int(updateHistory(other, fresh.path()).outcome), int(Outcome::Written));
    EXPECT_EQ(contentOf(fresh.file("KENO.BAK")), std::string("kept"));
}

TEST(Update, UnreadableFiles)
{
    TempDir dir;
    // The operator's file missing.
    UpdateResult r = updateHistory(dir.file("none.csv"), dir.path());
    EXPECT_EQ(int(r.outcome), int(Outcome::Unreadable));
    EXPECT_EQ(r.path, dir.file("none.csv"));
    EXPECT_EQ(r.reason, text::reasonMissing);
    // A history that is there but cannot be read is never taken for a missing one.
    const auto source = dir.write("keno.csv", newestFirst);
    std::filesystem::create_directory(dir.file("KENO.OLD"));
    r = updateHistory(source, dir.path());
    EXPECT_EQ(int(r.outcome), int(Outcome::Unreadable));
    EXPECT_EQ(r.path, dir.file("KENO.OLD"));
    EXPECT_EQ(r.reason, text::reasonFolder);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("KENO.OLD")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("KENO.BAK")));
}

// Only the end of the history is read for its last valid record: one far before the end, behind
// more than the first block of lines that are none, is found all the same; so is one right at the
// start after a byte-order mark, and one that the first block cuts.
TEST(Update, LastRecordFarBack)
{
    std::string junk;
    while (junk.size() < 200000)
        junk += "Sorsz\xE1m 01 02\r\n";
    // So much after the last record that the first block of 64 KiB starts 30 bytes inside it.
    std::string cutting;
    while (cutting.size() + 17 <= 65506)
        cutting += "Sorsz\xE1m 01 02\r\n";
    cutting += std::string(65506 - 2 - cutting.size(), 'y') + "\r\n";
    const std::vector<std::pair<std::string, std::string>> histories = {
        {"behind many lines", records(101, 1, 3) + junk},
        {"after a byte-order mark", "\xEF\xBB\xBF" + records(101, 1, 3) + junk},
        {"cut by the first block", records(101, 1, 3) + cutting},
    };
    for (const auto &[name, history] : histories) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto source = dir.write("keno.csv", newestFirst);
        dir.write("KENO.OLD", history);
        const UpdateResult r = updateHistory(source, dir.path());
        ASSERT_EQ(int(r.outcome), int(Outcome::Written));
        EXPECT_EQ(r.lastDraw, 105);
        EXPECT_EQ(contentOf(dir.file("KENO.OLD")), history + records(104, 4, 2));
    }
}

#if defined(_WIN32)
// On Windows, a KENO.OLD or KENO.BAK that another program holds open cannot be replaced, even when
// it lets the file be deleted: the update says so, naming the file, before anything changes, and
// leaves no temporary behind.
TEST(Update, HistoryHeldOpen)
{
    for (const char *held : {"KENO.OLD", "KENO.BAK"}) {
        for (const DWORD share : {DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)}) {
            SCOPED_TRACE(std::string(held) + " " + std::to_string(share));
            TempDir dir;
            const auto source = dir.write("keno.csv", newestFirst);
            const std::string before = records(101, 1, 3);
            dir.write("KENO.OLD", before);
            dir.write("KENO.BAK", "older backup");
            HANDLE reader = CreateFileW(dir.file(held).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(reader, INVALID_HANDLE_VALUE);
            const UpdateResult r = updateHistory(source, dir.path());
            CloseHandle(reader);
            EXPECT_EQ(int(r.outcome), int(Outcome::SaveFailed));
            EXPECT_EQ(r.reason, text::reasonBusy);
            EXPECT_EQ(r.path, dir.file(held));
            EXPECT_EQ(contentOf(dir.file("KENO.OLD")), before);
            EXPECT_EQ(contentOf(dir.file("KENO.BAK")), std::string("older backup"));
            EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"KENO.BAK", "KENO.OLD", "keno.csv"}));
        }
    }
}
#endif

// The sample's keno.csv continues the sample's KENO.OLD past draw 9,999.
TEST(Update, Sample)
{
    const std::filesystem::path examples = KENO_EXAMPLES;
    if (!std::filesystem::exists(examples / "keno.csv"))
        GTEST_SKIP() << "no sample at " << examples.string();
    TempDir dir;
    std::filesystem::copy_file(examples / "KENO.OLD", dir.file("KENO.OLD"));
    const UpdateResult r = updateHistory(examples / "keno.csv", dir.path());
    ASSERT_EQ(int(r.outcome), int(Outcome::Written)) << r.reason;
    EXPECT_EQ(r.count, 7600u);
    EXPECT_EQ(r.lastDraw, 10600);
    EXPECT_EQ(contentOf(dir.file("KENO.BAK")), contentOf(examples / "KENO.OLD"));
    ScanResult scan;
    FileError error;
    ASSERT_TRUE(scanHistoryFile(dir.file("KENO.OLD"), "01 02", 8, 0, scan, error));
    EXPECT_EQ(scan.drawNumber, 10600);
}

// The appended history reads as the scan reads it: across 9,999 the draw numbers go on. (Draw 2,
// numbered 9998, holds these ten numbers too.)
TEST(Update, AppendedHistoryScans)
{
    TempDir dir;
    const auto source = dir.write("keno.csv", newestFirst);
    dir.write("KENO.OLD", records(9997, 1, 3));
    ASSERT_EQ(int(updateHistory(source, dir.path()).outcome), int(Outcome::Written));
    std::string row;
    for (int k = 0; k < 10; ++k)
        row += (k ? " " : "") + std::string(drawNumbers(5)[static_cast<std::size_t>(k)] < 10 ? "0" : "")
             + std::to_string(drawNumbers(5)[static_cast<std::size_t>(k)]);
    ScanResult scan;
    FileError error;
    ASSERT_TRUE(scanHistoryFile(dir.file("KENO.OLD"), row, 10, 0, scan, error));
    EXPECT_EQ(scan.rows.toStrings(), (std::vector<std::string>{" 9998  9998", " 10001  3", "*  2   0"}));
    EXPECT_EQ(scan.drawNumber, 10001);
}

// Two updates of one folder at once, many times over, with the same file and with two files of
// different lengths: each either writes or is refused (or finds nothing new after the other);
// KENO.OLD ends as one of them made it, never with a draw twice or one lost, and the new draws
// the two report add up to those in it.
TEST(Update, TwoAtOnce)
{
    const std::string before = records(101, 1, 3);
    const std::string shorter = header + dated(5, 8, 29) + dated(4, 8, 28) + dated(3, 8, 27);
    const std::string longer = header + dated(7, 8, 31) + dated(6, 8, 30) + shorter.substr(header.size());
    for (const bool same : {true, false}) {
        int bothRan = 0;
        for (int round = 0; round < 100; ++round) {
            SCOPED_TRACE((same ? "the same file, round " : "two files, round ") + std::to_string(round));
            TempDir dir;
            const auto first = dir.write("a.csv", shorter);
            const auto second = dir.write("b.csv", same ? shorter : longer);
            dir.write("KENO.OLD", before);
            std::atomic<int> ready{0};
            UpdateResult results[2];
            const auto run = [&](int k, const std::filesystem::path &file) {
                ++ready;
                while (ready < 2) {
                }
                results[k] = updateHistory(file, dir.path());
            };
            std::thread a(run, 0, first), b(run, 1, second);
            a.join();
            b.join();
            std::size_t added = 0;
            for (int k = 0; k < 2; ++k) {
                const UpdateResult &r = results[k];
                // The shorter file, run after the longer one has written, no longer holds the
                // history's last draw: refused, nothing written.
                const bool afterLonger = !same && k == 0 && results[1].outcome == Outcome::Written
                                         && r.outcome == Outcome::LastDrawMissing;
                ASSERT_TRUE(r.outcome == Outcome::Written || r.outcome == Outcome::Busy || r.outcome == Outcome::NothingNew
                            || afterLonger)
                    << int(r.outcome) << " " << r.reason;
                if (r.outcome == Outcome::Written)
                    added += r.count;
                if (r.outcome == Outcome::Busy) {
                    EXPECT_EQ(r.path, dir.path());
                }
            }
            bothRan += results[0].outcome != Outcome::Busy && results[1].outcome != Outcome::Busy;
            ASSERT_GE(added, 2u);
            const auto after = contentOf(dir.file("KENO.OLD"));
            EXPECT_EQ(after, before + records(104, 4, static_cast<int>(added)));
            // Whichever wrote last kept what it read as KENO.BAK.
            const auto backup = contentOf(dir.file("KENO.BAK"));
            EXPECT_TRUE(backup == before || backup == before + records(104, 4, 2)) << backup.value_or("(none)");
            EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"KENO.BAK", "KENO.OLD", "a.csv", "b.csv"}));
        }
        RecordProperty(same ? "sameFileBothRan" : "twoFilesBothRan", bothRan);
    }
}

// The update's lock held elsewhere: the update is refused and changes nothing.
TEST(Update, RefusedWhileAnotherRuns)
{
    TempDir dir;
    const auto source = dir.write("keno.csv", newestFirst);
    const std::string before = records(101, 1, 3);
    dir.write("KENO.OLD", before);
    UpdateLock other;
    bool busy = false;
    std::string reason;
    ASSERT_TRUE(other.acquire(dir.path(), busy, reason)) << reason;
    const UpdateResult r = updateHistory(source, dir.path());
    EXPECT_EQ(int(r.outcome), int(Outcome::Busy));
    EXPECT_EQ(r.path, dir.path());
    EXPECT_EQ(contentOf(dir.file("KENO.OLD")), before);
    EXPECT_FALSE(contentOf(dir.file("KENO.BAK")));
}

// KENO.OLD changed by another program while the update copies it: nothing is replaced, and the
// change is kept.
TEST(Update, HistoryChangedMeanwhile)
{
    TempDir dir;
    const auto source = dir.write("keno.csv", newestFirst);
    std::string before;
    for (int i = 0; i < 300000; ++i)
        before += "Sorsz\xE1m 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20\r\n";
    before += records(101, 1, 3);
    dir.write("KENO.OLD", before);
    const std::string added = "added by another program\r\n";
    std::atomic<bool> done{false};
    std::thread other([&] {
        // As soon as the update's temporary is there, the history gets a line more.
        while (!done) {
            for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
                if (isUpdateTemporary(entry.path().filename().string())) {
                    std::ofstream(dir.file("KENO.OLD"), std::ios::binary | std::ios::app) << added;
                    return;
                }
            }
        }
    });
    const UpdateResult r = updateHistory(source, dir.path());
    done = true;
    other.join();
    EXPECT_EQ(int(r.outcome), int(Outcome::HistoryChanged));
    EXPECT_EQ(r.path, dir.file("KENO.OLD"));
    EXPECT_EQ(contentOf(dir.file("KENO.OLD")), before + added);
    EXPECT_FALSE(contentOf(dir.file("KENO.BAK")));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"KENO.OLD", "keno.csv"}));
}

// What a killed update left goes, whatever its age: its temporary copy, and KENO.BAK as a second
// name of KENO.OLD. A save's temporary is not the update's to remove.
TEST(Update, LeftByAKilledRun)
{
    TempDir dir;
    const auto source = dir.write("keno.csv", newestFirst);
    const std::string before = records(101, 1, 3);
    dir.write("KENO.OLD", before);
    dir.write(".keno-eletut-update-0123456789abcdef.tmp", before + "half");
    dir.write(".keno-eletut-update-fedcba9876543210.tmp", "");
    dir.write(".keno-eletut-00112233445566ff.tmp", "a save's");
    std::error_code ec;
    std::filesystem::create_hard_link(dir.file("KENO.OLD"), dir.file("KENO.BAK"), ec);
    if (ec)
        dir.write("KENO.BAK", before);
    const UpdateResult r = updateHistory(source, dir.path());
    ASSERT_EQ(int(r.outcome), int(Outcome::Written)) << r.reason;
    EXPECT_EQ(contentOf(dir.file("KENO.OLD")), before + records(104, 4, 2));
    EXPECT_EQ(contentOf(dir.file("KENO.BAK")), before);
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{".keno-eletut-00112233445566ff.tmp", "KENO.BAK", "KENO.OLD", "keno.csv"}));
}

// Mégse while the operator's file is read stops the update there: a file whose bad line comes
// only at its end is never told about.
TEST(Update, CancelledWhileReadingTheFile)
{
    TempDir dir;
    std::string big = header;
    while (big.size() < (std::size_t{3} << 20))
        big += dated(5, 8, 29);
    const auto source = dir.write("keno.csv", big + "2025;35;4;2025.08.25.;1;2;3\r\n");
    Progress progress;
    progress.cancel = true;
    const UpdateResult r = updateHistory(source, dir.path(), &progress);
    EXPECT_EQ(int(r.outcome), int(Outcome::Cancelled));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"keno.csv"});
}

// A file far larger than the operator's, or with a line far longer than a draw's, is refused, and
// the refusal names the line.
TEST(Update, FileTooLarge)
{
    TempDir dir;
    dir.write("KENO.OLD", records(101, 1, 3));
    const auto large = dir.write("large.csv", newestFirst);
    std::filesystem::resize_file(large, operatorFileLimit + 1);
    UpdateResult r = updateHistory(large, dir.path());
    EXPECT_EQ(int(r.outcome), int(Outcome::TooLarge));
    EXPECT_EQ(r.path, large);
    const auto wide = dir.write("wide.csv", header + dated(5, 8, 29) + std::string(operatorLineLimit + 1, ';') + "\r\n" + dated(4, 8, 28));
    r = updateHistory(wide, dir.path());
    EXPECT_EQ(int(r.outcome), int(Outcome::LineTooLong));
    EXPECT_EQ(r.line, 3u);
    // A line just within the bound is read as any other.
    const auto within = dir.write("within.csv", header + dated(5, 8, 29) + std::string(operatorLineLimit, ';') + "\r\n" + dated(4, 8, 28) + dated(3, 8, 27));
    r = updateHistory(within, dir.path());
    EXPECT_EQ(int(r.outcome), int(Outcome::Written)) << r.reason;
    EXPECT_EQ(contentOf(dir.file("KENO.OLD")), records(101, 1, 3) + records(104, 4, 2));
}

#if !defined(_WIN32)
// A KENO.OLD that is a symbolic link: the file it names is updated where it is, the link stays,
// and KENO.BAK beside the link holds what it held; the file's permissions are kept, linked or not.
TEST(Update, LinkedHistoryAndItsMode)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "a file");
        TempDir dir, elsewhere("keno-linked");
        const auto source = dir.write("keno.csv", newestFirst);
        const std::string before = records(101, 1, 3);
        const auto real = linked ? elsewhere.write("history.txt", before) : dir.write("KENO.OLD", before);
        if (linked)
            std::filesystem::create_symlink(real, dir.file("KENO.OLD"));
        std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        const UpdateResult r = updateHistory(source, dir.path());
        ASSERT_EQ(int(r.outcome), int(Outcome::Written)) << r.reason;
        EXPECT_EQ(r.path, dir.file("KENO.OLD"));
        EXPECT_EQ(std::filesystem::is_symlink(std::filesystem::symlink_status(dir.file("KENO.OLD"))), linked);
        EXPECT_EQ(contentOf(real), before + records(104, 4, 2));
        EXPECT_EQ(contentOf(dir.file("KENO.BAK")), before);
        EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        if (linked) {
            EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"history.txt"});
        }
    }
}
#endif

#if !defined(_WIN32)
// A disk that keeps no modes (a FAT disk through FUSE answers fchmod with ENOSYS, and has no hard
// links): the update goes on without the mode, KENO.BAK a copy, linked history or not.
TEST(Update, OnADiskWithoutModes)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "a file");
        TempDir dir, elsewhere("keno-linked");
        const auto source = dir.write("keno.csv", newestFirst);
        const std::string before = records(101, 1, 3);
        const auto real = linked ? elsewhere.write("history.txt", before) : dir.write("KENO.OLD", before);
        if (linked)
            std::filesystem::create_symlink(real, dir.file("KENO.OLD"));
        std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        const UpdateResult r = updateHistory(source, dir.path(), nullptr, {NewFileWay::Placeholder, {}});
        ASSERT_EQ(int(r.outcome), int(Outcome::Written)) << r.reason;
        EXPECT_EQ(contentOf(real), before + records(104, 4, 2));
        EXPECT_EQ(contentOf(dir.file("KENO.BAK")), before);
        EXPECT_FALSE(std::filesystem::equivalent(real, dir.file("KENO.BAK")));
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"KENO.BAK", "KENO.OLD", "keno.csv"}));
        if (linked) {
            EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir.file("KENO.OLD"))));
            EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"history.txt"});
        }
    }
}

// A KENO.OLD that links to nothing (a stick not mounted, or its folder there and empty) is refused,
// naming where it points; nothing is written and the link stays.
TEST(Update, LinkToNothing)
{
    for (const char *where : {"stick/KENO.OLD", "KENO.OLD"}) {
        SCOPED_TRACE(where);
        TempDir dir, mount("keno-mount");
        const auto source = dir.write("keno.csv", newestFirst);
        const std::filesystem::path named = mount.file(where);
        std::filesystem::create_symlink(named, dir.file("KENO.OLD"));
        const UpdateResult r = updateHistory(source, dir.path());
        EXPECT_EQ(int(r.outcome), int(Outcome::DanglingLink));
        EXPECT_EQ(r.path, named);
        EXPECT_EQ(text::danglingHistoryLink(r.path.string()), "A KENO.OLD egy nem elérhető helyre mutat: " + named.string() + " !");
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir.file("KENO.OLD"))));
        EXPECT_EQ(std::filesystem::read_symlink(dir.file("KENO.OLD")), named);
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"KENO.OLD", "keno.csv"}));
        EXPECT_TRUE(namesIn(mount.path()).empty());
    }
}
#endif

// Another program changes KENO.OLD once the new history is written, or once KENO.BAK is made
// from it, right before the rename: by a line more, or by a byte rewritten in place with its time
// stamp set back, so that size and time say nothing. The update writes nothing and says so, and
// the change is kept; on a disk without hard links too.
TEST(Update, HistoryChangedAtEachStep)
{
    const std::string before = records(101, 1, 3);
    for (const NewFileWay way : {NewFileWay::Best, NewFileWay::Placeholder}) {
        for (const UpdateStep step : {UpdateStep::Written, UpdateStep::BackedUp}) {
            for (const bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string(way == NewFileWay::Best ? "best" : "FAT") + (step == UpdateStep::Written ? ", written" : ", backed up")
                             + (inPlace ? ", a byte in place" : ", a line more"));
                TempDir dir;
                const auto source = dir.write("keno.csv", newestFirst);
                const auto history = dir.write("KENO.OLD", before);
                std::string changed = before;
                const auto change = [&](UpdateStep at) {
                    if (at != step)
                        return;
                    const auto stamp = std::filesystem::last_write_time(history);
                    if (inPlace) {
                        changed[5] = changed[5] == '9' ? '8' : '9';
                        std::fstream f(history, std::ios::binary | std::ios::in | std::ios::out);
                        f.seekp(5);
                        f.put(changed[5]);
                        f.close();
                        std::filesystem::last_write_time(history, stamp);
                    } else {
                        changed += "added by another program\r\n";
                        std::ofstream(history, std::ios::binary | std::ios::app) << "added by another program\r\n";
                    }
                };
                const UpdateResult r = updateHistory(source, dir.path(), nullptr, {way, change});
                EXPECT_EQ(int(r.outcome), int(Outcome::HistoryChanged));
                EXPECT_EQ(r.path, history);
                EXPECT_EQ(contentOf(history), changed);
                if (step == UpdateStep::Written) {
                    EXPECT_FALSE(contentOf(dir.file("KENO.BAK")));
                }
                std::vector<std::string> names = namesIn(dir.path());
                names.erase(std::remove(names.begin(), names.end(), "KENO.BAK"), names.end());
                EXPECT_EQ(names, (std::vector<std::string>{"KENO.OLD", "keno.csv"}));
            }
        }
    }
}
