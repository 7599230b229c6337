// Frissítés on any operator's file and any history: the file's draws against a plain reading of
// it, and the update against what it may do. It writes the history, whole, as it was with the
// file's newest draws after it, in one of the file's two orders, each new draw differing from the
// one before and numbered on from the history's last valid record, never past 99,999; or it
// leaves the history as it was. Nothing else is left in the folder.
//   input: two bytes, the history's length (little endian; FFFF for none), the history, the
//   operator's file

#include "analysis/historyupdate.h"
#include "reference.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

// The operator's file read plainly: its draw lines in the file's order.
struct OperatorDraws {
    std::vector<std::pair<std::vector<long long>, std::size_t>> draws; // numbers, line
    std::size_t badLine = 0, longLine = 0;
    bool oldestFirst = false;
};

bool allDigits(const std::string &s) { return !s.empty() && std::all_of(s.begin(), s.end(), reference::digit); }

std::string trim(std::string s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

std::string field(const std::string &raw)
{
    std::string s = trim(raw);
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return s;
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        out += s[i];
        if (s[i] == '"' && i + 2 < s.size() && s[i + 1] == '"')
            ++i;
    }
    return trim(out);
}

long long value(const std::string &digits)
{
    long long v = 0;
    for (char c : digits)
        v = std::min(v * 10 + (c - '0'), 1'000'000'000'000LL);
    return v;
}

OperatorDraws operatorDraws(const std::string &text)
{
    OperatorDraws out;
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(current);
            current.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += text[i];
        }
    }
    if (!current.empty())
        lines.push_back(current);
    std::vector<std::pair<std::optional<long long>, std::optional<std::array<int, 3>>>> heads;
    static const std::regex date(R"(^([0-9]{1,6})[.-]([0-9]{1,2})[.-]([0-9]{1,2})\.?$)");
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].size() > keno::operatorLineLimit) {
            out.longLine = n + 1;
            return out;
        }
        std::vector<std::string> fields;
        std::string rest = lines[n];
        for (std::size_t semicolon; (semicolon = rest.find(';')) != std::string::npos; rest.erase(0, semicolon + 1))
            fields.push_back(field(rest.substr(0, semicolon)));
        fields.push_back(field(rest));
        while (!fields.empty() && fields.back().empty())
            fields.pop_back();
        if (std::none_of(fields.begin(), fields.end(), allDigits))
            continue;
        std::vector<long long> numbers;
        for (std::size_t k = fields.size() >= 20 ? fields.size() - 20 : 0; k < fields.size(); ++k)
            numbers.push_back(allDigits(fields[k]) ? value(fields[k]) : 0);
        if (fields.size() < 20 || !reference::twentyDifferent(numbers)) {
            out.badLine = n + 1;
            return out;
        }
        std::optional<long long> year;
        std::optional<std::array<int, 3>> day;
        if (fields.size() > 20 && allDigits(fields[0]))
            year = value(fields[0]);
        for (std::size_t k = 0; k + 20 < fields.size() && !day; ++k) {
            std::smatch m;
            if (std::regex_match(fields[k], m, date) && std::stoi(m[2]) >= 1 && std::stoi(m[2]) <= 12 && std::stoi(m[3]) >= 1
                && std::stoi(m[3]) <= 31)
                day = std::array<int, 3>{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
        }
        out.draws.push_back({numbers, n + 1});
        heads.push_back({year, day});
    }
    if (heads.size() >= 2 && heads.front().first && heads.back().first) {
        const auto &a = heads.front(), &b = heads.back();
        out.oldestFirst = *a.first < *b.first || (*a.first == *b.first && a.second && b.second && *a.second < *b.second);
    }
    return out;
}

