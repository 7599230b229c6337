#pragma once
// What chance alone gives: a Keno draw takes 20 numbers of 80, so a row of K numbers holds exactly
// m of them in one draw with the probability
//     P(K, m) = C(K, m) C(80 - K, 20 - m) / C(80, 20)
// and N draws hold m of them N P(K, m) times on average.

#include <cstddef>
#include <cstdint>
#include <string>

namespace keno {

// C(n, k) for n <= 80 and k <= 20, exactly (C(80, 20) is about 3.5e18, within 64 bits).
std::uint64_t binomial(int n, int k);

// The numerator C(K, m) C(80 - K, 20 - m) of P(K, m), exactly; the denominator is C(80, 20). Each
// term is at most the denominator (the terms add up to it), so it fits into 64 bits too.
std::uint64_t chanceNumerator(int gameSize, int held);
inline std::uint64_t chanceDenominator() { return binomial(80, 20); }

// P(K, m), divided once.
double chance(int gameSize, int held);

// N P(K, m).
double expectedDraws(int gameSize, int held, std::size_t draws);

// An expected count as Hungarian users write it: a decimal comma; below 10 two significant digits
// with a trailing zero kept (0,50 and 1,0), from 10 up a whole number.
std::string chanceText(double value);

} // namespace keno
