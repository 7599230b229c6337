#pragma once
// The scan's vector paths for history records: whether the 20 fields of a record of the usual
// shape are 20 different numbers from 1 to 80, at once (recordcheck_avx2.cpp and
// recordcheck_avx512.cpp), and a run of such records taken in one call.

namespace keno {

// window: 64 bytes whose fields (a blank, a digit or a blank, a digit, at bytes 3i+1..3i+3) have
// the usual shape, as the scan's shape check found. Only where the processor has the path
// (textio/cpupath.h).
bool usualFieldsTwentyDifferentWide(const char *window);
bool usualFieldsTwentyDifferentAvx2(const char *window);

// The scan's way through a run of records of the usual shape (recordcheck_avx2.cpp), for one
// combination: its different numbers, each as its text " nn" at every field position.
struct UsualRecordRow {
    int count = 0;
    unsigned char patterns[10][64] = {};
};
using UsualRecordHit = void (*)(void *context, int drawNumber);

// Takes the items from p on while each begins with a record of the usual shape (or one with a
// five-digit draw number whose fields, one column right, are 20 different numbers from 1 to 80)
// and ends, with its line end, before end. For each: onHit with its draw number when it holds
// every number of the row; drawNumber becomes the last one's. Returns the first byte not taken.
// Only where the processor has AVX2.
const char *usualRecordsAvx2(const UsualRecordRow &row, const char *p, const char *end, int &drawNumber,
                             UsualRecordHit onHit, void *context);

} // namespace keno
