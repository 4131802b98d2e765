#pragma once
// When a paced sleep ends (System::SleepPaced): plain arithmetic on the steady clock, so it is
// tested on its own.
#include <chrono>

namespace port::kit {

using PaceClock = std::chrono::steady_clock;

// A period after the sleep before was due to end, however late that one woke; a period from
// now when that moment has passed already (the thread fell a whole period behind: no burst of
// catching up) or lies more than a period ahead (no sleep before: `previous` is the clock's
// epoch).
inline PaceClock::time_point NextPacedDeadline(PaceClock::time_point previous,
                                               PaceClock::time_point now,
                                               PaceClock::duration period) {
    const PaceClock::time_point due = previous + period;
    if (due <= now || due > now + period) {
        return now + period;
    }
    return due;
}

} // namespace port::kit
