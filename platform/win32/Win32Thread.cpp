/*
 * Lowers the calling thread's priority and makes it sleep until a steady-clock time, on a waitable
 * timer or, failing that, the standard sleep.
 */
#include "platform/win32/Win32Thread.h"

#include <windows.h>

#include <thread>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace port::win32 {

bool SetThreadPriorityBelowNormal() {
    return ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL) != 0;
}

void SleepUntil(std::chrono::steady_clock::time_point due) {
    // Made on a thread's first call and reused by its later ones; null where Windows refuses the
    // flag.
    thread_local const HANDLE timer = ::CreateWaitableTimerExW(
        nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    const auto left = due - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
        return;
    }
    if (timer == nullptr) {
        std::this_thread::sleep_until(due);
        return;
    }
    // A relative due time, in 100 ns units, negative.
    LARGE_INTEGER relative;
    // The sign marks it as relative, a positive value being an absolute date: 2 ms left is
    // 2,000,000 ns, so -20,000.
    relative.QuadPart = -static_cast<LONGLONG>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() / 100);
    if (::SetWaitableTimer(timer, &relative, 0, nullptr, nullptr, FALSE) == 0 ||
        ::WaitForSingleObject(timer, INFINITE) != WAIT_OBJECT_0) {
        // As due is absolute, a wait that failed partway leaves only the remainder to sleep.
        std::this_thread::sleep_until(due);
    }
}

} // namespace port::win32
