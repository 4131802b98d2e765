/*
 * Passes each message to one process-wide observer held in an atomic pointer, or drops it when
 * that is null.
 */
#include "platform/LogMessage.h"

#include <atomic>

namespace {
std::atomic<port::LogObserver> gObserver{nullptr};
}

void LogMessage(std::string message) {
    if (port::LogObserver observer = gObserver.load()) {
        observer(message);
    }
}

namespace port {
void SetLogObserver(LogObserver observer) { gObserver.store(observer); }
} // namespace port
