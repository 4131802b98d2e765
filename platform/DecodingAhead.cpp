/*
 * Counts the running decoding workers in one atomic shared by the whole process; each successful
 * claim must be matched by one release.
 */
#include "platform/DecodingAhead.h"

#include <atomic>

namespace port {
namespace {

int WorkerLimit() {
    const unsigned int processors = std::thread::hardware_concurrency();
    if (processors == 0) {
        return 1; // unknown
    }
    return static_cast<int>(processors) - 1; // none on one processor: loads decode themselves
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
