/*
 * Checks the frame timer against a simulated counter that the tests set by hand or advance by
 * sleeping, so elapsed times can be compared with exact figures. The fixture installs a new
 * headless system before each test, and each timer is built after that, because it takes its
 * frequency from the installed system. A typical test places the counter, calls Mark, moves the
 * counter and reads Elapsed, which gives the ticks since the mark divided by the frequency.
 */
#include "game/FrameTimer.h"
#include "platform/headless/HeadlessSystem.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class FrameTimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto headless = std::make_unique<port::HeadlessSystem>();
        // The raw pointer is taken before the move: InstallSystem receives the ownership, and the
        // local unique_ptr is empty afterwards.
        system = headless.get();
        port::InstallSystem(std::move(headless));
    }
    port::HeadlessSystem* system = nullptr;
};

TEST_F(FrameTimerTest, ElapsedIsExactOnTheSimulatedCounter) {
    CFrameTimer timer;
    EXPECT_EQ(timer.frequency, 1'000'000);
    EXPECT_EQ(timer.mark, 0);
    system->SetCounter(5'000'000);
    timer.Mark();
    EXPECT_EQ(timer.mark, 5'000'000);
    system->SetCounter(5'016'000);
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.016);
    system->SetCounter(5'020'000);
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.020); // grows without a Mark
    timer.Mark();
    EXPECT_EQ(timer.Elapsed(), 0.0);
}

TEST_F(FrameTimerTest, MeasuresFromZeroUntilTheFirstMark) {
    system->SetCounter(2'500'000);
    CFrameTimer timer;
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 2.5);
}

TEST_F(FrameTimerTest, ReadingsAcrossTheCounterLimitsGiveTheTicksBetweenThem) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // In the first case 9'999 ticks reach kMax, one more wraps to kMin and 6'000 follow: 16'000
    // ticks, or 0.016 s. A plain signed subtraction would overflow there.
    const struct {
        std::int64_t mark;
        std::int64_t now;
        double seconds;
    } cases[] = {
        {kMax - 9'999, kMin + 6'000, 0.016}, // the counter wrapped between the readings
        {kMin, kMin + 20'000, 0.020},
        {kMax - 20'000, kMax, 0.020},
        {kMin + 1'000, kMin, -0.001}, // a reading from before the mark
        {0, kMin, static_cast<double>(kMin) / 1e6},
    };
    for (const auto& c : cases) {
        CFrameTimer timer;
        system->SetCounter(c.mark);
        timer.Mark();
        system->SetCounter(c.now);
        EXPECT_DOUBLE_EQ(timer.Elapsed(), c.seconds) << c.mark << " to " << c.now;
    }
}

TEST_F(FrameTimerTest, MainThreadSleepAdvancesTheSimulatedClock) {
    CFrameTimer timer;
    timer.Mark();
    port::Sleep(10);
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.010);
}

// A broken counter that reports no frequency: time stands still rather than becoming infinite.
TEST(FrameTimerZeroFrequencyTest, ElapsedIsZero) {
    class ZeroFrequency : public port::HeadlessSystem {
      public:
        std::int64_t QueryPerformanceFrequency() override { return 0; }
    };
    auto headless = std::make_unique<ZeroFrequency>();
    ZeroFrequency* system = headless.get();
    port::InstallSystem(std::move(headless));
    system->SetCounter(5'000'000);
    CFrameTimer timer;
    EXPECT_EQ(timer.frequency, 0);
    EXPECT_EQ(timer.Elapsed(), 0.0);
    timer.Mark();
    system->SetCounter(7'000'000);
    EXPECT_EQ(timer.Elapsed(), 0.0);
}

} // namespace