std::vector<long long> sorted(std::vector<long long> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

std::string record(long long number, const std::vector<long long> &numbers)
{
    std::string text = reference::padded4(number);
    for (long long n : numbers)
        text += (n < 10 ? " 0" : " ") + std::to_string(n);
    return text + "\r\n";
}

std::optional<std::string> contentOf(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t stated = data[0] | (data[1] << 8);
    const bool haveHistory = stated != 0xFFFF;
    const std::size_t historySize = haveHistory ? std::min<std::size_t>(stated, size - 2) : 0;
    const std::string history(reinterpret_cast<const char *>(data + 2), historySize);
    const std::string file(reinterpret_cast<const char *>(data + 2 + historySize), size - 2 - historySize);

    // The file's draws as the program reads them, oldest first by its years.
    const std::string text = reference::fileText(file);
    const OperatorDraws plain = operatorDraws(text);
    const keno::OperatorFile parsed = keno::readOperatorFile(text);
    check(parsed.badLine == plain.badLine && parsed.longLine == plain.longLine);
    if (!parsed.badLine && !parsed.longLine) {
        check(parsed.draws.size() == plain.draws.size());
        for (std::size_t i = 0; i < parsed.draws.size(); ++i) {
            const auto &want = plain.draws[plain.oldestFirst ? i : plain.draws.size() - 1 - i];
            check(std::vector<long long>(parsed.draws[i].numbers.begin(), parsed.draws[i].numbers.end()) == want.first);
            check(parsed.draws[i].line == want.second);
        }
    }

    static const TempFile folderName("keno-fuzz-update-");
    const std::filesystem::path folder = folderName.path;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const std::filesystem::path source = folder / "keno.csv";
    std::ofstream(source, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    if (haveHistory)
        std::ofstream(folder / "KENO.OLD", std::ios::binary).write(history.data(), static_cast<std::streamsize>(history.size()));

    const keno::UpdateResult r = keno::updateHistory(source, folder);
    using Outcome = keno::UpdateResult::Outcome;

    // The history's valid records, as the scan reads them.
    const std::string historyText = reference::fileText(history);
    std::optional<reference::Draw> last;
    if (haveHistory)
        for (const std::string &item : reference::items(historyText))
            if (const auto draw = reference::drawOf(item); draw && reference::twentyDifferent(draw->drawn))
                last = draw;

    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());

    if (r.outcome != Outcome::Written) {
        check(contentOf(folder / "KENO.OLD") == (haveHistory ? std::optional<std::string>(history) : std::nullopt));
        check(names == (haveHistory ? std::vector<std::string>{"KENO.OLD", "keno.csv"} : std::vector<std::string>{"keno.csv"}));
        if (r.outcome == Outcome::NoDraws)
            check(plain.draws.empty() && !plain.badLine && !plain.longLine);
        if (r.outcome == Outcome::BadLine)
            check(r.badLine == plain.badLine);
        if (r.outcome == Outcome::LineTooLong)
            check(r.line == plain.longLine);
        // A file whose draws are all different and without dates, on no history, is always taken.
        if (!last && !plain.draws.empty() && !plain.badLine && !plain.longLine && plain.draws.size() <= 99999
            && (r.outcome == Outcome::LastDrawMissing || r.outcome == Outcome::NothingNew || r.outcome == Outcome::OverlapConflict))
            std::abort();
        return 0;
    }

    // Written: what was there before, then the new draws numbered on.
    check(!plain.draws.empty() && !plain.badLine && r.count > 0 && r.count <= plain.draws.size());
    check(names == (haveHistory ? std::vector<std::string>{"KENO.BAK", "KENO.OLD", "keno.csv"}
                                : std::vector<std::string>{"KENO.OLD", "keno.csv"}));
    if (haveHistory)
        check(contentOf(folder / "KENO.BAK") == history);
    std::string kept;
    if (last) {
        const bool wide = history.size() >= 2 && ((history[0] == '\xFF' && history[1] == '\xFE') || (history[0] == '\xFE' && history[1] == '\xFF'));
        kept = wide ? historyText : history;
        if (!kept.empty() && kept.back() != '\n' && kept.back() != '\r')
            kept += "\r\n";
    }
    const long long firstNumber = last ? last->number + 1 : 1;
    check(r.lastDraw == firstNumber + static_cast<long long>(r.count) - 1 && r.lastDraw <= keno::lastDrawNumber);
    // The new draws are the newest of the file in one of its two orders, after the history's last.
    bool found = false;
    for (const bool oldestFirst : {true, false}) {
        std::vector<std::vector<long long>> order;
        for (const auto &draw : plain.draws)
            order.push_back(draw.first);
        if (!oldestFirst)
            std::reverse(order.begin(), order.end());
        const std::size_t from = order.size() - r.count;
        std::string appended;
        for (std::size_t i = from; i < order.size(); ++i)
            appended += record(firstNumber + static_cast<long long>(i - from), order[i]);
        if (contentOf(folder / "KENO.OLD") != kept + appended)
            continue;
        bool ok = !last || (from > 0 && sorted(order[from - 1]) == sorted(last->drawn));
        for (std::size_t i = std::max<std::size_t>(from, 1); ok && i < order.size(); ++i)
            ok = sorted(order[i]) != sorted(order[i - 1]);
        found = found || ok;
    }
    check(found);
    return 0;
}
