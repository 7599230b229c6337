#include "kernels.h"

#include "analysis/kernelentries.h"
#include "textio/itemends.h"

namespace keno {

namespace {

// The table of a path: the plain kernels, and over them those the path has of its own.
Kernels tableOf(CpuPath path)
{
    Kernels k;
    k.path = path;
    k.overviewRange[0] = plain::overviewRange8;
    k.overviewRange[1] = plain::overviewRange9;
    k.overviewRange[2] = plain::overviewRange10;
    k.overviewMasks[0] = plain::overviewMasks8;
    k.overviewMasks[1] = plain::overviewMasks9;
    k.overviewMasks[2] = plain::overviewMasks10;
    k.drawCountsAdd = plain::drawCountsAdd;
    k.countBoth = plain::countBoth;
    k.fieldsTwentyDifferent = plain::fieldsTwentyDifferent;
#if defined(KENO_HAVE_SSE2)
    k.usualRecords = plain::usualRecords;
#else
    k.usualRecords = nullptr;
#endif
    k.payoutStep[0] = plain::payoutStep8;
    k.payoutStep[1] = plain::payoutStep9;
    k.payoutStep[2] = plain::payoutStep10;
    k.kulcsFirstUncovered = plain::kulcsFirstUncovered;
#if defined(KENO_SIMD_PATHS)
    if (path == CpuPath::avx2 || path == CpuPath::avx512) {
        k.overviewRange[0] = avx2::overviewRange8;
        k.overviewRange[1] = avx2::overviewRange9;
        k.overviewRange[2] = avx2::overviewRange10;
        k.overviewNoThree[0] = avx2::overviewNoThree8;
        k.overviewNoThree[1] = avx2::overviewNoThree9;
        k.overviewNoThree[2] = avx2::overviewNoThree10;
        k.overviewShared[0] = avx2::overviewShared8;
        k.overviewShared[1] = avx2::overviewShared9;
        k.overviewShared[2] = avx2::overviewShared10;
        k.overviewMasks[0] = avx2::overviewMasks8;
        k.overviewMasks[1] = avx2::overviewMasks9;
        k.overviewMasks[2] = avx2::overviewMasks10;
        k.drawCountsAdd = avx2::drawCountsAdd;
        k.countBoth = avx2::countBoth;
        k.fieldsTwentyDifferent = avx2::fieldsTwentyDifferent;
        k.usualRecords = avx2::usualRecords;
        k.payoutStep[0] = avx2::payoutStep8;
        k.payoutStep[1] = avx2::payoutStep9;
        k.payoutStep[2] = avx2::payoutStep10;
        k.kulcsFirstUncovered = avx2::kulcsFirstUncovered;
    }
    if (path == CpuPath::avx512) {
        k.overviewRange[0] = avx512::overviewRange8;
        k.overviewRange[1] = avx512::overviewRange9;
        k.overviewRange[2] = avx512::overviewRange10;
        // Its own kernel counts every level of the whole row in fewer steps than the AVX2 ones.
        k.overviewNoThree[0] = k.overviewNoThree[1] = k.overviewNoThree[2] = nullptr;
        k.overviewShared[0] = k.overviewShared[1] = k.overviewShared[2] = nullptr;
        k.overviewMasks[0] = avx512::overviewMasks8;
        k.overviewMasks[1] = avx512::overviewMasks9;
        k.overviewMasks[2] = avx512::overviewMasks10;
        k.countBoth = avx512::countBoth;
        k.fieldsTwentyDifferent = avx512::fieldsTwentyDifferent;
        k.kulcsFirstUncovered = avx512::kulcsFirstUncovered;
        k.usualRecords = avx512::usualRecords;
        k.payoutStep[0] = avx512::payoutStep8;
        k.payoutStep[1] = avx512::payoutStep9;
        k.payoutStep[2] = avx512::payoutStep10;
    }
#endif
    return k;
}

} // namespace

const Kernels &kernelsFor(CpuPath path)
{
    static const Kernels tables[] = {tableOf(CpuPath::plain), tableOf(CpuPath::avx2), tableOf(CpuPath::avx512)};
    return tables[static_cast<int>(usableCpuPath(path))];
}

} // namespace keno
