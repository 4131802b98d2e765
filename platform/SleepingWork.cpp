#include "platform/SleepingWork.h"

#include "platform/System.h"

#include <utility>

namespace port {
namespace {

struct SleepingWork {
    std::function<bool()> work;
    unsigned int period = 0;
    unsigned int sinceRun = 0; // milliseconds slept since the work last ran
    bool due = true;
};

SleepingWork& TheWork() {
    static SleepingWork work;
    return work;
}

} // namespace

bool ThreadsAvailable() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

void RunInsideSleeps(std::function<bool()> work, unsigned int periodMs) {
    SleepingWork& state = TheWork();
    state.work = std::move(work);
    state.period = periodMs > 0 ? periodMs : 1;
    state.sinceRun = 0;
    state.due = true;
}

void SleepBesideWork(unsigned int milliseconds) {
    SleepingWork& state = TheWork();
    // Time is counted in what the sleeps ask for, not read from the clock: a replay answers
    // every clock reading from its recording, and an extra one would use a recorded value up.
    if (!state.work) {
        CurrentSystem().Sleep(milliseconds);
        return;
    }
    unsigned int left = milliseconds;
    for (;;) {
        if (state.due && state.work()) {
            state.due = false;
            state.sinceRun = 0;
        }
        if (left == 0) {
            return;
        }
        if (state.due) {
            CurrentSystem().Sleep(left); // tried again at the next sleep
            return;
        }
        const unsigned int untilDue = state.period - state.sinceRun;
        const unsigned int step = left < untilDue ? left : untilDue;
        CurrentSystem().Sleep(step);
        left -= step;
        state.sinceRun += step;
        state.due = state.sinceRun >= state.period;
    }
}

} // namespace port
