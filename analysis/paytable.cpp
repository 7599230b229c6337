#include "paytable.h"

#include "textio/charset.h"
#include "textio/messages.h"
#include "textio/outputfile.h"
#include "textio/report.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace keno {

bool Paytable::covers(int gameSize) const
{
    if (gameSize < 1 || gameSize > 10)
        return false;
    const auto &w = written[static_cast<std::size_t>(gameSize)];
    return std::any_of(w.begin(), w.end(), [](bool b) { return b; });
}

namespace {

// One line of the text, without its line end.
struct Line {
    std::string_view text;
    std::string_view ending; // CR LF, LF, CR or nothing
};

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t stop = text.find_first_of("\r\n", pos);
        if (stop == std::string_view::npos) {
            lines.push_back({text.substr(pos), {}});
            break;
        }
        const std::size_t endLength = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1;
        lines.push_back({text.substr(pos, stop - pos), text.substr(stop, endLength)});
        pos = stop + endLength;
    }
    return lines;
}

std::vector<std::string_view> fieldsOf(std::string_view line)
{
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        std::size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > pos)
            fields.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return fields;
}

// Digits only, within [low, high].
std::optional<std::int64_t> wholeNumber(std::string_view field, std::int64_t low, std::int64_t high)
{
    if (field.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > high)
            return std::nullopt;
    }
    if (value < low)
        return std::nullopt;
    return value;
}

// tét, tet, TÉT, ...: the é as UTF-8 or as Windows-1250 (also what a UTF-16 file reads as).
bool isStakeWord(std::string_view field)
{
    if (field.size() < 3 || (field.front() | 0x20) != 't' || (field.back() | 0x20) != 't')
        return false;
    const std::string_view middle = field.substr(1, field.size() - 2);
    return middle == "e" || middle == "E" || middle == "\xE9" || middle == "\xC9" || middle == "\xC3\xA9"
        || middle == "\xC3\x89";
}

// What a line says: nothing, a stake, or a level; or, for a line that breaks a rule, which rule.
struct Parsed {
    enum class Kind { Nothing, Stake, Level, Bad } kind = Kind::Nothing;
    std::int64_t stake = 0;
    int gameSize = 0, hits = 0;
    std::int64_t multiplier = 0;
    PaytableFault fault = PaytableFault::Fields;
    std::size_t fields = 0;    // Fields: how many the line has
    std::string_view word;     // NotNumber: the field that is none
    std::size_t firstLine = 0; // StakeTwice, LevelTwice: the line that had it first
};

