#pragma once
// The overview's inner loop: how many of a row's K numbers each draw held, many draws a machine
// word. The K bitsets of the row are added by a tree of full adders (three bits of one weight in,
// a sum of that weight and a carry of the next out) into four bit planes, c0 the ones, c1 the twos
// and so on: 16 logic steps for ten inputs where adding them one by one takes 40.
//
// The plain kernel does 64 draws a step; overviewkernel_avx2.cpp does 256 where the processor has
// AVX2, and overviewkernel_avx512.cpp 512 where it has 512-bit vectors with a bit count. Those
// files are compiled for such processors only and are reached only through the kernel table
// (kernels.h).

#include "analysis/kernels.h"

#include <cstddef>
#include <cstdint>

namespace keno::kernel {

// Draws per tile: a row's counters for them stay in registers and its full hits in a small buffer.
inline constexpr std::size_t tileWords = 64;
// The kernels count the draws that held j numbers for j >= firstCountedLevel only; the rest follows
// from the index's value and pair counts.
inline constexpr int firstCountedLevel = 3;

// The adder tree for K inputs x[0..K-1], for any word type. Ops::full(a, b, c, s, k) and
// Ops::half(a, b, s, k) are the kernel's two adders.
template <class Ops, int K, class Word>
inline void addPlanes(const Word *x, Word &c0, Word &c1, Word &c2, Word &c3)
{
    Word s1, s2, s3, s4, k1, k2, k3, k4, k5, t1, m1, m2;
    if constexpr (K == 10) {
        Ops::full(x[0], x[1], x[2], s1, k1);
        Ops::full(x[3], x[4], x[5], s2, k2);
        Ops::full(x[6], x[7], x[8], s3, k3);
        Ops::full(s1, s2, s3, s4, k4);
        Ops::half(s4, x[9], c0, k5);
        Ops::full(k1, k2, k3, t1, m1);
        Ops::full(k4, k5, t1, c1, m2);
        Ops::half(m1, m2, c2, c3);
    } else if constexpr (K == 9) {
        Ops::full(x[0], x[1], x[2], s1, k1);
        Ops::full(x[3], x[4], x[5], s2, k2);
        Ops::full(x[6], x[7], x[8], s3, k3);
        Ops::full(s1, s2, s3, c0, k4);
        Ops::full(k1, k2, k3, t1, m1);
        Ops::half(t1, k4, c1, m2);
        Ops::half(m1, m2, c2, c3);
        (void)s4, (void)k5;
    } else {
        static_assert(K == 8);
        Ops::full(x[0], x[1], x[2], s1, k1);
        Ops::full(x[3], x[4], x[5], s2, k2);
        Ops::full(s1, s2, x[6], s3, k3);
        Ops::half(s3, x[7], c0, k4);
        Ops::full(k1, k2, k3, t1, m1);
        Ops::half(t1, k4, c1, m2);
        Ops::half(m1, m2, c2, c3);
        (void)s4, (void)k5;
    }
}

// The same tree for a row whose first three numbers' sum t1 t0 (at most 3) is given: x[0..K-4] are
// its other numbers. One full adder (five logic steps) fewer than addPlanes for every K: the one
// that added the three, done once for all the rows that share them.
template <class Ops, int K, class Word>
inline void addPlanesShared(const Word *x, Word t0, Word t1, Word &c0, Word &c1, Word &c2, Word &c3)
{
    Word s1, s2, s3, k1, k2, k3, k4, u, m1, m2;
    if constexpr (K == 10) {
        Ops::full(x[0], x[1], x[2], s1, k1);
        Ops::full(x[3], x[4], x[5], s2, k2);
        Ops::full(s1, s2, x[6], s3, k3);
        Ops::half(s3, t0, c0, k4);
        Ops::full(k1, k2, k3, u, m1);
        Ops::full(u, k4, t1, c1, m2);
        Ops::half(m1, m2, c2, c3);
    } else if constexpr (K == 9) {
        Ops::full(x[0], x[1], x[2], s1, k1);
        Ops::full(x[3], x[4], x[5], s2, k2);
        Ops::full(s1, s2, t0, c0, k3);
        Ops::full(k1, k2, k3, u, m1);
        Ops::half(u, t1, c1, m2);
        Ops::half(m1, m2, c2, c3);
        (void)s3, (void)k4;
    } else {
        static_assert(K == 8);
        Ops::full(x[0], x[1], x[2], s1, k1);
        Ops::full(s1, x[3], x[4], s2, k2);
        Ops::half(s2, t0, c0, k3);
        Ops::full(k1, k2, k3, u, m1);
        Ops::half(u, t1, c1, m2);
        Ops::half(m1, m2, c2, c3);
        (void)s3, (void)k4;
    }
}

} // namespace keno::kernel

namespace keno {

struct HistoryIndex;
struct OverviewLine;
struct TripleCounts;
class RowBuffer;

namespace kernel {
// A thread's counters of the Húzások tab: for each of the levels K, K - 1, ..., K - 4 and each
// counted draw, how many of the rows computed so far had that many hits in it, bit-sliced: level
// i's binary digit d of the draws of word w at counts[(i * planes + d) * planeWords + w], with
// planeWords the index's words.
struct DrawCounters {
    std::uint64_t *counts = nullptr;
    std::size_t planes = 0, planeWords = 0;
};

// Rows [first, last) of rows against the index into out[first, last), in blocks of rows and
// passes of words, with the kernels of that table; with draws, their top levels counted into it
// from the same adder trees: the levels of eight hits and more by the kernel itself, a word where
// a row reaches them, the others from the masks it hands out, summed a tile of words and a group
// of 16 rows at a time (the group's masks, under 128 KiB, are taken once a call).
// With triples (and no draws), on a path whose kernels can leave level 3 out, level 3 follows from
// them (finishLevels in overviewkernel.cpp), and rows that share their first three numbers with
// three rows or more next to them take those numbers' sum once a pass.
void computeRows(const HistoryIndex &index, const RowBuffer &rows, int gameSize, std::size_t first, std::size_t last,
                 OverviewLine *out, const Kernels &kernels, const DrawCounters *draws = nullptr,
                 const TripleCounts *triples = nullptr);
} // namespace kernel

} // namespace keno
