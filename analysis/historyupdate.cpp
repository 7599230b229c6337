#include "historyupdate.h"

#include "analysis/records.h"
#include "analysis/scan.h"
#include "textio/itemreader.h"
#include "textio/messages.h"
#include "textio/numbertext.h"
#include "textio/outputfile.h"
#include "textio/textchannel.h"

#include <algorithm>
#include <cstring>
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
        // Only years or dates that differ tell the order; else the history tells it.
        if (first.year && last.year && *first.year != *last.year) {
            file.orderByYears = true;
            oldestFirst = *first.year < *last.year;
        } else if (first.year && last.year && first.date && last.date && *first.date != *last.date) {
            file.orderByYears = true;
            oldestFirst = *first.date < *last.date;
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

using Outcome = UpdateResult::Outcome;

// A hash of a file's bytes, read in blocks of one size from its start: a change that keeps the
// size and the time stamp changes it too. Each 8 bytes go through a multiply and a shift, both
// one to one, so a change of one block's bytes in one place always changes the hash.
class ContentHash {
public:
    static constexpr std::size_t block = std::size_t{1} << 20;
    void add(std::string_view bytes)
    {
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            mix(word);
        }
        std::uint64_t rest = bytes.size() - i; // the length goes in with the last bytes
        for (; i < bytes.size(); ++i)
            rest = (rest << 8) | static_cast<unsigned char>(bytes[i]);
        mix(rest);
    }
    bool operator==(const ContentHash &) const = default;

private:
    void mix(std::uint64_t word)
    {
        value_ = (value_ ^ word) * 0x9E3779B97F4A7C15u;
        value_ ^= value_ >> 29;
    }
    std::uint64_t value_ = 0x243F6A8885A308D3u;
};

// The hash of an open file's bytes, in ContentHash's blocks; false when a read failed.
bool hashOf(InputFile &in, ContentHash &hash, const std::function<bool()> &cancelled)
{
    std::string buffer(ContentHash::block, '\0');
    for (std::uint64_t offset = 0;;) {
        const std::size_t got = in.readAt(offset, buffer.data(), buffer.size());
        if (got == 0 || cancelled())
            break;
        offset += got;
        hash.add(std::string_view(buffer.data(), got));
    }
    return !in.failed();
}

// One run of Frissítés: its steps, each a function of its own that refuses with the result to
// return, or goes on.
class Update {
public:
    Update(const std::filesystem::path &operatorFile, const std::filesystem::path &folder, Progress *progress,
           const UpdateSeams &seams, const std::string_view *body = nullptr)
        : operatorFile_(operatorFile), folder_(folder), progress_(progress), seams_(seams), body_(body), out_(seams.way)
    {
    }

    UpdateResult run();

private:
    bool cancelled() const { return progress_ && progress_->cancelled(); }
    std::optional<UpdateResult> readDraws();
    std::optional<UpdateResult> findHistory();
    std::optional<UpdateResult> readHistory();
    std::optional<UpdateResult> placeNewDraws();
    std::optional<UpdateResult> checkNewDraws() const;
    std::optional<UpdateResult> writeNewHistory();
    std::optional<UpdateResult> copyHistory();
    UpdateResult putInPlace();
    // Whether KENO.OLD is still the file that was read (or still missing).
    bool historyAsRead();
    UpdateResult refusedAt(Outcome outcome, std::size_t line) const
    {
        UpdateResult r = result(outcome, operatorFile_);
        r.line = line;
        return r;
    }

    const std::filesystem::path &operatorFile_, &folder_;
    Progress *progress_;
    const UpdateSeams &seams_;
    const std::string_view *body_; // the operator's file in memory; none: read from operatorFile_
    UpdateLock lock_, workLock_;
    OperatorFile parsed_;
    std::filesystem::path history_;    // KENO.OLD as the user sees it
    std::filesystem::path target_;     // the file it stands for (where a link points)
    std::filesystem::path workFolder_; // target's folder
    bool haveHistory_ = false;
    InputFile in_;      // the history, opened once: read, copied and checked through it
    std::string wide_;  // a UTF-16 history, decoded
    bool utf16_ = false;
    ContentHash read_;  // of the history's bytes as they were read
    std::vector<HistoryRecord> records_;
    std::size_t first_ = 0; // the first draw of the file to append
    long long number_ = 1;  // its draw number
    OutputFile out_;
};

