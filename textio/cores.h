#pragma once
// How many cores this process may run on: the machine's, within the process's CPU affinity (a run
// under `taskset -c 0` has one).

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace keno {

inline unsigned usableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

} // namespace keno
