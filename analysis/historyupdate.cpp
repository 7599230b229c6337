#include "historyupdate.h"

#include "analysis/records.h"
#include "analysis/scan.h"
#include "textio/itemreader.h"
#include "textio/messages.h"
#include "textio/numbertext.h"
#include "textio/outputfile.h"
#include "textio/textchannel.h"

#include <algorithm>
#include <new>

namespace keno {

namespace {

bool blankChar(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && blankChar(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blankChar(s.back()))
        s.remove_suffix(1);
    return s;
}

// A field as a spreadsheet may save it: without the blanks around it, and without its double
// quotes (a doubled quote inside standing for one).
std::string fieldText(std::string_view raw)
{
    std::string_view s = trimmed(raw);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        std::string out;
        s = s.substr(1, s.size() - 2);
        for (std::size_t i = 0; i < s.size(); ++i) {
            out += s[i];
            if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"')
                ++i;
        }
        return std::string(trimmed(out));
    }
    return std::string(s);
}

// A whole number: digits only. Too many digits to be a Keno number or a year count as large.
std::optional<long long> wholeNumber(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (!isDigit(c))
            return std::nullopt;
        v = std::min<long long>(v * 10 + (c - '0'), 1'000'000'000'000LL);
    }
    return v;
}

// "2025.08.29." or "2025-08-29": year, month and day, the last dot optional.
std::optional<std::array<int, 3>> dateOf(std::string_view s)
{
    std::array<int, 3> parts{};
    std::size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t start = at;
        long long v = 0;
        while (at < s.size() && isDigit(s[at]) && at - start < 6)
            v = v * 10 + (s[at++] - '0');
        if (at == start || (k > 0 && at - start > 2))
            return std::nullopt;
        parts[static_cast<std::size_t>(k)] = static_cast<int>(v);
        if (k < 2) {
            if (at >= s.size() || (s[at] != '.' && s[at] != '-'))
                return std::nullopt;
            ++at;
        }
    }
    if (at < s.size() && s[at] == '.')
        ++at;
    if (at != s.size() || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        return std::nullopt;
    return parts;
}

struct Numbers {
    std::uint64_t low = 0, high = 0;
    bool operator==(const Numbers &) const = default;
};

Numbers numbersOf(const std::array<int, 20> &numbers)
{
    Numbers set;
    for (int n : numbers)
        (n < 64 ? set.low : set.high) |= std::uint64_t{1} << (n % 64);
    return set;
}

// The last record of KENO.OLD whose draw number converts and whose fields are 20 different
// numbers from 1 to 80, read as the scan reads records.
struct LastRecord {
    bool found = false;
    std::int32_t drawNumber = 0;
    Numbers numbers;
};

// What a record reads as, when it is a valid one.
bool validRecord(std::string_view head, LastRecord &record, const std::uint8_t *pairValue)
{
    const PaddedRecord padded(head.substr(0, historyHeadWidth), historyHeadWidth);
    const char *r = padded.data();
    std::int32_t number = 0;
    int shift = 0;
    if (fiveDigitDraw(r, number, pairValue))
        shift = 1;
    else if (!drawNumberOf(r, number))
        return false;
    if (!twentyDifferent(r, shift, pairValue))
        return false;
    Numbers set;
    for (int i = 1; i <= drawnPerRecord; ++i) {
        const std::int32_t v = fieldOf(r, i, shift, pairValue);
        (v < 64 ? set.low : set.high) |= std::uint64_t{1} << (v % 64);
    }
    record = {true, number, set};
    return true;
}

