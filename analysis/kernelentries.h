#pragma once
// The kernels of each path by name, for the table that kernels.cpp fills (kernels.h says what
// each one does and how they are named). Only kernels.cpp and the kernels' own files include this.

#include "analysis/kernels.h"

namespace keno {

namespace plain {
void overviewMasks8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high);
void overviewMasks9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high);
void overviewMasks10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                     std::uint64_t *masks, const DrawLevelCounters &high);
void drawCountsAdd(const DrawCountsGroup &g);
void overviewRange8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewRange9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewRange10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
std::uint64_t countBoth(const std::uint64_t *a, const std::uint64_t *b, std::size_t words);
bool fieldsTwentyDifferent(const char *window);
// Where the processor has SSE2 (every x86-64 one; KENO_HAVE_SSE2, textio/itemends.h).
const char *usualRecords(const UsualRecordRow &row, const char *p, const char *end, int &drawNumber, UsualRecordHit onHit,
                         void *context);
void payoutStep8(const payout::GroupStep &g);
void payoutStep9(const payout::GroupStep &g);
void payoutStep10(const payout::GroupStep &g);
std::uint32_t kulcsFirstUncovered(const std::uint32_t *rows, std::size_t padded, int t, std::uint32_t first, std::uint64_t count);
} // namespace plain

namespace avx2 {
void overviewMasks8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high);
void overviewMasks9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high);
void overviewMasks10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                     std::uint64_t *masks, const DrawLevelCounters &high);
void drawCountsAdd(const DrawCountsGroup &g);
void overviewRange8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewRange9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewRange10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewNoThree8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewNoThree9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewNoThree10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewShared8(const std::uint64_t *const *b, const std::uint64_t *shared, std::size_t words, std::uint64_t *count,
                     FullHitsFn onFull, void *context);
void overviewShared9(const std::uint64_t *const *b, const std::uint64_t *shared, std::size_t words, std::uint64_t *count,
                     FullHitsFn onFull, void *context);
void overviewShared10(const std::uint64_t *const *b, const std::uint64_t *shared, std::size_t words, std::uint64_t *count,
                      FullHitsFn onFull, void *context);
std::uint64_t countBoth(const std::uint64_t *a, const std::uint64_t *b, std::size_t words);
bool fieldsTwentyDifferent(const char *window);
const char *usualRecords(const UsualRecordRow &row, const char *p, const char *end, int &drawNumber, UsualRecordHit onHit,
                         void *context);
void payoutStep8(const payout::GroupStep &g);
void payoutStep9(const payout::GroupStep &g);
void payoutStep10(const payout::GroupStep &g);
std::uint32_t kulcsFirstUncovered(const std::uint32_t *rows, std::size_t padded, int t, std::uint32_t first, std::uint64_t count);
} // namespace avx2

namespace avx512 {
void overviewMasks8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high);
void overviewMasks9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                    std::uint64_t *masks, const DrawLevelCounters &high);
void overviewMasks10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context,
                     std::uint64_t *masks, const DrawLevelCounters &high);
void overviewRange8(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewRange9(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
void overviewRange10(const std::uint64_t *const *b, std::size_t words, std::uint64_t *count, FullHitsFn onFull, void *context);
std::uint64_t countBoth(const std::uint64_t *a, const std::uint64_t *b, std::size_t words);
bool fieldsTwentyDifferent(const char *window);
std::uint32_t kulcsFirstUncovered(const std::uint32_t *rows, std::size_t padded, int t, std::uint32_t first, std::uint64_t count);
const char *usualRecords(const UsualRecordRow &row, const char *p, const char *end, int &drawNumber, UsualRecordHit onHit,
                         void *context);
void payoutStep8(const payout::GroupStep &g);
void payoutStep9(const payout::GroupStep &g);
void payoutStep10(const payout::GroupStep &g);
} // namespace avx512

} // namespace keno
