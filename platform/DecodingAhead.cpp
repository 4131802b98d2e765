#include "platform/DecodingAhead.h"

#include "platform/Threads.h"

#include <algorithm>
#include <atomic>

namespace port {
namespace {

// Past four workers the start is hardly faster (first menu frame 31.4 ms with four, 29.9 ms
// with fourteen), while each one reserves a malloc arena of its own: under an address-space
// limit those many arenas left the decoder's own allocations to fail.
constexpr int kMostWorkers = 4;

int WorkerLimit() {
    // As many as the process may run at once beside the main thread, not the machine's count.
    // None on one processor: loads decode themselves.
    return std::min(UsableProcessors() - 1, kMostWorkers);
}

std::atomic<int> workersRunning{0};

} // namespace

bool ClaimDecodingWorker() {
    static const int limit = WorkerLimit();
    int running = workersRunning.load();
    while (running < limit) {
        // A failed exchange reloads running, so the limit is tested again before the next try.
        if (workersRunning.compare_exchange_weak(running, running + 1)) {
            return true;
        }
    }
    return false;
}

void ReleaseDecodingWorker() {
    workersRunning.fetch_sub(1);
}

} // namespace port
