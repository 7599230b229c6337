// The Nyeremény pass's inner loop for processors with 512-bit vectors: eight words (512 draws) a
// step, each full adder two three-input logic instructions where AVX2 takes five. This file alone
// is compiled for them, and its kernels are reached only through the kernel table
// (analysis/kernels.h), which holds them only where the processor has AVX-512. So, as
// payoutkernel_avx2.cpp, it holds code of internal linkage only, apart from its three kernels: the
// templates of payoutgroup.h and overviewkernel.h are instantiated with the Ops type of this file
// alone, and no library function is called here.

#include "analysis/kernelentries.h"
#include "analysis/payoutgroup.h"

// GCC 12 takes the undefined vectors inside its own AVX-512 headers for uninitialised ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

namespace keno::payout {

namespace {

struct OctoOps {
    typedef std::uint64_t Word __attribute__((vector_size(64)));
    static constexpr std::size_t lanes = 8;
    // The truth tables of a ^ b ^ c and of the majority of a, b, c, as the immediates of the
    // three-input logic instruction (bit 4a + 2b + c of the immediate is f(a, b, c)).
    static constexpr int sum3 = 0x96, majority3 = 0xE8;
    static Word load(const std::uint64_t *p)
    {
        Word w;
        __builtin_memcpy(&w, p, sizeof w);
        return w;
    }
    static void store(std::uint64_t *p, Word w) { __builtin_memcpy(p, &w, sizeof w); }
    static bool any(Word w) { return _mm512_test_epi64_mask(__m512i(w), __m512i(w)) != 0; }
    static void full(Word a, Word b, Word c, Word &s, Word &k)
    {
        s = Word(_mm512_ternarylogic_epi64(__m512i(a), __m512i(b), __m512i(c), sum3));
        k = Word(_mm512_ternarylogic_epi64(__m512i(a), __m512i(b), __m512i(c), majority3));
    }
    static void half(Word a, Word b, Word &s, Word &k)
    {
        s = a ^ b;
        k = a & b;
    }
};

} // namespace

} // namespace keno::payout

namespace keno::avx512 {

void payoutStep8(const payout::GroupStep &g) { payout::groupStep<payout::OctoOps, 8>(g); }
void payoutStep9(const payout::GroupStep &g) { payout::groupStep<payout::OctoOps, 9>(g); }
void payoutStep10(const payout::GroupStep &g) { payout::groupStep<payout::OctoOps, 10>(g); }

} // namespace keno::avx512