UpdateResult Update::run()
{
    // One update of the folder at a time, from the first read to the last rename.
    std::string reason;
    bool busy = false;
    if (!lock_.acquire(folder_, busy, reason))
        return result(busy ? Outcome::Busy : Outcome::SaveFailed, folder_, reason);
    for (auto step : {&Update::readDraws, &Update::findHistory, &Update::readHistory, &Update::placeNewDraws})
        if (std::optional<UpdateResult> refused = (this->*step)())
            return *refused;
    if (std::optional<UpdateResult> refused = checkNewDraws())
        return *refused;
    if (std::optional<UpdateResult> refused = writeNewHistory())
        return *refused;
    return putInPlace();
}

// The operator's file read and its draws put oldest first; every refusal of its text.
std::optional<UpdateResult> Update::readDraws()
{
    std::string text, reason;
    const Outcome read = readOperatorText(operatorFile_, body_, text, reason, progress_);
    if (read != Outcome::Written)
        return result(read, operatorFile_, reason);
    parsed_ = readOperatorFile(text, progress_);
    std::string().swap(text);
    if (parsed_.cancelled)
        return result(Outcome::Cancelled, operatorFile_);
    if (parsed_.longLine)
        return refusedAt(Outcome::LineTooLong, parsed_.longLine);
    if (parsed_.badLine) {
        UpdateResult r = refusedAt(Outcome::BadLine, parsed_.badLine);
        r.badLine = parsed_.badLine;
        return r;
    }
    if (parsed_.draws.empty())
        return result(Outcome::NoDraws, operatorFile_);
    return std::nullopt;
}

// KENO.OLD as the user sees it, and the file it stands for: where it is a symbolic link, the file
// the link names is the one updated, in its own folder, which is locked too. A link to nothing (a
// stick not mounted) is refused: a new history there would be a second one.
std::optional<UpdateResult> Update::findHistory()
{
    history_ = findIgnoringCase(folder_, historyFileName);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(history_, ec);
    haveHistory_ = std::filesystem::exists(status);
    target_ = haveHistory_ ? history_ : folder_ / historyFileName;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target_, ec))) {
        if (!haveHistory_) {
            const std::filesystem::path named = std::filesystem::read_symlink(target_, ec);
            return result(Outcome::DanglingLink, (target_.parent_path() / named).lexically_normal());
        }
        const std::filesystem::path named = std::filesystem::weakly_canonical(target_, ec);
        if (!ec)
            target_ = named;
    }
    workFolder_ = target_.parent_path();
    std::string reason;
    bool busy = false;
    if (!std::filesystem::equivalent(workFolder_, folder_, ec) && !workLock_.acquire(workFolder_, busy, reason))
        return result(busy ? Outcome::Busy : Outcome::SaveFailed, workFolder_, reason);
    // What a killed update left; no update is running here but this one.
    removeUpdateTemporaries(folder_);
    if (workFolder_ != folder_)
        removeUpdateTemporaries(workFolder_);
    return std::nullopt;
}

// The history's last two valid records, through the one descriptor (a UTF-16 history decoded
// whole); the draws of a file whose years and dates tell no order are put in order by them.
std::optional<UpdateResult> Update::readHistory()
{
    if (haveHistory_) {
        FileError error;
        if (!in_.open(target_, error))
            return result(Outcome::Unreadable, history_, error.reason);
        char head[2] = {};
        const std::size_t got = in_.readAt(0, head, 2);
        utf16_ = got == 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
        if (utf16_ && in_.rewind()) {
            TextDecoder decoder(in_);
            std::string block(std::size_t{1} << 20, '\0');
            while (const std::size_t n = decoder.read(block.data(), block.size())) {
                wide_.append(block.data(), n);
                if (cancelled())
                    return result(Outcome::Cancelled, history_);
            }
        }
        if (in_.failed())
            return result(Outcome::Unreadable, history_, in_.reason());
        std::string reason;
        if (!recordsAtEnd(in_, utf16_ ? &wide_ : nullptr, 2, records_, reason))
            return result(Outcome::Unreadable, history_, reason);
    }
    if (!parsed_.orderByYears)
        orderByHistory(parsed_.draws, records_);
    return std::nullopt;
}

