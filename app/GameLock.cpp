/*
 * Hands out one process-wide mutex, built at the first call.
 */
#include "app/GameLock.h"

std::mutex& GameLock() {
    static std::mutex lock;
    return lock;
}
