/*
 * Checks how CFrameTimer turns counter ticks into seconds, on a headless system whose counter the
 * tests move by hand or by sleeping. Elapsed is the ticks since the last Mark divided by the
 * frequency, or zero when the frequency is zero. A new timer already holds the frequency, so each
 * test installs its system before making the timer.
 */
#include "app/FrameTimer.h"
#include "platform/headless/HeadlessSystem.h"

#include <gtest/gtest.h>

namespace {

class FrameTimerTest : public ::testing::Test {
  protected:
    // The raw pointer has to be taken before the move hands the system over; it then reaches the
    // installed system's counter.
    void SetUp() override {
        auto headless = std::make_unique<port::HeadlessSystem>();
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
    // 5,016,000 - 5,000,000 = 16,000 ticks, at 1,000,000 a second 0.016 s.
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.016);
    system->SetCounter(5'020'000);
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.020); // grows without a Mark
    timer.Mark();
    EXPECT_EQ(timer.Elapsed(), 0.0);
}

TEST_F(FrameTimerTest, MeasuresFromZeroUntilTheFirstMark) {
    // With no Mark yet, mark is still 0, so the whole counter counts: 2,500,000 ticks are 2.5 s.
    system->SetCounter(2'500'000);
    CFrameTimer timer;
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 2.5);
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
    // A plain TEST gets no fixture, so it installs its own system.
    auto headless = std::make_unique<ZeroFrequency>();
    ZeroFrequency* system = headless.get();
    port::InstallSystem(std::move(headless));
    system->SetCounter(5'000'000);
    CFrameTimer timer;
    EXPECT_EQ(timer.frequency, 0);
    EXPECT_EQ(timer.Elapsed(), 0.0);
    // Also after a Mark, with 2,000,000 ticks gone by, there must be no division by the zero
    // frequency.
    timer.Mark();
    system->SetCounter(7'000'000);
    EXPECT_EQ(timer.Elapsed(), 0.0);
}

} // namespace
