// The Nyeremény pass's inner loop for processors with AVX2: four words (256 draws) a step. This
// file alone is compiled for them, and its functions run only after the check at run time
// (textio/cpupath.h). So, as overviewkernel_avx2.cpp, it holds code of internal linkage only,
// apart from its three entry points: the templates of payoutgroup.h and overviewkernel.h are
// instantiated with the Ops type of this file alone, and no library function is called here.

#include "analysis/payoutgroup.h"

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

} // namespace

void avx2GroupStep8(const GroupStep &g) { groupStep<QuadOps, 8>(g); }
void avx2GroupStep9(const GroupStep &g) { groupStep<QuadOps, 9>(g); }
void avx2GroupStep10(const GroupStep &g) { groupStep<QuadOps, 10>(g); }

} // namespace keno::payout
