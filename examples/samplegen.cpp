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
    text.reserve(count * 66);
    draws.clear();
    draws.reserve(count);
    char line[96];
    for (std::size_t i = 0; i < count; ++i) {
        const Draw draw = drawTwenty(random);
        draws.push_back(draw);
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

} // namespace keno::sample
