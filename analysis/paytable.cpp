#include "paytable.h"

#include "textio/charset.h"
#include "textio/messages.h"
#include "textio/outputfile.h"
#include "textio/report.h"

#include <algorithm>
#include <new>
#include <optional>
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

// What a line says: nothing, a stake, or a level.
struct Parsed {
    enum class Kind { Nothing, Stake, Level, Bad } kind = Kind::Nothing;
    std::int64_t stake = 0;
    int gameSize = 0, hits = 0;
    std::int64_t multiplier = 0;
};

Parsed parseLine(std::string_view text)
{
    const auto fields = fieldsOf(text);
    Parsed p;
    if (fields.empty())
        return p;
    p.kind = Parsed::Kind::Bad;
    if (fields.size() == 2 && isStakeWord(fields[0])) {
        if (const auto stake = wholeNumber(fields[1], 1, maxStake)) {
            p.kind = Parsed::Kind::Stake;
            p.stake = *stake;
        }
        return p;
    }
    if (fields.size() == 3) {
        const auto k = wholeNumber(fields[0], 1, 10);
        const auto h = k ? wholeNumber(fields[1], 0, *k) : std::nullopt;
        const auto m = wholeNumber(fields[2], 0, maxMultiplier);
        if (k && h && m) {
            p.kind = Parsed::Kind::Level;
            p.gameSize = static_cast<int>(*k);
            p.hits = static_cast<int>(*h);
            p.multiplier = *m;
        }
    }
    return p;
}

} // namespace

bool parsePaytable(std::string_view text, Paytable &table, std::size_t &badLine)
{
    table = Paytable{};
    bool staked = false;
    std::size_t number = 0;
    for (const Line &line : splitLines(text)) {
        ++number;
        const Parsed p = parseLine(line.text);
        switch (p.kind) {
        case Parsed::Kind::Nothing:
            break;
        case Parsed::Kind::Stake:
            if (staked) {
                badLine = number;
                return false;
            }
            staked = true;
            table.stake = p.stake;
            break;
        case Parsed::Kind::Level: {
            auto &written = table.written[static_cast<std::size_t>(p.gameSize)][static_cast<std::size_t>(p.hits)];
            if (written) {
                badLine = number;
                return false;
            }
            written = true;
            table.multiplier[static_cast<std::size_t>(p.gameSize)][static_cast<std::size_t>(p.hits)] = p.multiplier;
            break;
        }
        case Parsed::Kind::Bad:
            badLine = number;
            return false;
        }
    }
    badLine = 0;
    return true;
}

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
        FileError error;
        if (!readWholeFile(r.path, bytes, error)) {
            r.outcome = PaytableRead::Outcome::Unreadable;
            r.reason = error.reason;
            return r;
        }
        r.outcome = parsePaytable(bytes, r.table, r.line) ? PaytableRead::Outcome::Read : PaytableRead::Outcome::BadLine;
        if (r.outcome != PaytableRead::Outcome::Read)
            r.table = Paytable{};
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
        return text::paytableBadLine(fileNameText(read.path), read.line);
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

std::string paytableWithLevels(std::string_view text, int gameSize, std::int64_t stake, const Multipliers &levels)
{
    gameSize = std::clamp(gameSize, 1, 10);
    const auto lines = splitLines(text);
    // The file's own é: Windows-1250 in a file that is not UTF-8.
    const bool utf8 = isValidUtf8(text);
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
    std::vector<Parsed> parsed;
    parsed.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = parseLine(lines[i].text);
        parsed.push_back(p);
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

    // Every line of the new text ends with CR LF.
    std::string out;
    const auto put = [&out](std::string_view line) {
        out += line;
        out += "\r\n";
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!haveStake && i == firstLevel)
            put(stakeLine());
        const Parsed &p = parsed[i];
        if (p.kind == Parsed::Kind::Stake)
            put(stakeLine() + commentOf(lines[i].text));
        else if (p.kind == Parsed::Kind::Level && p.gameSize == gameSize)
            put(levelLine(p.hits) + commentOf(lines[i].text));
        else
            put(lines[i].text);
        if (i == lastOfSize)
            for (const std::string &line : added)
                put(line);
    }
    if (!haveStake && firstLevel == none)
        put(stakeLine());
    if (lastOfSize == none)
        for (const std::string &line : added)
            put(line);
    return out;
}

bool savePaytable(const std::filesystem::path &folder, int gameSize, std::int64_t stake, const Multipliers &levels,
                  FileError &error)
{
    const std::filesystem::path target = findIgnoringCase(folder, paytableFileName);
    error = {target, {}};
    try {
        std::string old;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
            if (!readWholeFile(target, old, error))
                return false;
            Paytable table;
            std::size_t line = 0;
            if (!parsePaytable(old, table, line)) {
                error = {target, text::paytableBadLine(fileNameText(target), line)};
                return false;
            }
        }
        std::string bytes = paytableWithLevels(old, gameSize, stake, levels);
        std::string reason;
        if (!replaceable(target, reason)) {
            error = {target, reason};
            return false;
        }
        OutputFile out;
        if (!out.create(folder, reason)) {
            error = {target, reason};
            return false;
        }
        if (!out.write(bytes) || !out.finish() || !out.replace(target)) {
            error = {target, out.reason()};
            return false;
        }
        return true;
    } catch (const std::bad_alloc &) {
        error = {target, text::reasonNoMemory};
    }
    return false;
}

} // namespace keno
