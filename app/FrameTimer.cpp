#include "app/FrameTimer.h"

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
    return static_cast<double>(now - mark) / static_cast<double>(frequency);
}
