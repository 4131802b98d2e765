/*
 * Counts the processors open to this process and starts threads, through a replaceable starter
 * when one is set.
 */
#include "platform/Threads.h"

#include <atomic>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace port {
namespace {

std::atomic<ThreadStarter> starter{nullptr};

} // namespace

int UsableProcessors() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // If the mask cannot be read, the count falls back to hardware_concurrency, whose 0 for
    // unknown becomes 1.
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) {
            return count;
        }
    }
#endif
    const unsigned int processors = std::thread::hardware_concurrency();
    return processors > 0 ? static_cast<int>(processors) : 1;
}

std::thread StartThread(std::function<void()> body) {
    // Loaded once, so a concurrent reset to nullptr cannot slip in between test and call.
    if (const ThreadStarter start = starter.load()) {
        return start(std::move(body));
    }
    return std::thread(std::move(body));
}

void SetThreadStarter(ThreadStarter replacement) {
    starter.store(replacement);
}

} // namespace port
