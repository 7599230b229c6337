#pragma once
// Whether the 20 fields of a record of the usual shape are 20 different numbers from 1 to 80, at
// once, where the processor can (see recordcheck_avx2.cpp and recordcheck_avx512.cpp).

namespace keno {

// window: 64 bytes whose fields (a blank, a digit or a blank, a digit, at bytes 3i+1..3i+3) have
// the usual shape, as the scan's shape check found. Only where the processor has the path
// (textio/cpupath.h).
bool usualFieldsTwentyDifferentWide(const char *window);
bool usualFieldsTwentyDifferentAvx2(const char *window);

} // namespace keno