// Where the history's last draw stands in the file; the draws before it must repeat the
// history's records before its last, as far back as both go.
std::optional<UpdateResult> Update::placeNewDraws()
{
    const std::vector<OperatorDraw> &draws = parsed_.draws;
    if (!records_.empty()) {
        const Numbers last = records_.back().numbers;
        // Its first place: a doubled last draw is then the first new one, refused later.
        std::size_t at = draws.size();
        for (std::size_t i = 0; i < draws.size(); ++i) {
            if (numbersOf(draws[i].numbers) == last) {
                at = i;
                break;
            }
        }
        if (at == draws.size())
            return result(Outcome::LastDrawMissing, operatorFile_);
        std::string reason;
        if (at > 0 && !recordsAtEnd(in_, utf16_ ? &wide_ : nullptr, at + 1, records_, reason))
            return result(Outcome::Unreadable, history_, reason);
        for (std::size_t j = 1; j <= at && j < records_.size(); ++j) {
            const HistoryRecord &kept = records_[records_.size() - 1 - j];
            if (numbersOf(draws[at - j].numbers) != kept.numbers) {
                UpdateResult r = refusedAt(Outcome::OverlapConflict, draws[at - j].line);
                r.drawNumber = kept.drawNumber;
                return r;
            }
        }
        first_ = at + 1;
        number_ = std::int64_t{records_.back().drawNumber} + 1;
        std::vector<HistoryRecord>().swap(records_);
    }
    if (first_ >= draws.size()) {
        // The file ends with the history's last draw: its number and date, for the box.
        UpdateResult r = result(Outcome::NothingNew, operatorFile_);
        r.lastDraw = number_ - 1;
        r.lastDate = draws.back().date;
        return r;
    }
    return std::nullopt;
}

// The new draws: whole, each a draw of its own, in the order of their dates, numbered within
// five digits.
std::optional<UpdateResult> Update::checkNewDraws() const
{
    const std::vector<OperatorDraw> &draws = parsed_.draws;
    if (parsed_.unendedLine && std::any_of(draws.begin() + static_cast<std::ptrdiff_t>(first_), draws.end(),
                                           [&](const OperatorDraw &d) { return d.line == parsed_.unendedLine; }))
        return refusedAt(Outcome::CutShort, parsed_.unendedLine);
    for (std::size_t i = std::max<std::size_t>(first_, 1); i < draws.size(); ++i) {
        const OperatorDraw &draw = draws[i], &before = draws[i - 1];
        if (numbersOf(draw.numbers) == numbersOf(before.numbers))
            return refusedAt(Outcome::DoubledLine, draw.line);
        if (i > first_ && draw.date && before.date && !(*before.date < *draw.date))
            return refusedAt(Outcome::DatesOutOfOrder, draw.line);
    }
    if (number_ + static_cast<long long>(draws.size() - first_) - 1 > lastDrawNumber)
        return result(Outcome::PastLastNumber, operatorFile_);
    return std::nullopt;
}

// The new history aside, flushed: the history's bytes (hashed as they are copied) and the new
// records, in the history's mode where its disk keeps modes.
std::optional<UpdateResult> Update::writeNewHistory()
{
    std::string reason;
    if (!out_.create(workFolder_, reason, updateTemporaryTag))
        return result(Outcome::SaveFailed, target_, reason);
    if (haveHistory_ && in_.mode() && !out_.setMode(in_.mode()))
        return result(Outcome::SaveFailed, history_, out_.reason());
    if (std::optional<UpdateResult> refused = copyHistory())
        return *refused;
    for (std::size_t i = first_; i < parsed_.draws.size(); ++i)
        if (!out_.write(historyRecord(number_ + static_cast<long long>(i - first_), parsed_.draws[i].numbers)))
            return result(Outcome::SaveFailed, history_, out_.reason());
    if (!out_.finish())
        return result(Outcome::SaveFailed, target_, out_.reason());
    if (cancelled())
        return result(Outcome::Cancelled, history_);
    return std::nullopt;
}

