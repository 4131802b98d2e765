// The device-less output lets the clock's time pass unheard; whatever the readings (a recording
// can hold any 64-bit value), it passes at most a minute at once and never overflows.
#include "platform/AudioOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

port::AudioClockReading gReading{0, 1};

bool TestClock(port::AudioClockReading* reading) {
    *reading = gReading;
    return true;
}

TEST(DevicelessAudioClockTest, PassesTheTimeBetweenReadingsUpToAMinute) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::int64_t first;
        std::int64_t second;
        std::int64_t frequency;
        std::int64_t frames; // passed unheard at 1000 frames a second
    } cases[] = {
        {0, 2'500, 1'000, 2'500},
        {kMin, kMin + 3, 1, 3'000},
        {kMax - 7, kMax, 2, 3'500},
        {kMin, kMax, 1, 60'000},
        {kMin, kMax, 1'000'000'000'000, 60'000},
        {-5, kMax, 1'000'000'000, 60'000},
    };
    for (const auto& c : cases) {
        port::DevicelessAudioOutput output(&TestClock);
        gReading = {c.first, c.frequency};
        std::int64_t passed = 0;
        ASSERT_TRUE(output.Open(1000, [&](std::int16_t* out, int frames) {
            EXPECT_EQ(out, nullptr);
            passed += frames;
        }));
        gReading = {c.second, c.frequency};
        output.Lock();
        output.Unlock();
        EXPECT_EQ(passed, c.frames) << c.first << " to " << c.second << " at " << c.frequency;
        output.Close();
    }
}

} // namespace
