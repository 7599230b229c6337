#pragma once
// Which of the program's instruction-set paths runs: the plain one, the AVX2 one or the AVX-512
// one. The best the processor (and this build) has is found once, at the first question. The
// environment variable KENO_CPU can lower it, for tests and measurements, never raise it: its
// values are "plain", "avx2" and "avx512" (the names cpuPathName gives); a path the processor
// lacks, or any other value, is reported once on standard error and the best is taken. The
// kernels of the chosen path are one table (analysis/kernels.h); nothing else asks which path runs.

#include <string>

namespace keno {

enum class CpuPath { plain = 0, avx2 = 1, avx512 = 2 };

inline constexpr CpuPath allCpuPaths[] = {CpuPath::plain, CpuPath::avx2, CpuPath::avx512};

// "plain", "avx2", "avx512".
const char *cpuPathName(CpuPath path);

// The best path this build and this processor have, KENO_CPU aside.
CpuPath processorPath();

// Whether the processor can run that path.
inline bool cpuPathAvailable(CpuPath path) { return static_cast<int>(path) <= static_cast<int>(processorPath()); }

// The path to take: the processor's best, lowered by KENO_CPU. An unknown value or one above the
// processor's best is reported once on standard error, and the best is taken.
CpuPath chosenCpuPath();

// A path asked for, as far as the processor has it.
inline CpuPath usableCpuPath(CpuPath asked)
{
    return cpuPathAvailable(asked) ? asked : processorPath();
}

// The rule of KENO_CPU: the path for the value `setting` (null: not set) on a processor whose best
// is `best`; `complaint` gets the line to report, or stays empty.
CpuPath cpuPathFor(const char *setting, CpuPath best, std::string &complaint);

} // namespace keno
