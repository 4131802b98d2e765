#pragma once
#include <cstdint>

// The stopwatch behind the logic tick's time step, over the platform's performance counter.
class CFrameTimer {
  public:
    CFrameTimer();
    void Mark();
    // Seconds since the last Mark; does not change the mark.
    double Elapsed() const;

    std::int64_t mark = 0;
    std::int64_t frequency = 0;
};
