#include "app/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__unix__)
#include <sys/resource.h>
#include <unistd.h>
#endif
#if defined(_WIN32)
#include <windows.h>
#endif

namespace platform {

void startUp()
{
#if defined(__GLIBC__)
    // A key file is held in a few large blocks. glibc would otherwise keep such a block in its heap
    // once freed, so every reload would leave the memory of the list before it behind.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // The sort and the overview start a thread a core for a moment; an arena of their own for each
    // would stay behind as a few megabytes that nothing uses.
    mallopt(M_ARENA_MAX, 2);
#endif
}

std::uint64_t availableMemoryBytes()
{
    std::uint64_t available = UINT64_MAX;
#if defined(__linux__)
    if (FILE *meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        while (std::fgets(line, sizeof line, meminfo))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1)
                available = static_cast<std::uint64_t>(kib) * 1024;
        std::fclose(meminfo);
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // What the address space still has room for.
        std::uint64_t used = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            unsigned long long pages = 0;
            if (std::fscanf(statm, "%llu", &pages) == 1)
                used = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
            std::fclose(statm);
        }
        const std::uint64_t room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
        available = std::min(available, room);
    }
#elif defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status))
        available = std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
#endif
    return available;
}

} // namespace platform
