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

// A record of KENO.OLD whose draw number converts and whose fields are 20 different numbers from 1
// to 80, read as the scan reads records.
struct HistoryRecord {
    std::int32_t drawNumber = 0;
    Numbers numbers;
};

// What a record reads as, when it is a valid one.
bool validRecord(std::string_view head, HistoryRecord &record, const std::uint8_t *pairValue)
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
    record = {number, set};
    return true;
}

// The history's last `want` valid records (all of them when it holds fewer), oldest first. Only
// the end of the history is read, as far back as those records: the tail in blocks that double
// until one holds them after its first item end (an item before that may be cut). A UTF-16
// history comes decoded, whole.
bool recordsAtEnd(InputFile &in, const std::string *decoded, std::size_t want, std::vector<HistoryRecord> &records,
                  std::string &reason)
{
    const std::uint8_t *pairValue = pairValues();
    const auto keepLast = [&] {
        if (records.size() > want)
            records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(want));
    };
    records.clear();
    if (decoded) {
        ItemReader reader(*decoded);
        while (!reader.atEnd()) {
            HistoryRecord record;
            if (validRecord(reader.readItem(), record, pairValue))
                records.push_back(record);
        }
        keepLast();
        return true;
    }
    const std::uint64_t size = in.size();
    std::string tail;
    for (std::uint64_t span = std::uint64_t{1} << 16;; span *= 2) {
        const std::uint64_t start = size > span ? size - span : 0;
        tail.resize(static_cast<std::size_t>(size - start));
        tail.resize(in.readAt(start, tail.data(), tail.size()));
        if (in.failed()) {
            reason = in.reason();
            return false;
        }
        std::string_view text = tail;
        if (start == 0 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        ItemReader reader(text);
        if (start > 0 && !reader.atEnd())
            reader.readItem();
        records.clear();
        while (!reader.atEnd()) {
            HistoryRecord record;
            if (validRecord(reader.readItem(), record, pairValue))
                records.push_back(record);
        }
        if (records.size() >= want || start == 0) {
            keepLast();
            return true;
        }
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

OperatorFile readOperatorFile(std::string_view text, const Progress *progress)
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
        const bool ended = end < text.size();
        at = end;
        if (at < text.size() && text[at] == '\r') {
            ++at;
            if (at < text.size() && text[at] == '\n')
                ++at;
        } else if (at < text.size()) {
            ++at; // LF
        }
        ++lineNumber;
        if (line.size() > operatorLineLimit) {
            file.longLine = lineNumber;
            return file;
        }
        if (progress && lineNumber % 65536 == 0 && progress->cancelled()) {
            file.cancelled = true;
            return file;
        }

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
        draw.line = lineNumber;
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
        if (!ended)
            file.unendedLine = lineNumber;
    }
    // Newest first, as the operator writes it, unless the first draw is plainly the older one.
    bool oldestFirst = false;
    if (draws.size() >= 2) {
        const OperatorDraw &first = draws.front(), &last = draws.back();
        if (first.year && last.year) {
            file.orderByYears = true;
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

namespace {

// The operator's file as text, read in blocks that the cancel flag is checked between; a file over
// the limit is refused by the size its descriptor tells, before a byte is read.
// A body already in memory (a download) is decoded by the same rules, and checked against the
// same limit.
UpdateResult::Outcome readOperatorText(const std::filesystem::path &path, const std::string_view *body,
                                       std::string &text, std::string &reason, Progress *progress)
{
    using Outcome = UpdateResult::Outcome;
    InputFile in;
    FileError error;
    if (!body && !in.open(path, error)) {
        reason = error.reason;
        return Outcome::Unreadable;
    }
    const std::uint64_t size = body ? body->size() : in.size();
    if (size > operatorFileLimit)
        return Outcome::TooLarge;
    constexpr std::size_t block = std::size_t{1} << 20;
    text.clear();
    text.reserve(static_cast<std::size_t>(size) + block);
    TextDecoder decoder = body ? TextDecoder(*body) : TextDecoder(in);
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + block);
        const std::size_t got = decoder.read(text.data() + had, block);
        text.resize(had + got);
        if (got == 0)
            break;
        if (text.size() > operatorFileLimit) // grown since it was opened
            return Outcome::TooLarge;
        if (progress && progress->cancelled())
            return Outcome::Cancelled;
    }
    if (decoder.bad()) {
        reason = in.reason();
        return Outcome::Unreadable;
    }
    return Outcome::Written;
}

// Where the history's last two valid records stand next to each other among the draws, in either
// order, they tell the order of a file whose years do not: the draws, taken newest first, are
// turned round when only the rising order is found.
void orderByHistory(std::vector<OperatorDraw> &draws, const std::vector<HistoryRecord> &records)
{
    if (records.size() < 2 || draws.size() < 2)
        return;
    const Numbers &last = records.back().numbers, &before = records[records.size() - 2].numbers;
    bool asTaken = false, turned = false;
    for (std::size_t i = 0; i + 1 < draws.size(); ++i) {
        const Numbers a = numbersOf(draws[i].numbers), b = numbersOf(draws[i + 1].numbers);
        asTaken = asTaken || (a == before && b == last);
        turned = turned || (a == last && b == before);
    }
    if (turned && !asTaken)
        std::reverse(draws.begin(), draws.end());
}

} // namespace

namespace {

UpdateResult update(const std::filesystem::path &operatorFile, const std::string_view *body,
                    const std::filesystem::path &folder, Progress *progress)
{
    using Outcome = UpdateResult::Outcome;
    const auto cancelled = [progress] { return progress && progress->cancelled(); };
    try {
        // One update of the folder at a time, from the first read to the last rename.
        std::string reason;
        bool busy = false;
        UpdateLock lock;
        if (!lock.acquire(folder, busy, reason))
            return result(busy ? Outcome::Busy : Outcome::SaveFailed, folder, reason);

        std::string text;
        const Outcome read = readOperatorText(operatorFile, body, text, reason, progress);
        if (read != Outcome::Written)
            return result(read, operatorFile, reason);
        OperatorFile parsed = readOperatorFile(text, progress);
        std::string().swap(text);
        if (parsed.cancelled)
            return result(Outcome::Cancelled, operatorFile);
        if (parsed.longLine) {
            UpdateResult r = result(Outcome::LineTooLong, operatorFile);
            r.line = parsed.longLine;
            return r;
        }
        if (parsed.badLine) {
            UpdateResult r = result(Outcome::BadLine, operatorFile);
            r.badLine = r.line = parsed.badLine;
            return r;
        }
        if (parsed.draws.empty())
            return result(Outcome::NoDraws, operatorFile);
        std::vector<OperatorDraw> &draws = parsed.draws;

        // KENO.OLD as the user sees it, and the file it stands for: where it is a symbolic link,
        // the file the link names is the one updated, in its own folder.
        const std::filesystem::path history = findIgnoringCase(folder, historyFileName);
        std::error_code ec;
        const bool haveHistory = std::filesystem::exists(std::filesystem::status(history, ec));
        std::filesystem::path target = haveHistory ? history : folder / historyFileName;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) {
            const std::filesystem::path named = std::filesystem::weakly_canonical(target, ec);
            if (!ec)
                target = named;
        }
        const std::filesystem::path workFolder = target.parent_path();
        UpdateLock workLock;
        if (!std::filesystem::equivalent(workFolder, folder, ec) && !workLock.acquire(workFolder, busy, reason))
            return result(busy ? Outcome::Busy : Outcome::SaveFailed, workFolder, reason);
        // What a killed update left; no update is running here but this one.
        removeUpdateTemporaries(folder);
        if (workFolder != folder)
            removeUpdateTemporaries(workFolder);

        // The history is opened once: its last records are found and its bytes copied through
        // this one descriptor, and its identity then is what the rename checks.
        InputFile in;
        std::string wide; // a UTF-16 history, decoded
        bool utf16 = false;
        std::vector<HistoryRecord> records;
        if (haveHistory) {
            FileError error;
            if (!in.open(target, error))
                return result(Outcome::Unreadable, history, error.reason);
            char head[2] = {};
            const std::size_t got = in.readAt(0, head, 2);
            utf16 = got == 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
            if (utf16 && in.rewind()) {
                TextDecoder decoder(in);
                std::string block(std::size_t{1} << 20, '\0');
                while (const std::size_t n = decoder.read(block.data(), block.size())) {
                    wide.append(block.data(), n);
                    if (cancelled())
                        return result(Outcome::Cancelled, history);
                }
            }
            if (in.failed())
                return result(Outcome::Unreadable, history, in.reason());
            if (!recordsAtEnd(in, utf16 ? &wide : nullptr, 2, records, reason))
                return result(Outcome::Unreadable, history, reason);
        }
        if (!parsed.orderByYears)
            orderByHistory(draws, records);

        std::size_t first = 0; // the first draw of the file to append
        long long number = 1;  // its draw number
        if (!records.empty()) {
            const Numbers last = records.back().numbers;
            // Its first place: a doubled last draw is then the first new one, refused below.
            std::size_t at = draws.size();
            for (std::size_t i = 0; i < draws.size(); ++i) {
                if (numbersOf(draws[i].numbers) == last) {
                    at = i;
                    break;
                }
            }
            if (at == draws.size())
                return result(Outcome::LastDrawMissing, operatorFile);
            // The draws before it repeat the history's records before its last, as far back as
            // both go.
            if (at > 0 && !recordsAtEnd(in, utf16 ? &wide : nullptr, at + 1, records, reason))
                return result(Outcome::Unreadable, history, reason);
            for (std::size_t j = 1; j <= at && j < records.size(); ++j) {
                const HistoryRecord &kept = records[records.size() - 1 - j];
                if (numbersOf(draws[at - j].numbers) != kept.numbers) {
                    UpdateResult r = result(Outcome::OverlapConflict, operatorFile);
                    r.line = draws[at - j].line;
                    r.drawNumber = kept.drawNumber;
                    return r;
                }
            }
            first = at + 1;
            number = std::int64_t{records.back().drawNumber} + 1;
            std::vector<HistoryRecord>().swap(records);
        }
        if (first >= draws.size())
            return result(Outcome::NothingNew, operatorFile);

        // The new draws: whole, each a draw of its own, in the order of their dates.
        if (parsed.unendedLine && std::any_of(draws.begin() + static_cast<std::ptrdiff_t>(first), draws.end(),
                                              [&](const OperatorDraw &d) { return d.line == parsed.unendedLine; })) {
            UpdateResult r = result(Outcome::CutShort, operatorFile);
            r.line = parsed.unendedLine;
            return r;
        }
        for (std::size_t i = std::max<std::size_t>(first, 1); i < draws.size(); ++i) {
            const OperatorDraw &draw = draws[i], &before = draws[i - 1];
            Outcome refused = Outcome::Written;
            if (numbersOf(draw.numbers) == numbersOf(before.numbers))
                refused = Outcome::DoubledLine;
            else if (i > first && draw.date && before.date && !(*before.date < *draw.date))
                refused = Outcome::DatesOutOfOrder;
            if (refused != Outcome::Written) {
                UpdateResult r = result(refused, operatorFile);
                r.line = draw.line;
                return r;
            }
        }
        const std::size_t count = draws.size() - first;
        if (number + static_cast<long long>(count) - 1 > lastDrawNumber)
            return result(Outcome::PastLastNumber, operatorFile);

        OutputFile out;
        if (!out.create(workFolder, reason, updateTemporaryTag))
            return result(Outcome::SaveFailed, target, reason);
        const auto saveFailed = [&](const std::filesystem::path &path, const std::string &why) {
            return result(Outcome::SaveFailed, path, why);
        };
        if (haveHistory && in.mode() && !out.setMode(in.mode()))
            return saveFailed(history, out.reason());

        // The bytes of the history as they are (its 8-bit twin for a UTF-16 one), and a line end
        // where its last line has none.
        if (first > 0) {
            char lastByte = '\n';
            if (utf16) {
                if (!wide.empty())
                    lastByte = wide.back();
                if (!out.write(wide))
                    return saveFailed(history, out.reason());
                std::string().swap(wide);
            } else {
                std::string block(std::size_t{1} << 20, '\0');
                for (std::uint64_t offset = 0;;) {
                    const std::size_t got = in.readAt(offset, block.data(), block.size());
                    if (got == 0)
                        break;
                    offset += got;
                    lastByte = block[got - 1];
                    if (!out.write(std::string_view(block.data(), got)))
                        return saveFailed(history, out.reason());
                    if (cancelled())
                        return result(Outcome::Cancelled, history);
                }
                if (in.failed())
                    return result(Outcome::Unreadable, history, in.reason());
            }
            if (lastByte != '\n' && lastByte != '\r' && !out.write("\r\n"))
                return saveFailed(history, out.reason());
        }
        for (std::size_t i = first; i < draws.size(); ++i, ++number)
            if (!out.write(historyRecord(number, draws[i].numbers)))
                return saveFailed(history, out.reason());
        if (!out.finish())
            return saveFailed(target, out.reason());
        if (cancelled())
            return result(Outcome::Cancelled, history);

        // KENO.OLD must still be the file that was read (or still be missing): whatever changed it
        // meanwhile is not overwritten.
        const FileIdentity wasRead = in.identity();
        in.close();
        FileIdentity now;
        if (haveHistory ? !identityOf(target, now) || !(now == wasRead)
                        : std::filesystem::exists(std::filesystem::status(findIgnoringCase(folder, historyFileName), ec)))
            return result(Outcome::HistoryChanged, history.empty() ? target : history);

        // From here on nothing is cancelled: the history as it was goes to KENO.BAK first, so
        // that it is never lost, then the new one takes its place.
        const std::filesystem::path backup = findIgnoringCase(folder, backupFileName);
        if (haveHistory && !replaceable(target, reason))
            return saveFailed(history, reason);
        if (haveHistory && !replaceable(backup, reason))
            return saveFailed(backup, reason);
        if (haveHistory && !replaceWithCopyOf(target, backup, reason))
            return saveFailed(backup, reason);
        if (!out.replace(target))
            return saveFailed(target, out.reason());

        UpdateResult r = result(Outcome::Written, haveHistory ? history : target);
        r.count = count;
        r.firstDraw = number - static_cast<long long>(count);
        r.lastDraw = number - 1;
        r.lastDate = draws.back().date;
        return r;
    } catch (const std::bad_alloc &) {
        return result(Outcome::Unreadable, operatorFile, text::reasonNoMemory);
    }
}

} // namespace

UpdateResult updateHistory(const std::filesystem::path &operatorFile, const std::filesystem::path &folder, Progress *progress)
{
    return update(operatorFile, nullptr, folder, progress);
}

UpdateResult updateHistoryFromBytes(std::string_view bytes, const std::filesystem::path &source,
                                    const std::filesystem::path &folder, Progress *progress)
{
    return update(source, &bytes, folder, progress);
}

} // namespace keno
