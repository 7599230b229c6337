#pragma once
// Deliberately plain versions of the text rules, written apart from the program's own code, for
// the fuzz targets to check it against. Slow and obvious on purpose.

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <optional>
#include <string>
#include <vector>

// A scratch file of the fuzz process, removed when it ends.
struct TempFile {
    explicit TempFile(const std::string &stem)
        : path(std::filesystem::temp_directory_path() / (stem + std::to_string(std::random_device{}())))
    {
    }
    ~TempFile()
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    std::filesystem::path path;
};

namespace reference {

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
inline bool digit(char c) { return c >= '0' && c <= '9'; }

inline long long fieldValue(const std::string &text)
{
    std::string kept;
    for (char c : text)
        if (!blank(c))
            kept += c;
    long long v = 0;
    for (char c : kept) {
        if (!digit(c))
            break;
        v = std::min<long long>(v * 10 + (c - '0'), 2147483647);
    }
    return v;
}

inline std::optional<long long> integer(std::string text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    bool minus = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        minus = text[0] == '-';
        text.erase(0, 1);
    }
    if (text.empty())
        return std::nullopt;
    while (text.size() > 1 && text[0] == '0')
        text.erase(0, 1);
    if (text.size() > 12)
        return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (!digit(c))
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (minus)
        v = -v;
    if (v < -2147483648LL || v > 2147483647LL)
        return std::nullopt;
    return v;
}

// What a file's bytes read as: a UTF-8 byte-order mark is dropped; after a UTF-16 one (FF FE or
// FE FF) every two bytes are one character, below 256 that byte, else '?', and an odd last byte
// is dropped.
inline std::string fileText(const std::string &raw)
{
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(raw[i]); };
    if (raw.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return raw.substr(3);
    if (raw.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        const bool little = at(0) == 0xFF;
        std::string out;
        for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
            const unsigned unit = little ? at(i) + 256u * at(i + 1) : 256u * at(i) + at(i + 1);
            out += unit < 256 ? static_cast<char>(unit) : '?';
        }
        return out;
    }
    return raw;
}

// Items: up to a comma, CR LF, LF or CR; nothing after the last delimiter is no item.
inline std::vector<std::string> items(const std::string &text)
{
    std::vector<std::string> out;
    std::string current;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == '\n' || c == '\r') {
            out.push_back(current);
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        out.push_back(current);
    return out;
}

inline std::string sub(const std::string &s, std::size_t from, std::size_t count)
{
    return from < s.size() ? s.substr(from, count) : std::string();
}

inline std::vector<long long> keyNumbers(const std::string &row, int gameSize)
{
    std::vector<long long> out;
    for (int k = 1; k <= gameSize; ++k)
        out.push_back(fieldValue(sub(row, 3 * k - 3, 2)));
    return out;
}

// Whether a key row reads other numbers than its text says: its words, split at blanks and tabs,
// up to the first that is not all digits, must be gameSize different numbers from 1 to 80, each
// the one its fixed columns give.
inline bool rowMisread(const std::string &row, int gameSize)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i <= row.size(); ++i) {
        if (i == row.size() || row[i] == ' ' || row[i] == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += row[i];
        }
    }
    std::vector<long long> written;
    for (const std::string &w : words) {
        if (!std::all_of(w.begin(), w.end(), digit))
            break;
        written.push_back(w.size() > 9 ? -1 : std::stoll(w));
    }
    if (written.size() != static_cast<std::size_t>(gameSize))
        return true;
    const std::vector<long long> read = keyNumbers(row, gameSize);
    for (std::size_t k = 0; k < written.size(); ++k) {
        if (written[k] < 1 || written[k] > 80 || written[k] != read[k])
            return true;
        for (std::size_t j = 0; j < k; ++j)
            if (written[j] == written[k])
                return true;
    }
    return false;
}

inline std::string number(long long n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

inline std::string padded4(long long n)
{
    std::string s = std::to_string(n);
    while (s.size() < 4)
        s = " " + s;
    return s;
}

// A record's draw number and its 20 field values; nothing when its draw number does not convert.
// The draw number stands in columns 1-4 and the fields in 5-7, 8-10, ... 62-64; or, when columns
// 1-5 are five digits followed by a blank or the end, the 20 fields read one column further right
// are 20 different numbers from 1 to 80, and the usual reading is not (or one of its fields is a
// digit, a blank and a digit), the draw number is those five digits and the fields are read one
// column further right.
struct Draw {
    long long number;
    std::vector<long long> drawn;
};

inline std::vector<long long> fieldsAt(const std::string &record, int shift)
{
    std::vector<long long> drawn;
    for (int i = 1; i <= 20; ++i)
        drawn.push_back(fieldValue(sub(record, static_cast<std::size_t>(3 * i + 1 + shift), 3)));
    return drawn;
}

inline bool twentyDifferent(const std::vector<long long> &drawn)
{
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] < 1 || drawn[i] > 80)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (drawn[j] == drawn[i])
                return false;
    }
    return drawn.size() == 20;
}

