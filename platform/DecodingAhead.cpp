#include "platform/DecodingAhead.h"

#include "platform/Threads.h"

#include <atomic>

namespace port {
namespace {

int WorkerLimit() {
    // Each worker is a thread and a malloc arena of its own: as many as the process may run
    // at once, not the machine's count. None on one processor: loads decode themselves.
    return UsableProcessors() - 1;
}

std::atomic<int> workersRunning{0};

} // namespace

bool ClaimDecodingWorker() {
    static const int limit = WorkerLimit();
    int running = workersRunning.load();
    while (running < limit) {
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
