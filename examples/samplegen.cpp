/*
 * Generates seeded Keno test data as strings in memory: a fixed-width history, key files of picks,
 * and an operator's CSV. makeHistory comes first, because it fills the list of draws that
 * makeKeyFile picks from and makeOperatorFile extends. The caller passes one generator through the
 * calls, so the same seed and the same order of calls give the same bytes, while an extra random
 * number changes whatever is generated after it.
 */
#include "samplegen.h"

#include <algorithm>
#include <cstdio>

namespace keno::sample {

std::uint64_t Random::next()
{
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Draw drawTwenty(Random &random)
{
    // A shuffle stopped after 20 steps: each step swaps in a number from the part not yet fixed,
    // so no number comes twice.
    std::array<int, 80> pool;
    for (int i = 0; i < 80; ++i)
        pool[static_cast<std::size_t>(i)] = i + 1;
    Draw draw;
    for (int i = 0; i < 20; ++i) {
        const int j = i + random.below(80 - i);
        std::swap(pool[static_cast<std::size_t>(i)], pool[static_cast<std::size_t>(j)]);
        draw[static_cast<std::size_t>(i)] = pool[static_cast<std::size_t>(i)];
    }
    std::sort(draw.begin(), draw.end());
    return draw;
}

std::string makeHistory(Random &random, std::size_t count, std::vector<Draw> &draws)
{
    std::string text;
    // Four columns for the draw number, 20 times three for the numbers and two for CR LF make 66
    // bytes.
    text.reserve(count * 66);
    draws.clear();
    draws.reserve(count);
    char line[96];
    for (std::size_t i = 0; i < count; ++i) {
        const Draw draw = drawTwenty(random);
        draws.push_back(draw);
        // The number starts again at 1 after 9999 (i = 9999 gives 1), which keeps it within four
        // columns.
        int n = std::snprintf(line, sizeof line, "%4d", static_cast<int>(i % 9999) + 1);
        for (int v : draw)
            n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " %02d", v);
        text.append(line, static_cast<std::size_t>(n));
        text += "\r\n";
    }
    return text;
}

std::string makeKeyFile(Random &random, std::size_t rows, int gameSize, const std::vector<Draw> &draws)
{
    std::string text;
    text.reserve(rows * (3 * static_cast<std::size_t>(gameSize) + 1));
    for (std::size_t r = 0; r < rows; ++r) {
        // A copy, so that the shuffle leaves the history alone; draws must not be empty. The row's
        // numbers all come from one past draw, and gameSize can be at most 20.
        Draw pick = draws[static_cast<std::size_t>(random.below(static_cast<int>(draws.size())))];
        for (int i = 0; i < gameSize; ++i)
            std::swap(pick[static_cast<std::size_t>(i)],
                      pick[static_cast<std::size_t>(i + random.below(20 - i))]);
        std::sort(pick.begin(), pick.begin() + gameSize);
        char field[4];
        for (int i = 0; i < gameSize; ++i) {
            std::snprintf(field, sizeof field, "%s%02d", i ? " " : "", pick[static_cast<std::size_t>(i)]);
            text += field;
        }
        text += "\r\n";
    }
    return text;
}

namespace {

// Days since 1970-01-01 of a date, and back (Howard Hinnant's algorithms).
long daysFromCivil(long y, unsigned m, unsigned d)
{
    // January and February count as the end of the year before, so a leap day comes last.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

void civilFromDays(long z, long &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// ISO weekday (1 Monday .. 7 Sunday), week and the year the week belongs to.
void isoWeek(long days, long &weekYear, int &week, int &weekday)
{
    weekday = static_cast<int>(((days % 7) + 7 + 3) % 7) + 1; // 1970-01-01 was a Thursday
    // The week belongs to the year of its Thursday: Sunday 1995-01-01 goes back to 1994-12-29,
    // hence week 52 of 1994.
    const long thursday = days - weekday + 4;
    long y;
    unsigned m, d;
    civilFromDays(thursday, y, m, d);
    weekYear = y;
    week = static_cast<int>((thursday - daysFromCivil(y, 1, 1)) / 7) + 1;
}

} // namespace

std::string makeOperatorFile(Random &random, const std::vector<Draw> &older, std::size_t newer)
{
    std::vector<Draw> draws = older;
    for (std::size_t i = 0; i < newer; ++i)
        draws.push_back(drawTwenty(random));
    std::string text = "\xC3\x89v;H\xC3\xA9t;Nap;D\xC3\xA1tum";
    for (int i = 1; i <= 20; ++i)
        text += ";" + std::to_string(i) + ". sz\xC3\xA1m";
    text += "\r\n";
    const long first = daysFromCivil(1996, 1, 1);
    char buffer[64];
    // Newest first: the index is also the day offset, so older draws keep their dates whatever
    // newer is.
    for (std::size_t i = draws.size(); i-- > 0;) {
        const long day = first + static_cast<long>(i);
        long weekYear, y;
        int week, weekday;
        unsigned m, d;
        isoWeek(day, weekYear, week, weekday);
        civilFromDays(day, y, m, d);
        std::snprintf(buffer, sizeof buffer, "%ld;%d;%d;", weekYear, week, weekday);
        text += buffer;
        // Draws 13, 110, 207 and so on get an empty date; the semicolon before the first number
        // still closes the field.
        if (i % 97 != 13) {
            std::snprintf(buffer, sizeof buffer, "%04ld.%02u.%02u.", y, m, d);
            text += buffer;
        }
        for (int v : draws[i])
            text += ";" + std::to_string(v);
        text += "\r\n";
    }
    return text;
}

} // namespace keno::sample