bool allDigits(std::string_view field)
{
    return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Parsed parseLine(std::string_view text)
{
    const auto fields = fieldsOf(text);
    Parsed p;
    if (fields.empty())
        return p;
    p.kind = Parsed::Kind::Bad;
    p.fields = fields.size();
    if (isStakeWord(fields[0])) {
        if (fields.size() != 2) {
            p.fault = PaytableFault::StakeFields;
        } else if (const auto stake = wholeNumber(fields[1], 1, maxStake)) {
            p.kind = Parsed::Kind::Stake;
            p.stake = *stake;
        } else {
            p.fault = PaytableFault::StakeRange;
        }
        return p;
    }
    if (fields.size() != 3)
        return p; // Fields
    for (std::string_view field : fields)
        if (!allDigits(field)) {
            p.fault = PaytableFault::NotNumber;
            p.word = field;
            return p;
        }
    const auto k = wholeNumber(fields[0], 1, 10);
    const auto h = k ? wholeNumber(fields[1], 0, *k) : std::nullopt;
    const auto m = wholeNumber(fields[2], 0, maxMultiplier);
    if (!k)
        p.fault = PaytableFault::GameSizeRange;
    else if (!h)
        p.fault = PaytableFault::HitsRange;
    else if (!m)
        p.fault = PaytableFault::MultiplierRange;
    else {
        p.kind = Parsed::Kind::Level;
        p.gameSize = static_cast<int>(*k);
        p.hits = static_cast<int>(*h);
        p.multiplier = *m;
    }
    return p;
}

// Every line as it reads in the whole file: a stake or a level written a second time breaks a
// rule there.
std::vector<Parsed> parseLines(const std::vector<Line> &lines)
{
    std::vector<Parsed> parsed;
    parsed.reserve(lines.size());
    std::size_t stakeLine = 0;
    std::array<std::array<std::size_t, 11>, 11> levelLine{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Parsed p = parseLine(lines[i].text);
        std::size_t *first = p.kind == Parsed::Kind::Stake ? &stakeLine
                           : p.kind == Parsed::Kind::Level
                               ? &levelLine[static_cast<std::size_t>(p.gameSize)][static_cast<std::size_t>(p.hits)]
                               : nullptr;
        if (first && *first) {
            p.fault = p.kind == Parsed::Kind::Stake ? PaytableFault::StakeTwice : PaytableFault::LevelTwice;
            p.kind = Parsed::Kind::Bad;
            p.firstLine = *first;
        } else if (first) {
            *first = i + 1;
        }
        parsed.push_back(p);
    }
    return parsed;
}

// A line as a message quotes it: UTF-8, control characters shown as such, a long one cut.
std::string quotedLine(std::string_view line)
{
    constexpr std::size_t most = 60;
    const std::string text = rowTextUtf8(line);
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80 && ++characters > most) {
            out += "…";
            break;
        }
        if (c == '\t')
            out += ' ';
        else if (c < 0x20 || c == 0x7F)
            out += "\xEF\xBF\xBD"; // U+FFFD
        else
            out += text[i];
    }
    return out;
}

} // namespace

std::vector<PaytableBadLine> paytableBadLines(std::string_view text)
{
    const std::vector<Line> lines = splitLines(text);
    const std::vector<Parsed> parsed = parseLines(lines);
    std::vector<PaytableBadLine> bad;
    for (std::size_t i = 0; i < parsed.size(); ++i)
        if (parsed[i].kind == Parsed::Kind::Bad)
            bad.push_back({i + 1, std::string(lines[i].text), parsed[i].fault, parsed[i].fields,
                           std::string(parsed[i].word), parsed[i].firstLine});
    return bad;
}

std::string paytableFaultText(const PaytableBadLine &line)
{
    std::string why;
    switch (line.fault) {
    case PaytableFault::Fields:
        why = text::paytableFieldCount(line.fields);
        break;
    case PaytableFault::NotNumber:
        why = text::paytableNotNumber(quotedLine(line.word));
        break;
    case PaytableFault::GameSizeRange:
        why = text::paytableGameSizeRange;
        break;
    case PaytableFault::HitsRange:
        why = text::paytableHitsRange;
        break;
    case PaytableFault::MultiplierRange:
        why = text::paytableMultiplierRange;
        break;
    case PaytableFault::StakeFields:
    case PaytableFault::StakeRange:
        why = text::paytableStakeRange;
        break;
    case PaytableFault::StakeTwice:
        why = text::paytableStakeTwice(line.firstLine);
        break;
    case PaytableFault::LevelTwice:
        why = text::paytableLevelTwice(line.firstLine);
        break;
    }
    return why;
}

std::string paytableQuotedLine(std::string_view line) { return quotedLine(line); }

std::string paytableBadLineText(const std::string &fileName, const PaytableBadLine &line)
{
    return text::paytableBadLine(fileName, line.number, quotedLine(line.text), paytableFaultText(line));
}

std::string paytableBadLineComment(std::string_view line) { return text::paytableBadLineComment + std::string(line); }

namespace {

// The comment in the text's own 8-bit encoding: its á in Windows-1250 in a text that is not UTF-8.
std::string badLineComment(std::string_view line, bool utf8)
{
    std::string comment = paytableBadLineComment(line);
    if (!utf8)
        for (std::size_t at = 0; (at = comment.find("\xC3\xA1", at)) != std::string::npos && at < std::strlen(text::paytableBadLineComment);)
            comment.replace(at, 2, "\xE1");
    return comment;
}

} // namespace

