#pragma once
// Memory figures of the benchmark process. Each measured case runs in a process of its own, so the
// peak it reports belongs to that case alone.

#include <sys/resource.h>

#include <cstdio>

namespace bench {

// Highest resident memory of this process so far, in MB.
inline double peakMemoryMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

// Resident memory now, in MB; -1 where the system does not tell.
inline double currentMemoryMB()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = -1;
        std::fclose(statm);
        return resident < 0 ? -1.0 : static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
    }
    return -1.0;
}

} // namespace bench
