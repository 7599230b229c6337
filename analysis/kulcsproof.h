#pragma once
// The vector paths of the key's proof (kulcsproof_avx2.cpp, kulcsproof_avx512.cpp): a run of
// P-subsets, in colex order, each tested against the rows 8 or 16 at a time.

#include <cstddef>
#include <cstdint>

namespace keno::kulcsproof {

// rows: padded with empty rows (which cover nothing, T being at least 1) to a multiple of 16;
// padded: their count. Goes through `count` subsets from `first` (a bit set of P bits, below 2^30)
// on in colex order, and returns the first one that no row meets in at least t numbers, or 0.
// Only where the processor has the path (textio/cpupath.h).
std::uint32_t avx2FirstUncovered(const std::uint32_t *rows, std::size_t padded, int t, std::uint32_t first,
                                 std::uint64_t count);
std::uint32_t wideFirstUncovered(const std::uint32_t *rows, std::size_t padded, int t, std::uint32_t first,
                                 std::uint64_t count);

} // namespace keno::kulcsproof
