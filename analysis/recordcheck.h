#pragma once
// The scan's record kernels (kernels.h): whether the 20 fields of a record of the usual shape are
// 20 different numbers from 1 to 80, at once (recordcheck_avx2.cpp and recordcheck_avx512.cpp;
// the plain one in scan.cpp), and a run of such records taken in one call (usualRecords, on the
// vector paths).

#include "analysis/kernels.h"

#include <cstdint>

namespace keno {

// The combination as usualRecords looks for it: its different numbers, each as its text " nn" at
// every field position.
struct UsualRecordRow {
    int count = 0;
    unsigned char patterns[10][64] = {};
    // Kept by the plain path across the calls of one scan (recordcheck.cpp): how many five-digit
    // records a run takes before a helper thread proves their fields; raised after a run that
    // ended soon after its helper started, so that a history whose runs a refused line ends
    // often does not pay for a thread each time.
    mutable std::int64_t fivesBeforeHelper = std::int64_t{1} << 14;
};

// usualRecords(row, p, end, drawNumber, onHit, context) takes the items from p on while each
// begins with a record of the usual shape (or one with a five-digit draw number whose fields, one
// column right, are 20 different numbers from 1 to 80) and ends, with its line end, before end.
// For each: onHit with its draw number when it holds every number of the row; drawNumber becomes
// the last one's. Returns the first byte not taken.

// What the plain path's usualRecords has had proved on a helper thread (recordcheck.cpp) since the
// program started: how many helpers it started, and the bytes of the records it took while one
// proved them. For the tests, to know that they met that way.
struct FieldProofsAside {
    std::uint64_t helpers = 0;
    std::uint64_t bytes = 0;
};
FieldProofsAside plainFieldProofsAside();

} // namespace keno
