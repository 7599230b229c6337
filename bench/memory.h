#pragma once
// Memory figures of the benchmark process. Each measured case runs in a process of its own, so the
// peak it reports belongs to that case alone.

#include <sys/resource.h>

#include <cstdio>

namespace bench {

// Every memory figure of the benchmark is in MiB (2^20 bytes).
inline constexpr double bytesPerMiB = 1024.0 * 1024.0;

// Highest resident memory of this process so far, in MiB.
inline double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

// Resident memory now, in MiB; -1 where the system does not tell.
inline double currentMemoryMiB()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = -1;
        std::fclose(statm);
        return resident < 0 ? -1.0 : static_cast<double>(resident) * 4096.0 / bytesPerMiB;
    }
    return -1.0;
}

} // namespace bench
