#include "game/FrameTimer.h"

#include "platform/System.h"

CFrameTimer::CFrameTimer() {
    mark = 0;
    frequency = 0;
    port::QueryPerformanceFrequency(&frequency);
}

void CFrameTimer::Mark() { port::QueryPerformanceCounter(&mark); }

double CFrameTimer::Elapsed() const {
    std::int64_t now = 0;
    port::QueryPerformanceCounter(&now);
    // Every back end has a counter; a zero frequency would only come from a broken one, and
    // then no time passes rather than a division by zero.
    if (frequency == 0) {
        return 0.0;
    }
    // A counter that wraps past its 64-bit limit (or a crafted recording) still gives the ticks
    // between the two readings, without a signed overflow.
    const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(now) -
                                                 static_cast<std::uint64_t>(mark));
    return static_cast<double>(ticks) / static_cast<double>(frequency);
}
