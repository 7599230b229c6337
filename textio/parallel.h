#pragma once
// The program's one way of sharing work out over the cores.

#include "textio/cores.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

namespace keno {

// Runs task(i) once for every i in [0, count), on up to maxThreads threads (0: as many as this
// process may use), the calling thread among them; each thread takes the next i until none is
// left. A thread that cannot be started is done without: the others, at least the calling one,
// take its share, so the result is the same on fewer threads. Returns when every task has ended.
template <class Task>
void forEachIndex(std::size_t count, unsigned maxThreads, const Task &task)
{
    if (count == 0)
        return;
    if (maxThreads == 0)
        maxThreads = usableCores();
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(maxThreads, count));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;)
            task(i);
    };
    std::vector<std::jthread> workers;
    try {
        workers.reserve(threads - 1);
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back(work);
    } catch (const std::system_error &) {
        // fewer threads, same result
    } catch (const std::bad_alloc &) {
    }
    work();
}

// Starts helper(stop) on a second thread, held by thread, whose end (or request_stop and join)
// requests the stop and waits for the helper, so it should look at stop often. False, with nothing
// started, where no thread can be started: the caller then does without.
template <class Helper>
bool startHelper(std::jthread &thread, const Helper &helper) noexcept
{
    try {
        thread = std::jthread([&helper](std::stop_token stop) { helper(stop); });
        return true;
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    return false;
}

// Runs work() on the calling thread while helper(stop) runs on a second one, for work that a helper
// can only make faster (filling in what work would otherwise wait for). Once work has ended, or
// thrown, stop is requested and the helper is waited for. A helper that cannot be started is done
// without. Returns what work returns.
template <class Work, class Helper>
decltype(auto) alongside(const Work &work, const Helper &helper)
{
    std::jthread thread;
    startHelper(thread, helper);
    return work();
}

} // namespace keno
