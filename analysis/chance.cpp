/*
 * Counts Keno outcomes exactly in integers and goes to floating point only for the final division.
 * A table of binomials, built on first use, feeds binomial(), whose products form the numerator
 * that chance() and expectedDraws() divide by C(80, 20). chanceText() stands apart and only
 * formats a value it is given.
 */
#include "chance.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace keno {

namespace {

// Pascal's triangle up to row 80, columns 0..20: every entry fits, and no product is formed.
const std::array<std::array<std::uint64_t, 21>, 81> &pascal()
{
    static const auto table = [] {
        std::array<std::array<std::uint64_t, 21>, 81> t{};
        for (int n = 0; n <= 80; ++n) {
            t[static_cast<std::size_t>(n)][0] = 1;
            for (int k = 1; k <= 20 && k <= n; ++k)
                t[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] =
                    t[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(k - 1)]
                    + (k <= n - 1 ? t[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(k)] : 0);
        }
        return t;
    }();
    return table;
}

} // namespace

std::uint64_t binomial(int n, int k)
{
    // Also keeps the indexes inside the table: k above 20 gives 0 although the true coefficient
    // may not be 0.
    if (n < 0 || k < 0 || k > n || n > 80 || k > 20)
        return 0;
    return pascal()[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

std::uint64_t chanceNumerator(int gameSize, int held)
{
    if (held < 0 || held > gameSize || held > 20)
        return 0;
    // With held in 0..20, 20 - held stays within the table's columns too.
    return binomial(gameSize, held) * binomial(80 - gameSize, 20 - held);
}

double chance(int gameSize, int held)
{
    return static_cast<double>(static_cast<long double>(chanceNumerator(gameSize, held))
                               / static_cast<long double>(chanceDenominator()));
}

double expectedDraws(int gameSize, int held, std::size_t draws)
{
    // The product is formed in long double because in 64 bits it could overflow from six draws on.
    return static_cast<double>(static_cast<long double>(draws) * chanceNumerator(gameSize, held)
                               / static_cast<long double>(chanceDenominator()));
}

std::string chanceText(double value)
{
    char buffer[64];
    int decimals = 0;
    if (value > 0 && value < 10) {
        // Two significant digits: one decimal from 1 up, more below.
        decimals = 1 - static_cast<int>(std::floor(std::log10(value)));
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        if (std::strtod(buffer, nullptr) >= 10) // 9.96 rounds to 10, and shows as 10
            decimals = 0;
    }
    // Zero and values from 10 up arrive with no decimals; 0.5 has log10 about -0.3, floor -1, so
    // two: 0.50.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    for (char &c : text)
        if (c == '.')
            c = ',';
    return text;
}

} // namespace keno
