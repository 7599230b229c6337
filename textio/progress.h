#pragma once
// Progress of work on other threads, and the user's wish to stop it.

#include <atomic>
#include <cstddef>

namespace keno {

struct Progress {
    std::atomic<std::size_t> done{0};
    std::atomic<bool> cancel{false};

    bool cancelled() const { return cancel.load(std::memory_order_relaxed); }
};

} // namespace keno
