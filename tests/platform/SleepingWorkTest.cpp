/*
 * Checks work that runs inside port::Sleep instead of on a thread of its own. Start registers the
 * work with a period, and the sleeps that follow are split so that it runs when its time has come
 * on the simulated clock. The work returns whether it could run; a refusal is tried again at a
 * later sleep.
 */
#include "platform/SleepingWork.h"
#include "platform/headless/HeadlessSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The simulated clock in milliseconds at every run of the work.
class SleepingWorkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto headless = std::make_unique<port::HeadlessSystem>();
        system = headless.get();
        port::InstallSystem(std::move(headless));
    }
    // The registered work refers to this fixture, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { port::RunInsideSleeps({}, 0); }

    void Start(unsigned int period) {
        port::RunInsideSleeps(
            [this] {
                if (busy) {
                    return false;
                }
                // The counter runs at 1,000,000 a second, so dividing by 1000 gives milliseconds.
                runs.push_back(system->QueryPerformanceCounter() / 1000);
                return true;
            },
            period);
    }

    port::HeadlessSystem* system = nullptr;
    std::vector<std::int64_t> runs;
    bool busy = false;
};

TEST_F(SleepingWorkTest, RunsAtItsPeriodOfSleepWhateverTheSleepsAre) {
    struct Case {
        std::vector<unsigned int> sleeps;
        std::vector<std::int64_t> runs;
    };
    // The work runs as the first sleep begins and then every 35 ms. Eight sleeps of 10 ms reach
    // 80, hence runs at 0, 35 and 70; two of 35 end at 70 exactly, and that run still counts.
    // Sleeps of zero do not run it again.
    const Case cases[] = {
        // The main loop's 10 ms sleeps are split where the render thread would wake.
        {{10, 10, 10, 10, 10, 10, 10, 10}, {0, 35, 70}},
        {{100, 10}, {0, 35, 70, 105}},
        {{35, 35}, {0, 35, 70}},
        {{0, 0, 3}, {0}},
    };
    for (const Case& c : cases) {
        system->SetCounter(0);
        runs.clear();
        Start(35);
        for (unsigned int sleep : c.sleeps) {
            port::Sleep(sleep);
        }
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(SleepingWorkTest, WaitsForTheNextSleepWhileItCannotRun) {
    Start(35);
    busy = true;
    port::Sleep(25); // the closing fade sleeps holding the lock
    port::Sleep(25);
    busy = false;
    port::Sleep(10);
    port::Sleep(10);
    port::Sleep(10);
    port::Sleep(10);
    // Start itself runs nothing, so the refusals begin with the first sleep. The work runs at 50,
    // when the third sleep begins, and the next run is due one period after that, at 85, not at
    // 70.
    EXPECT_EQ(runs, (std::vector<std::int64_t>{50, 85}));
}

TEST_F(SleepingWorkTest, StopsWithEmptyWork) {
    Start(35);
    port::Sleep(40);
    port::RunInsideSleeps({}, 0);
    port::Sleep(100);
    EXPECT_EQ(runs, (std::vector<std::int64_t>{0, 35}));
    // Sleeping without work still passes the full time: 40 + 100 ms are 140,000 ticks.
    EXPECT_EQ(system->QueryPerformanceCounter(), 140'000);
}

TEST_F(SleepingWorkTest, ThreadsAreAvailableOnTheDesktop) {
    EXPECT_TRUE(port::ThreadsAvailable());
}

} // namespace
