#pragma once
// The browser page runs one thread. There, the work of the game's second thread (a frame every
// 35 ms) is done by the main thread inside its own sleeps, so the order of ticks and frames
// stays the one two threads give.
#include <functional>

namespace port {

// False on a build without threads (the browser page).
bool ThreadsAvailable();

// From now on `work` runs inside port::Sleep each time `periodMs` of sleep have passed since it
// last ran (at once at the first sleep). It returns false when it cannot run at that moment (the
// sleeper holds what it needs): it is then tried again at the next sleep. Empty work stops it.
void RunInsideSleeps(std::function<bool()> work, unsigned int periodMs);

// Sleeps for `milliseconds` of the installed back end, doing the work above when it falls due.
void SleepBesideWork(unsigned int milliseconds);

} // namespace port