// Only the end of the history is read, as far back as its last valid record: the tail in blocks
// that double until one holds such a record after its first item end (an item before that may be
// cut). A UTF-16 history is read whole from the start.
bool lastValidRecord(const std::filesystem::path &file, bool utf16, LastRecord &last, FileError &error)
{
    const std::uint8_t *pairValue = pairValues();
    if (utf16) {
        ItemStream stream;
        return stream.forEachItemHead(file, historyHeadWidth, [&](std::string_view head) {
            LastRecord record;
            if (validRecord(head, record, pairValue))
                last = record;
        }, error);
    }
    InputFile in;
    if (!in.open(file, error))
        return false;
    const std::uint64_t size = in.size();
    std::string tail;
    for (std::uint64_t want = std::uint64_t{1} << 16;; want *= 2) {
        const std::uint64_t start = size > want ? size - want : 0;
        tail.resize(static_cast<std::size_t>(size - start));
        tail.resize(in.readAt(start, tail.data(), tail.size()));
        if (in.failed()) {
            error = {file, in.reason()};
            return false;
        }
        std::string_view text = tail;
        if (start == 0 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        ItemReader reader(text);
        if (start > 0 && !reader.atEnd())
            reader.readItem();
        while (!reader.atEnd()) {
            LastRecord record;
            if (validRecord(reader.readItem(), record, pairValue))
                last = record;
        }
        if (last.found || start == 0)
            return true;
    }
}

UpdateResult result(UpdateResult::Outcome outcome, const std::filesystem::path &path, std::string reason = {})
{
    UpdateResult r;
    r.outcome = outcome;
    r.path = path;
    r.reason = std::move(reason);
    return r;
}

} // namespace

OperatorFile readOperatorFile(std::string_view text)
{
    OperatorFile file;
    std::vector<OperatorDraw> draws;
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    std::vector<std::string> fields;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line = text.substr(at, end - at);
        at = end;
        if (at < text.size() && text[at] == '\r') {
            ++at;
            if (at < text.size() && text[at] == '\n')
                ++at;
        } else if (at < text.size()) {
            ++at; // LF
        }
        ++lineNumber;

        fields.clear();
        for (std::size_t from = 0;;) {
            const std::size_t semicolon = line.find(';', from);
            fields.push_back(fieldText(line.substr(from, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - from)));
            if (semicolon == std::string_view::npos)
                break;
            from = semicolon + 1;
        }
        while (!fields.empty() && fields.back().empty())
            fields.pop_back();
        if (std::none_of(fields.begin(), fields.end(), [](const std::string &f) { return wholeNumber(f).has_value(); }))
            continue; // a blank line, a header
        OperatorDraw draw;
        bool ok = fields.size() >= 20;
        Numbers seen;
        for (std::size_t k = 0; ok && k < 20; ++k) {
            const auto n = wholeNumber(fields[fields.size() - 20 + k]);
            ok = n && *n >= 1 && *n <= 80;
            if (!ok)
                break;
            const int v = static_cast<int>(*n);
            std::uint64_t &half = v < 64 ? seen.low : seen.high;
            const std::uint64_t bit = std::uint64_t{1} << (v % 64);
            ok = !(half & bit);
            half |= bit;
            draw.numbers[k] = v;
        }
        if (!ok) {
            file.badLine = lineNumber;
            return file;
        }
        const std::size_t before = fields.size() - 20;
        if (before > 0)
            draw.year = wholeNumber(fields[0]);
        for (std::size_t k = 0; k < before && !draw.date; ++k)
            draw.date = dateOf(fields[k]);
        draws.push_back(draw);
    }
    // Newest first, as the operator writes it, unless the first draw is plainly the older one.
    bool oldestFirst = false;
    if (draws.size() >= 2) {
        const OperatorDraw &first = draws.front(), &last = draws.back();
        if (first.year && last.year) {
            if (*first.year < *last.year)
                oldestFirst = true;
            else if (*first.year == *last.year && first.date && last.date && *first.date < *last.date)
                oldestFirst = true;
        }
    }
    if (!oldestFirst)
        std::reverse(draws.begin(), draws.end());
    file.draws = std::move(draws);
    return file;
}

std::string historyRecord(long long drawNumber, const std::array<int, 20> &numbers)
{
    std::string record = rightAligned4(drawNumber);
    for (int n : numbers) {
        record += ' ';
        record += static_cast<char>('0' + n / 10);
        record += static_cast<char>('0' + n % 10);
    }
    return record + "\r\n";
}

