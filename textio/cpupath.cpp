#include "cpupath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace keno {

namespace {

CpuPath detect()
{
#if defined(KENO_SIMD_PATHS)
    __builtin_cpu_init();
    // The AVX-512 files use F, BW, VBMI (byte permutes) and VPOPCNTDQ (the bit count); the AVX2
    // ones BMI and BMI2 beside AVX2. The checks include the system's saving of the wide registers.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")
        && __builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
        && __builtin_cpu_supports("bmi2"))
        return CpuPath::avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2")
        && __builtin_cpu_supports("popcnt"))
        return CpuPath::avx2;
#endif
    return CpuPath::plain;
}

} // namespace

const char *cpuPathName(CpuPath path)
{
    switch (path) {
    case CpuPath::avx512: return "avx512";
    case CpuPath::avx2: return "avx2";
    default: return "plain";
    }
}

CpuPath processorPath()
{
    static const CpuPath best = detect();
    return best;
}

CpuPath cpuPathFor(const char *setting, CpuPath best, std::string &complaint)
{
    complaint.clear();
    if (!setting || !*setting)
        return best;
    for (CpuPath path : allCpuPaths) {
        if (std::strcmp(setting, cpuPathName(path)) != 0)
            continue;
        if (static_cast<int>(path) > static_cast<int>(best)) {
            complaint = std::string("KENO_CPU=") + setting + ": this processor has no " + setting + " path; using "
                      + cpuPathName(best);
            return best;
        }
        return path;
    }
    complaint = std::string("KENO_CPU=") + setting + ": not one of plain, avx2, avx512; using " + cpuPathName(best);
    return best;
}

CpuPath chosenCpuPath()
{
    static const CpuPath chosen = [] {
        std::string complaint;
        const CpuPath path = cpuPathFor(std::getenv("KENO_CPU"), processorPath(), complaint);
        if (!complaint.empty())
            std::fprintf(stderr, "%s\n", complaint.c_str());
        return path;
    }();
    return chosen;
}

} // namespace keno