// The bytes of the history as they are (its 8-bit twin for a UTF-16 one), and a line end where
// its last line has none; the history is hashed as it is read (apart when it is not copied).
std::optional<UpdateResult> Update::copyHistory()
{
    if (!haveHistory_)
        return std::nullopt;
    if (first_ == 0 || utf16_) {
        if (!hashOf(in_, read_, [this] { return cancelled(); }))
            return result(Outcome::Unreadable, history_, in_.reason());
        if (cancelled())
            return result(Outcome::Cancelled, history_);
    }
    if (first_ == 0)
        return std::nullopt;
    char lastByte = '\n';
    if (utf16_) {
        if (!wide_.empty())
            lastByte = wide_.back();
        if (!out_.write(wide_))
            return result(Outcome::SaveFailed, history_, out_.reason());
        std::string().swap(wide_);
    } else {
        std::string block(ContentHash::block, '\0');
        for (std::uint64_t offset = 0;;) {
            const std::size_t got = in_.readAt(offset, block.data(), block.size());
            if (got == 0)
                break;
            offset += got;
            lastByte = block[got - 1];
            read_.add(std::string_view(block.data(), got));
            if (!out_.write(std::string_view(block.data(), got)))
                return result(Outcome::SaveFailed, history_, out_.reason());
            if (cancelled())
                return result(Outcome::Cancelled, history_);
        }
        if (in_.failed())
            return result(Outcome::Unreadable, history_, in_.reason());
    }
    if (lastByte != '\n' && lastByte != '\r' && !out_.write("\r\n"))
        return result(Outcome::SaveFailed, history_, out_.reason());
    return std::nullopt;
}

bool Update::historyAsRead()
{
    std::error_code ec;
    if (!haveHistory_)
        return !std::filesystem::exists(std::filesystem::symlink_status(findIgnoringCase(folder_, historyFileName), ec));
    InputFile now;
    FileError error;
    ContentHash hash;
    return now.open(target_, error) && now.identity() == in_.identity() && hashOf(now, hash, [] { return false; })
        && hash == read_;
}

// The history as it was goes to KENO.BAK first, so that it is never lost; then, KENO.OLD found
// still the file that was read, byte for byte, the new one takes its place. From here on nothing
// is cancelled.
UpdateResult Update::putInPlace()
{
    const auto saveFailed = [&](const std::filesystem::path &path, const std::string &why) {
        return result(Outcome::SaveFailed, path, why);
    };
    const std::filesystem::path changedPath = history_.empty() ? target_ : history_;
    // Closed first: on Windows a file this program holds open cannot be replaced either. Its
    // identity stays what it was when opened.
    in_.close();
    if (seams_.meanwhile)
        seams_.meanwhile(UpdateStep::Written);
    // Whatever changed it meanwhile is not overwritten; checked once before KENO.BAK is made
    // from it, and again right before the rename.
    if (!historyAsRead())
        return result(Outcome::HistoryChanged, changedPath);
    const std::filesystem::path backup = findIgnoringCase(folder_, backupFileName);
    std::string reason;
    if (haveHistory_ && !replaceable(target_, reason))
        return saveFailed(history_, reason);
    if (haveHistory_ && !replaceable(backup, reason))
        return saveFailed(backup, reason);
    if (haveHistory_ && !replaceWithCopyOf(target_, backup, reason, seams_.way))
        return saveFailed(backup, reason);
    if (seams_.meanwhile)
        seams_.meanwhile(UpdateStep::BackedUp);
    if (!historyAsRead())
        return result(Outcome::HistoryChanged, changedPath);
    if (!out_.replace(target_))
        return saveFailed(target_, out_.reason());

    const std::size_t count = parsed_.draws.size() - first_;
    UpdateResult r = result(Outcome::Written, haveHistory_ ? history_ : target_);
    r.count = count;
    r.firstDraw = number_;
    r.lastDraw = number_ + static_cast<long long>(count) - 1;
    r.lastDate = parsed_.draws.back().date;
    return r;
}

} // namespace

UpdateResult updateHistory(const std::filesystem::path &operatorFile, const std::filesystem::path &folder, Progress *progress,
                           const UpdateSeams &seams)
{
    try {
        return Update(operatorFile, folder, progress, seams).run();
    } catch (const std::bad_alloc &) {
        return result(Outcome::Unreadable, operatorFile, text::reasonNoMemory);
    }
}

UpdateResult updateHistoryFromBytes(std::string_view bytes, const std::filesystem::path &source,
                                    const std::filesystem::path &folder, Progress *progress)
{
    try {
        return Update(source, folder, progress, {}, &bytes).run();
    } catch (const std::bad_alloc &) {
        return result(Outcome::Unreadable, source, text::reasonNoMemory);
    }
}

} // namespace keno
