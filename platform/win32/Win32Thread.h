#pragma once
// The render thread's priority and its paced sleep, as Windows gives them.
#include <chrono>

namespace port::win32 {

// THREAD_PRIORITY_BELOW_NORMAL: the handheld's own "below normal", one step under the main
// thread. False if Windows refused.
bool SetThreadPriorityBelowNormal();

// Sleeps until `due` on a high-resolution waitable timer where Windows has one (10 1803 and
// later), else on a plain sleep at the millisecond timer resolution SDL asks for.
void SleepUntil(std::chrono::steady_clock::time_point due);

} // namespace port::win32