namespace {

// The figures of the lines that keep the rules; the first line that breaks one, or 0.
std::size_t readLines(std::string_view text, Paytable &table)
{
    table = Paytable{};
    std::size_t firstBad = 0;
    const std::vector<Parsed> parsed = parseLines(splitLines(text));
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const Parsed &p = parsed[i];
        switch (p.kind) {
        case Parsed::Kind::Nothing:
            break;
        case Parsed::Kind::Stake:
            table.stake = p.stake;
            break;
        case Parsed::Kind::Level:
            table.written[static_cast<std::size_t>(p.gameSize)][static_cast<std::size_t>(p.hits)] = true;
            table.multiplier[static_cast<std::size_t>(p.gameSize)][static_cast<std::size_t>(p.hits)] = p.multiplier;
            break;
        case Parsed::Kind::Bad:
            if (!firstBad)
                firstBad = i + 1;
            break;
        }
    }
    return firstBad;
}

} // namespace

bool parsePaytable(std::string_view text, Paytable &table, std::size_t &badLine)
{
    badLine = readLines(text, table);
    if (badLine)
        table = Paytable{};
    return badLine == 0;
}

namespace {

// The bytes of a paytable as they are: a file over paytableFileLimit is refused by the size its
// descriptor tells, before a byte is read (one grown since, once a byte past the limit is read),
// so that no file makes the window wait or takes much memory. Also its permission bits.
bool readPaytableBytes(const std::filesystem::path &path, std::string &bytes, unsigned &mode, FileError &error)
{
    InputFile in;
    if (!in.open(path, error))
        return false;
    const auto tooLarge = [&] {
        error = {path, text::reasonPaytableTooLarge, Failure::TooLarge};
        std::string().swap(bytes);
        return false;
    };
    if (in.size() > paytableFileLimit)
        return tooLarge();
    bytes.resize(static_cast<std::size_t>(in.size()) + 1);
    std::size_t got = in.read(bytes.data(), bytes.size());
    while (got == bytes.size() && got <= paytableFileLimit) { // grown meanwhile
        bytes.resize(std::min<std::size_t>(2 * bytes.size(), paytableFileLimit + 1));
        got += in.read(bytes.data() + got, bytes.size() - got);
    }
    bytes.resize(got);
    if (in.failed()) {
        error = {path, in.reason()};
        return false;
    }
    if (bytes.size() > paytableFileLimit)
        return tooLarge();
    mode = in.mode();
    return true;
}

// The 8-bit text the rules are read from, as readWholeFile gives it: a UTF-8 mark left out, a
// UTF-16 file's characters below 256 as those bytes and any other as '?'.
std::string eightBitText(const std::string &bytes)
{
    const FileEncoding encoding = encodingOf(bytes);
    if (encoding == FileEncoding::Utf8WithMark)
        return bytes.substr(3);
    if (encoding != FileEncoding::Utf16Le && encoding != FileEncoding::Utf16Be)
        return bytes;
    std::string text;
    text.reserve(bytes.size() / 2);
    const bool little = encoding == FileEncoding::Utf16Le;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        const unsigned unit = little ? (a | (b << 8)) : ((a << 8) | b);
        text += unit < 256 ? static_cast<char>(unit) : '?';
    }
    return text;
}

} // namespace

PaytableRead readPaytable(const std::filesystem::path &folder)
{
    PaytableRead r;
    r.path = findIgnoringCase(folder, paytableFileName);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(r.path, ec))) {
        r.outcome = PaytableRead::Outcome::Missing;
        return r;
    }
    try {
        std::string bytes;
        unsigned mode = 0;
        FileError error;
        if (!readPaytableBytes(r.path, bytes, mode, error)) {
            r.outcome = PaytableRead::Outcome::Unreadable;
            r.reason = error.reason;
            return r;
        }
        const std::string text = eightBitText(bytes);
        r.line = readLines(text, r.usable);
        r.outcome = r.line == 0 ? PaytableRead::Outcome::Read : PaytableRead::Outcome::BadLine;
        if (r.outcome == PaytableRead::Outcome::Read)
            r.table = r.usable;
        else
            r.badLines = paytableBadLines(text);
    } catch (const std::bad_alloc &) {
        r.outcome = PaytableRead::Outcome::Unreadable;
        r.reason = text::reasonNoMemory;
    }
    return r;
}