UpdateResult updateHistory(const std::filesystem::path &operatorFile, const std::filesystem::path &folder, Progress *progress)
{
    try {
        std::string text;
        FileError error;
        if (!readWholeFile(operatorFile, text, error))
            return result(UpdateResult::Outcome::Unreadable, operatorFile, error.reason);
        const OperatorFile parsed = readOperatorFile(text);
        std::string().swap(text);
        if (parsed.badLine) {
            UpdateResult r = result(UpdateResult::Outcome::BadLine, operatorFile);
            r.badLine = parsed.badLine;
            return r;
        }

        const std::filesystem::path history = findIgnoringCase(folder, historyFileName);
        std::error_code ec;
        const bool haveHistory = std::filesystem::exists(std::filesystem::status(history, ec));
        LastRecord last;
        bool utf16 = false;
        if (haveHistory) {
            // A history there that cannot be read is never taken for a missing one.
            InputFile probe;
            if (!probe.open(history, error))
                return result(UpdateResult::Outcome::Unreadable, history, error.reason);
            char head[2] = {};
            const std::size_t got = probe.read(head, 2);
            utf16 = got == 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
            if (!lastValidRecord(history, utf16, last, error))
                return result(UpdateResult::Outcome::Unreadable, history, error.reason);
        }

        std::size_t first = 0;     // the first draw of the file to append
        long long number = 1;      // its draw number
        if (last.found) {
            std::size_t at = parsed.draws.size();
            for (std::size_t i = parsed.draws.size(); i-- > 0;) {
                if (numbersOf(parsed.draws[i].numbers) == last.numbers) {
                    at = i;
                    break;
                }
            }
            if (at == parsed.draws.size())
                return result(UpdateResult::Outcome::LastDrawMissing, operatorFile);
            first = at + 1;
            number = std::int64_t{last.drawNumber} + 1;
        }
        if (first >= parsed.draws.size())
            return result(UpdateResult::Outcome::NothingNew, operatorFile);

        OutputFile out;
        std::string reason;
        if (!out.create(folder, reason))
            return result(UpdateResult::Outcome::SaveFailed, history.empty() ? folder / historyFileName : history, reason);
        const auto saveFailed = [&](const std::filesystem::path &path, const std::string &why) {
            return result(UpdateResult::Outcome::SaveFailed, path, why);
        };

        // The bytes of the history as they are (its 8-bit twin for a UTF-16 one), and a line end
        // where its last line has none.
        if (last.found) {
            InputFile in;
            if (!in.open(history, error))
                return result(UpdateResult::Outcome::Unreadable, history, error.reason);
            TextDecoder decoder(in);
            std::string block(std::size_t{1} << 20, '\0');
            char lastByte = '\n';
            for (;;) {
                const std::size_t got = utf16 ? decoder.read(block.data(), block.size()) : in.read(block.data(), block.size());
                if (got == 0)
                    break;
                lastByte = block[got - 1];
                if (!out.write(std::string_view(block.data(), got)))
                    return saveFailed(history, out.reason());
                if (progress && progress->cancelled())
                    return result(UpdateResult::Outcome::Cancelled, history);
            }
            if (in.failed())
                return result(UpdateResult::Outcome::Unreadable, history, in.reason());
            if (lastByte != '\n' && lastByte != '\r' && !out.write("\r\n"))
                return saveFailed(history, out.reason());
        }
        for (std::size_t i = first; i < parsed.draws.size(); ++i, ++number)
            if (!out.write(historyRecord(number, parsed.draws[i].numbers)))
                return saveFailed(history, out.reason());
        const std::filesystem::path target = haveHistory ? history : folder / historyFileName;
        if (!out.finish())
            return saveFailed(target, out.reason());
        if (progress && progress->cancelled())
            return result(UpdateResult::Outcome::Cancelled, history);

        // From here on nothing is cancelled: the history as it was goes to KENO.BAK first, so
        // that it is never lost, then the new one takes its place.
        if (haveHistory && !replaceable(history, reason))
            return saveFailed(history, reason);
        if (haveHistory) {
            const std::filesystem::path backup = findIgnoringCase(folder, backupFileName);
            if (!replaceWithCopyOf(history, backup, reason))
                return saveFailed(backup, reason);
        }
        if (!out.replace(target))
            return saveFailed(target, out.reason());

        UpdateResult r = result(UpdateResult::Outcome::Written, target);
        r.count = parsed.draws.size() - first;
        r.firstDraw = number - static_cast<long long>(r.count);
        r.lastDraw = number - 1;
        r.lastDate = parsed.draws.back().date;
        return r;
    } catch (const std::bad_alloc &) {
        return result(UpdateResult::Outcome::Unreadable, operatorFile, text::reasonNoMemory);
    }
}

} // namespace keno