inline std::optional<Draw> drawOf(const std::string &record)
{
    bool five = record.size() >= 5 && (record.size() == 5 || record[5] == ' ' || record[5] == '\t');
    for (std::size_t k = 0; five && k < 5; ++k)
        five = digit(record[k]);
    if (five && twentyDifferent(fieldsAt(record, 1))) {
        bool split = false;
        for (int i = 1; i <= 20; ++i) {
            const std::string f = sub(record, static_cast<std::size_t>(3 * i + 1), 3);
            split = split || (f.size() == 3 && digit(f[0]) && (f[1] == ' ' || f[1] == '\t') && digit(f[2]));
        }
        if (split || !twentyDifferent(fieldsAt(record, 0)))
            return Draw{std::stoll(record.substr(0, 5)), fieldsAt(record, 1)};
    }
    const auto draw = integer(sub(record, 0, 4));
    if (!draw)
        return std::nullopt;
    return Draw{*draw, fieldsAt(record, 0)};
}

struct Scan {
    std::vector<std::string> rows;
    long long drawNumber;
};

inline Scan scan(const std::string &history, const std::string &row, int gameSize, long long drawNumber)
{
    const std::vector<long long> key = keyNumbers(row, gameSize);
    Scan result{{}, drawNumber};
    long long lastHit = 0, hits = 0;
    for (const std::string &record : items(history)) {
        const auto read = drawOf(record);
        if (!read)
            continue;
        const auto draw = &read->number;
        result.drawNumber = *draw;
        const std::vector<long long> &drawn = read->drawn;
        bool all = true;
        for (long long k : key) {
            bool found = false;
            for (long long d : drawn)
                found = found || d == k;
            all = all && found;
        }
        if (all) {
            result.rows.push_back(" " + padded4(*draw) + " " + number(*draw - lastHit));
            ++hits;
            lastHit = *draw;
        }
    }
    result.rows.push_back("* " + number(hits) + "  " + number(result.drawNumber - lastHit));
    return result;
}

// The overview of one row, scanning the history for it alone.
struct OverviewLine {
    long long fullHits = 0;
    std::optional<long long> lastHit;
    long long since = 0;
    std::optional<long long> longestGap;
    std::vector<long long> levels; // levels[j]: draws with exactly j of the numbers, j < gameSize

    bool operator==(const OverviewLine &) const = default;
};

inline OverviewLine overviewLine(const std::string &history, const std::string &row, int gameSize, long long drawNumber)
{
    const std::vector<long long> key = keyNumbers(row, gameSize);
    OverviewLine line;
    line.levels.assign(static_cast<std::size_t>(gameSize), 0);
    for (const std::string &record : items(history)) {
        const auto read = drawOf(record);
        if (!read)
            continue;
        const auto draw = &read->number;
        drawNumber = *draw;
        const std::vector<long long> &drawn = read->drawn;
        int held = 0;
        for (long long k : key)
            held += std::find(drawn.begin(), drawn.end(), k) != drawn.end();
        if (held < gameSize) {
            ++line.levels[static_cast<std::size_t>(held)];
            continue;
        }
        if (line.lastHit) {
            const long long gap = *draw - *line.lastHit;
            line.longestGap = line.longestGap ? std::max(*line.longestGap, gap) : gap;
        }
        ++line.fullHits;
        line.lastHit = *draw;
    }
    line.since = drawNumber - line.lastHit.value_or(0);
    return line;
}

// A paytable's text: the number of the first line that breaks a rule (0: none), the stake, and
// M(K, H) for every pair written.
struct PaytableRead {
    std::size_t badLine = 0;
    long long stake = 1;
    long long multiplier[11][11] = {};
};

inline PaytableRead paytable(const std::string &text)
{
    PaytableRead r;
    bool staked = false, seen[11][11] = {};
    std::size_t number = 0, i = 0;
    while (i < text.size()) {
        std::string line;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            line += text[i++];
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            i += 2;
        else if (i < text.size())
            ++i;
        ++number;
        if (line.find('#') != std::string::npos)
            line.erase(line.find('#'));
        std::vector<std::string> fields(1);
        for (char c : line) {
            if (c == ' ' || c == '\t') {
                if (!fields.back().empty())
                    fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        if (fields.back().empty())
            fields.pop_back();
        if (fields.empty())
            continue;
        // Digits only, at most `high`; leading zeros as many as written.
        const auto value = [](const std::string &f, long long high) -> long long {
            if (f.empty())
                return -1;
            long long v = 0;
            for (char c : f) {
                if (c < '0' || c > '9')
                    return -1;
                v = v * 10 + (c - '0');
                if (v > high)
                    return -1;
            }
            return v;
        };
        std::string word = fields[0];
        for (char &c : word)
            if (c == 'T')
                c = 't';
        const bool stakeWord = word == "tet" || word == "tEt" || word == "t\xE9t" || word == "t\xC9t"
                            || word == "t\xC3\xA9t" || word == "t\xC3\x89t";
        if (fields.size() == 2 && stakeWord) {
            const long long v = value(fields[1], 1000000);
            if (v < 1 || staked) {
                r.badLine = number;
                return r;
            }
            staked = true;
            r.stake = v;
            continue;
        }
        if (fields.size() == 3) {
            const long long k = value(fields[0], 10), h = value(fields[1], 10), m = value(fields[2], 100000000);
            if (k >= 1 && h >= 0 && h <= k && m >= 0 && !seen[k][h]) {
                seen[k][h] = true;
                r.multiplier[k][h] = m;
                continue;
            }
        }
        r.badLine = number;
        return r;
    }
    return r;
}

} // namespace reference