std::optional<std::string> paytableProblem(const PaytableRead &read, int gameSize, const std::filesystem::path &folder)
{
    switch (read.outcome) {
    case PaytableRead::Outcome::BadLine:
        if (read.badLines.empty())
            break;
        return paytableBadLineText(fileNameText(read.path), read.badLines.front());
    case PaytableRead::Outcome::Unreadable:
        return unreadableReport({read.path, read.reason}).text;
    case PaytableRead::Outcome::Missing:
        break;
    case PaytableRead::Outcome::Read:
        if (read.table.covers(gameSize))
            return std::nullopt;
        break;
    }
    return text::paytableMissing(gameSize, shownPath(folder));
}

namespace {

// paytableWithLevels, with the é of the stake word in UTF-8 or in Windows-1250.
std::string withLevels(std::string_view text, int gameSize, std::int64_t stake, const Multipliers &levels, bool utf8)
{
    gameSize = std::clamp(gameSize, 1, 10);
    const auto lines = splitLines(text);
    const std::string stakeWord = utf8 ? "t\xC3\xA9t" : "t\xE9t";
    const auto stakeLine = [&] { return stakeWord + " " + std::to_string(stake); };
    const auto levelLine = [&](int h) {
        return std::to_string(gameSize) + " " + std::to_string(h) + " "
             + std::to_string(levels[static_cast<std::size_t>(h)]);
    };
    // A replaced line keeps what followed its fields: blanks and a comment.
    const auto commentOf = [](std::string_view line) {
        const std::size_t hash = line.find('#');
        if (hash == std::string_view::npos)
            return std::string();
        std::size_t from = hash;
        while (from > 0 && (line[from - 1] == ' ' || line[from - 1] == '\t'))
            --from;
        return std::string(line.substr(from));
    };

    std::array<bool, 11> present{};
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t lastOfSize = none; // the last line of this game size
    std::size_t firstLevel = none; // the first level line of any size
    bool haveStake = false;
    const std::vector<Parsed> parsed = parseLines(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed &p = parsed[i];
        if (p.kind == Parsed::Kind::Stake)
            haveStake = true;
        if (p.kind == Parsed::Kind::Level) {
            firstLevel = std::min(firstLevel, i);
            if (p.gameSize == gameSize) {
                present[static_cast<std::size_t>(p.hits)] = true;
                lastOfSize = i;
            }
        }
    }
    std::vector<std::string> added;
    for (int h = gameSize; h >= 0; --h)
        if (!present[static_cast<std::size_t>(h)] && levels[static_cast<std::size_t>(h)] > 0)
            added.push_back(levelLine(h));

    // Every line keeps its own line end; a new one takes the file's first (CR LF in a file that has
    // none), and so does a last line without one once a line follows it.
    std::string_view newEnding = "\r\n";
    for (const Line &line : lines) {
        if (!line.ending.empty()) {
            newEnding = line.ending;
            break;
        }
    }
    std::vector<std::pair<std::string, std::string_view>> written;
    const auto put = [&](std::string line, std::string_view ending) { written.emplace_back(std::move(line), ending); };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!haveStake && i == firstLevel)
            put(stakeLine(), newEnding);
        const Parsed &p = parsed[i];
        if (p.kind == Parsed::Kind::Stake)
            put(stakeLine() + commentOf(lines[i].text), lines[i].ending);
        else if (p.kind == Parsed::Kind::Level && p.gameSize == gameSize)
            put(levelLine(p.hits) + commentOf(lines[i].text), lines[i].ending);
        else if (p.kind == Parsed::Kind::Bad)
            put(badLineComment(lines[i].text, utf8), lines[i].ending);
        else
            put(std::string(lines[i].text), lines[i].ending);
        if (i == lastOfSize)
            for (const std::string &line : added)
                put(line, newEnding);
    }
    if (!haveStake && firstLevel == none)
        put(stakeLine(), newEnding);
    if (lastOfSize == none)
        for (const std::string &line : added)
            put(line, newEnding);
    std::string out;
    for (std::size_t k = 0; k < written.size(); ++k) {
        out += written[k].first;
        out += written[k].second.empty() && k + 1 < written.size() ? newEnding : written[k].second;
    }
    return out;
}

} // namespace

