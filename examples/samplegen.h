#pragma once
// Deterministic synthetic Keno data: a draw history and key files whose rows were really drawn.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace keno::sample {

using Draw = std::array<int, 20>;

// Same seed, same numbers, on every platform and compiler.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

// 20 different numbers of 1..80 in ascending order.
Draw drawTwenty(Random &random);

// A KENO.OLD text of `count` draws with CR LF line ends. Draw numbers run 1, 2, ... and wrap after
// 9999, since the number has four columns. The draws are stored in `draws`.
std::string makeHistory(Random &random, std::size_t count, std::vector<Draw> &draws);

// A key file of `rows` rows of gameSize numbers, each taken from one of the draws, ascending.
std::string makeKeyFile(Random &random, std::size_t rows, int gameSize, const std::vector<Draw> &draws);

// The lottery operator's download (keno.csv) of the draws `older` and then `newer` more, one a day
// from 1 January 1996: newest first, a head line, "year;week;day;date;" before the 20 numbers, the
// year and week of the ISO week, CR LF line ends; every 97th line has no date.
std::string makeOperatorFile(Random &random, const std::vector<Draw> &older, std::size_t newer);

} // namespace keno::sample
