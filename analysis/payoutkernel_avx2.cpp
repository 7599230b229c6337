// The Nyeremény pass's inner loop for processors with AVX2: four words (256 draws) a step. This
// file alone is compiled for them, and its kernels are reached only through the kernel table
// (analysis/kernels.h), which holds them only where the processor has AVX2. So, as
// overviewkernel_avx2.cpp, it holds code of internal linkage only, apart from its three kernels:
// the templates of payoutgroup.h and overviewkernel.h are instantiated with the Ops type of this
// file alone, and no library function is called here.

#include "analysis/kernelentries.h"
#include "analysis/payoutgroup.h"

#include <immintrin.h>

namespace keno::payout {

namespace {

struct QuadOps {
    typedef std::uint64_t Word __attribute__((vector_size(32)));
    static constexpr std::size_t lanes = 4;
    static Word load(const std::uint64_t *p)
    {
        Word w;
        __builtin_memcpy(&w, p, sizeof w);
        return w;
    }
    static void store(std::uint64_t *p, Word w) { __builtin_memcpy(p, &w, sizeof w); }
    static bool any(Word w) { return (w[0] | w[1] | w[2] | w[3]) != 0; }
    static void full(Word a, Word b, Word c, Word &s, Word &k)
    {
        const Word t = a ^ b;
        s = t ^ c;
        k = (a & b) | (c & t);
    }
    static void half(Word a, Word b, Word &s, Word &k)
    {
        s = a ^ b;
        k = a & b;
    }
};

// The same words for the Húzások tab's counts, whose test for a word with any bit set is the
// vector's own (it runs for every level of every group of rows).
// Its full adder takes four steps where QuadOps' takes five: with t = a ^ c and u = b ^ c, the
// sum is t ^ b and the carry (t & u) ^ c (the majority: a & b where c is clear, a | b where set).
struct DrawOps : QuadOps {
    static bool any(Word w)
    {
        const __m256i v = reinterpret_cast<__m256i>(w);
        return !_mm256_testz_si256(v, v);
    }
    static void full(Word a, Word b, Word c, Word &s, Word &k)
    {
        const Word t = a ^ c, u = b ^ c;
        s = t ^ b;
        k = (t & u) ^ c;
    }
};

} // namespace

} // namespace keno::payout

namespace keno::avx2 {

void payoutStep8(const payout::GroupStep &g) { payout::groupStep<payout::QuadOps, 8>(g); }
void payoutStep9(const payout::GroupStep &g) { payout::groupStep<payout::QuadOps, 9>(g); }
void payoutStep10(const payout::GroupStep &g) { payout::groupStep<payout::QuadOps, 10>(g); }
void drawCountsAdd(const DrawCountsGroup &g) { payout::drawCountsAdd<payout::DrawOps>(g); }

} // namespace keno::avx2