std::string paytableWithLevels(std::string_view text, int gameSize, std::int64_t stake, const Multipliers &levels)
{
    // The file's own é: Windows-1250 in a file that is not UTF-8.
    return withLevels(text, gameSize, stake, levels, isValidUtf8(text));
}

namespace {

// The folder's update lock, which Frissítés holds too: another paytable save is waited for a
// moment (it is quick), a Frissítés that goes on is told.
bool lockFolder(UpdateLock &lock, const std::filesystem::path &folder, const std::filesystem::path &shown, FileError &error)
{
    for (int attempt = 0;; ++attempt) {
        bool busy = false;
        std::string reason;
        if (lock.acquire(folder, busy, reason))
            return true;
        if (!busy || attempt == 100) {
            error = {shown, busy ? std::string(text::reasonFolderBusy) : reason};
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool savePaytable(const std::filesystem::path &folder, int gameSize, std::int64_t stake, const Multipliers &levels,
                  FileError &error, NewFileWay way)
{
    const std::filesystem::path found = findIgnoringCase(folder, paytableFileName);
    error = {found, {}};
    try {
        // Read, changed and written under the folder's lock: two saves at once (two windows, one
        // for 10 numbers and one for 9) each keep the other's change.
        UpdateLock lock, targetLock;
        if (!lockFolder(lock, folder, found, error))
            return false;
        // A symbolic link: the file it names is rewritten where it is, and the link stays.
        std::filesystem::path target = found;
        std::error_code ec;
        const bool present = std::filesystem::exists(std::filesystem::symlink_status(found, ec));
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(found, ec))) {
            if (!std::filesystem::exists(std::filesystem::status(found, ec))) {
                error = {found, text::reasonDanglingLink};
                return false;
            }
            target = std::filesystem::weakly_canonical(found, ec);
            if (ec) {
                error = {found, text::reasonDanglingLink};
                return false;
            }
            if (!std::filesystem::equivalent(target.parent_path(), folder, ec)
                && !lockFolder(targetLock, target.parent_path(), found, error))
                return false;
        }
        std::string old;
        unsigned mode = 0;
        if (present) {
            if (!readPaytableBytes(target, old, mode, error)) {
                error.path = found;
                return false;
            }
        }
        // In the file's own encoding and line ends; a character that encoding cannot hold makes
        // it UTF-8 with a mark, never another character.
        const FileEncoding encoding = encodingOf(old);
        const std::string text = withLevels(decodedText(old, encoding), gameSize, stake, levels, true);
        std::string().swap(old);
        std::optional<std::string> bytes = encodedText(text, encoding);
        if (!bytes)
            bytes = encodedText(text, FileEncoding::Utf8WithMark);
        std::string reason;
        if (!replaceable(target, reason)) {
            error = {found, reason};
            return false;
        }
        OutputFile out(way);
        if (!out.create(target.parent_path(), reason)) {
            error = {found, reason};
            return false;
        }
        if ((mode && !out.setMode(mode)) || !out.write(*bytes) || !out.finish() || !out.replace(target)) {
            error = {found, out.reason()};
            return false;
        }
        return true;
    } catch (const std::bad_alloc &) {
        error = {found, text::reasonNoMemory};
    }
    return false;
}

} // namespace keno
