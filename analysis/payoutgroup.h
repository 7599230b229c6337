#pragma once
// The inner loop of the Nyeremény pass (payoutkernel.h), written once over an Ops type: for a group
// of up to 16 rows and a stretch of a pass's words, each row's hit planes from the overview's adder
// tree, each paying level's mask, the masks of each level added across the rows into the level's
// bit-sliced counters, and each row's paying draws handed back as words.
//
// Included by payoutkernel.cpp (the plain word and a pair of words) and payoutkernel_avx2.cpp (four
// words, compiled for AVX2 alone): so it holds templates only, and calls no library function, and
// each file instantiates them with Ops types of its own, which gives the instances internal linkage
// there (no copy compiled for AVX2 can become the one the rest of the program calls).
//
// Ops has Word (with & | ^ ~), lanes, load(p) and store(p, w) of unaligned words, any(w), and the
// adders full(a, b, c, s, k) and half(a, b, s, k).

#include "analysis/overviewkernel.h"

#include <cstddef>
#include <cstdint>

namespace keno::payout {

// Rows whose level masks go through one adder tree.
inline constexpr std::size_t groupRows = 16;

// The count of 16 one-bit inputs as five bit planes: 11 full and 4 half adders.
template <class Ops>
inline void sum16(const typename Ops::Word *x, typename Ops::Word *o)
{
    using Word = typename Ops::Word;
    Word s[5], c[5];
    for (int i = 0; i < 5; ++i)
        Ops::full(x[3 * i], x[3 * i + 1], x[3 * i + 2], s[i], c[i]);
    Word a, ca, b, cb, cc;
    Ops::full(s[0], s[1], s[2], a, ca);
    Ops::full(s[3], s[4], x[15], b, cb);
    Ops::half(a, b, o[0], cc);
    Word d, cd, e, ce, f, cf, cg;
    Ops::full(c[0], c[1], c[2], d, cd);
    Ops::full(c[3], c[4], ca, e, ce);
    Ops::full(d, e, cb, f, cf);
    Ops::half(f, cc, o[1], cg);
    Word h, ch, ci;
    Ops::full(cd, ce, cf, h, ch);
    Ops::half(h, cg, o[2], ci);
    Ops::half(ch, ci, o[3], o[4]);
}

// Adds the five planes o into the counter planes at a, a + stride, ... (planes >= 5 of them).
template <class Ops>
inline void addInto(std::uint64_t *a, std::size_t stride, std::size_t planes, const typename Ops::Word *o)
{
    using Word = typename Ops::Word;
    Word carry, s;
    Ops::half(Ops::load(a), o[0], s, carry);
    Ops::store(a, s);
    for (std::size_t b = 1; b < 5; ++b) {
        Word k;
        Ops::full(Ops::load(a + b * stride), o[b], carry, s, k);
        Ops::store(a + b * stride, s);
        carry = k;
    }
    for (std::size_t b = 5; b < planes && Ops::any(carry); ++b) {
        Word k;
        Ops::half(Ops::load(a + b * stride), carry, s, k);
        Ops::store(a + b * stride, s);
        carry = k;
    }
}

// What a group's stretch of words works on.
struct GroupStep {
    const std::uint64_t *const *b; // [row * K + k]: the row's bitsets of the pass
    std::size_t rows;              // 1..groupRows
    std::size_t from, to;          // the words of the pass, multiples of the Ops' lanes
    const std::uint64_t *valid;    // a word of the pass: its counted draws
    const int *paying;             // the paying levels, `levels` of them
    std::size_t levels;
    const int *counted;            // the counted levels, `countedLevels` of them
    std::size_t countedLevels;
    bool allPay;                   // every level pays: every valid draw pays, pay is not written
    std::uint64_t *counts;         // [level][plane][word of the pass]
    std::size_t planes, words;     // the counters' planes, and the words of a plane
    std::uint64_t *pay;            // [row * (to - from) + word - from]: the row's paying draws
};

template <class Ops, int K>
void groupStep(const GroupStep &g)
{
    using Word = typename Ops::Word;
    const std::size_t span = g.to - g.from;
    for (std::size_t w = g.from; w < g.to; w += Ops::lanes) {
        const Word valid = Ops::load(g.valid + w);
        Word masks[11][groupRows];
        for (std::size_t r = 0; r < groupRows; ++r) {
            if (r >= g.rows) {
                for (std::size_t l = 0; l < g.countedLevels; ++l)
                    masks[l][r] = Word{};
                continue;
            }
            Word x[K];
            for (int k = 0; k < K; ++k)
                x[k] = Ops::load(g.b[r * K + static_cast<std::size_t>(k)] + w);
            Word c0, c1, c2, c3;
            kernel::addPlanes<Ops, K>(x, c0, c1, c2, c3);
            const Word h[3] = {~c3 & ~c2 & valid, ~c3 & c2 & valid, c3 & ~c2 & valid};
            const Word lo[4] = {~c1 & ~c0, ~c1 & c0, c1 & ~c0, c1 & c0};
            for (std::size_t l = 0; l < g.countedLevels; ++l) {
                const int j = g.counted[l];
                masks[l][r] = h[j >> 2] & lo[j & 3];
            }
            if (!g.allPay) {
                Word pay{};
                for (std::size_t l = 0; l < g.levels; ++l) {
                    const int j = g.paying[l];
                    pay |= h[j >> 2] & lo[j & 3];
                }
                Ops::store(g.pay + r * span + (w - g.from), pay);
            }
        }
        for (std::size_t l = 0; l < g.countedLevels; ++l) {
            // The high levels are rare: a level none of the group's rows reached adds nothing.
            Word seen = masks[l][0];
            for (std::size_t r = 1; r < groupRows; ++r)
                seen |= masks[l][r];
            if (!Ops::any(seen))
                continue;
            Word o[5];
            sum16<Ops>(masks[l], o);
            addInto<Ops>(g.counts + l * g.planes * g.words + w, g.words, g.planes, o);
        }
    }
}

// addInto for counters of 8 planes or more that grow large: the carry goes through the first
// eight without a test (a test of a word of many draws finds a carry there most of the time, and
// mispredicts where it does not), only beyond them while there is one.
template <class Ops>
inline void addIntoDeep(std::uint64_t *a, std::size_t stride, std::size_t planes, const typename Ops::Word *o)
{
    using Word = typename Ops::Word;
    Word carry, s;
    Ops::half(Ops::load(a), o[0], s, carry);
    Ops::store(a, s);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 4
#endif
    for (std::size_t b = 1; b < 5; ++b) {
        Word k;
        Ops::full(Ops::load(a + b * stride), o[b], carry, s, k);
        Ops::store(a + b * stride, s);
        carry = k;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 3
#endif
    for (std::size_t b = 5; b < 8; ++b) {
        Word k;
        Ops::half(Ops::load(a + b * stride), carry, s, k);
        Ops::store(a + b * stride, s);
        carry = k;
    }
    for (std::size_t b = 8; b < planes && Ops::any(carry); ++b) {
        Word k;
        Ops::half(Ops::load(a + b * stride), carry, s, k);
        Ops::store(a + b * stride, s);
        carry = k;
    }
}

// The Húzások tab's counts: a group's masks of its levels (see DrawCountsGroup in kernels.h) added
// across the rows by the same tree into each level's bit-sliced counters.
template <class Ops>
void drawCountsAdd(const DrawCountsGroup &g)
{
    using Word = typename Ops::Word;
    const bool whole = g.rows == groupRows;
    const DrawLevelCounters &c = g.counters;
    for (std::size_t w = 0; w < g.words; w += Ops::lanes)
        for (std::size_t l = 0; l < g.levels; ++l) {
            // No test for a level that none of the rows reached: these levels (below eight hits)
            // are reached by some of 16 rows in nearly every word of draws.
            Word m[groupRows];
            const std::uint64_t *at = g.masks + l * g.words + w;
            if (whole) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 16
#endif
                for (std::size_t r = 0; r < groupRows; ++r)
                    m[r] = Ops::load(at + r * g.rowStride);
            } else {
                for (std::size_t r = 0; r < groupRows; ++r)
                    m[r] = r < g.rows ? Ops::load(at + r * g.rowStride) : Word{};
            }
            Word o[5];
            sum16<Ops>(m, o);
            addIntoDeep<Ops>(c.counts + l * c.planes * c.planeWords + w, c.planeWords, c.planes, o);
        }
}

} // namespace keno::payout
