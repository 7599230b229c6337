#include "platform.h"

#if defined(__linux__)
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void startUp()
{
#if defined(__GLIBC__)
    // A key file is held in a few large blocks. glibc would otherwise keep such a block in its heap
    // once freed, so every reload would leave the memory of the list before it behind.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

// A "Key: value kB" line of /proc/self/status, where there is one.
static long statusKiB(const char *key)
{
#if defined(__linux__)
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0)
            return std::atol(line.c_str() + n);
#else
    (void)key;
#endif
    return -1;
}

long peakMemoryKiB() { return statusKiB("VmHWM:"); }
long currentMemoryKiB() { return statusKiB("VmRSS:"); }

void resetPeakMemory()
{
#if defined(__linux__)
    std::ofstream("/proc/self/clear_refs") << "5";
#endif
}

} // namespace platform
