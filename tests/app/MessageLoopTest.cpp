// The main loop (poll, tick, sleep 10 ms), the render thread, and the one lock they share.
#include "app/GameLock.h"
#include "app/RenderThread.h"
#include "app/WindowProc.h"
#include "game/Game.h"
#include "gfx/GX.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using port::MakePointParam;

// Whether another thread holds the game lock right now (asked from a thread of its own, since
// trying a mutex one already owns is undefined).
bool LockHeldElsewhere() {
    bool held = false;
    std::thread probe([&held] {
        if (GameLock().try_lock()) {
            GameLock().unlock();
        } else {
            held = true;
        }
    });
    probe.join();
    return held;
}

struct ProcLog {
    std::vector<unsigned int> messages;
    std::vector<bool> lockHeld;
};
ProcLog* procLog = nullptr;

// Records every message and whether the loop held the lock for it, then does what the game's
// own procedure does.
port::LRESULT CheckingProc(port::HWND window, unsigned int message, port::WPARAM wParam,
                           port::LPARAM lParam) {
    if (procLog != nullptr) {
        procLog->messages.push_back(message);
        procLog->lockHeld.push_back(LockHeldElsewhere());
    }
    return WindowProc(window, message, wParam, lParam);
}

class MessageLoopTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        procLog = &log;
        window = system->CreateWindow("Tattoo", 240, 320, CheckingProc);
        game->hwnd = window;
        game->frameTimer.Mark();
    }

    void TearDown() override {
        procLog = nullptr;
        GameFixture::TearDown();
    }

    port::HWND window = nullptr;
    ProcLog log;
};

TEST_F(MessageLoopTest, QuitInTheQueueEndsTheLoopAtOnce) {
    system->PostMessage(port::WM_MOUSEMOVE, 0, MakePointParam(5, 6));
    system->PostQuitMessage(0);
    system->PostMessage(port::WM_MOUSEMOVE, 0, MakePointParam(7, 8));
    game->RunMessageLoop();
    EXPECT_EQ(game->penX, 5);
    EXPECT_EQ(game->penY, 6);
    EXPECT_EQ(game->focusCounter, 0) << "no tick ran";
    EXPECT_EQ(game->exitFade, 0.0);
    EXPECT_TRUE(game->running);
    EXPECT_EQ(system->PendingMessages(), 1u) << "the message behind the quit stays queued";
    ASSERT_EQ(log.messages, std::vector<unsigned int>{port::WM_MOUSEMOVE});
    EXPECT_TRUE(log.lockHeld[0]);
}

TEST_F(MessageLoopTest, IdleLoopTicksAndSleepsTenMilliseconds) {
    std::int64_t start = 0;
    port::QueryPerformanceCounter(&start);
    // One simulated second of idling: 100 rounds of a tick and a 10 ms sleep.
    system->ScheduleMessage(start + port::HeadlessSystem::kFrequency, port::WM_QUIT);
    game->RunMessageLoop();
    std::int64_t end = 0;
    port::QueryPerformanceCounter(&end);
    EXPECT_EQ(end - start, port::HeadlessSystem::kFrequency);
    // Raised on ticks 21, 42, 63 and 84; 16 ticks since.
    EXPECT_EQ(system->ForegroundCalls(), 4);
    EXPECT_EQ(game->focusCounter, 16);
    // The first tick measures no time since the mark; the other 99 measure 10 ms each.
    EXPECT_NEAR(game->effectTime, 99 * 6.0 * 0.01, 1e-9);
}

TEST_F(MessageLoopTest, MessagesAndTicksRunUnderTheLockAndPaintsFromATickDoNotDeadlock) {
    std::int64_t start = 0;
    port::QueryPerformanceCounter(&start);
    system->ScheduleMessage(start + 50'000, port::WM_LBUTTONDOWN, 0, MakePointParam(20, 200));
    system->ScheduleMessage(start + 60'000, port::WM_LBUTTONUP, 0, MakePointParam(20, 200));
    system->ScheduleMessage(start + 400'000, port::WM_QUIT);
    // Every 21st tick raises the window and updates it; a window needing a paint then paints
    // from inside that tick.
    window->needsPaint = true;
    game->RunMessageLoop();
    // No paint was queued: the one seen came from the tick's own UpdateWindow.
    const std::vector<unsigned int> expected{port::WM_LBUTTONDOWN, port::WM_LBUTTONUP,
                                             port::WM_PAINT};
    ASSERT_EQ(log.messages, expected);
    for (std::size_t i = 0; i < log.messages.size(); ++i) {
        EXPECT_TRUE(log.lockHeld[i]) << "message " << log.messages[i];
    }
}

TEST_F(MessageLoopTest, ClosingFadeEndsTheLoopWithoutAQuitMessage) {
    game->exiting = 1;
    game->RunMessageLoop();
    EXPECT_FALSE(game->running);
    EXPECT_GE(game->exitFade, 2.0);
    EXPECT_EQ(system->QuitPosts(), 0);
    EXPECT_EQ(window->height, 0) << "the fade shrank the window to nothing";
}

class RenderThreadTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        gGameMain = game.get();
        port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN);
        system->SetFrameViewer([this](const port::Frame& frame) { Count(frame); });
        mainThread = std::this_thread::get_id();
    }

    void TearDown() override {
        port::GXCloseDisplay();
        gGameMain = nullptr;
        renderThreadRunning.store(true);
        GameFixture::TearDown();
    }

    void Count(const port::Frame&) {
        // Called inside RenderFrame, on the thread that drew it.
        ++frames;
        if (std::this_thread::get_id() == mainThread) {
            ++mainThreadFrames;
        }
        if (!LockHeldElsewhere()) {
            ++unlockedFrames;
        }
    }

    std::thread::id mainThread;
    std::atomic<int> frames{0};
    std::atomic<int> mainThreadFrames{0};
    std::atomic<int> unlockedFrames{0};
};

TEST_F(RenderThreadTest, TestsTheFlagBeforeTheFirstFrame) {
    renderThreadRunning.store(false);
    std::thread renderer(RenderThreadMain, nullptr);
    renderer.join();
    EXPECT_EQ(frames.load(), 0);
    EXPECT_EQ(system->LoweredThreads(), 1) << "the thread lowers its priority first";
}

TEST_F(RenderThreadTest, DrawsUnderTheLockUntilTheFlagIsCleared) {
    renderThreadRunning.store(true);
    std::thread renderer(RenderThreadMain, nullptr);
    // A liveness bound only, far above the 35 ms pace.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (frames.load() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    renderThreadRunning.store(false);
    renderer.join();
    const int drawn = frames.load();
    EXPECT_GE(drawn, 3);
    EXPECT_EQ(mainThreadFrames.load(), 0);
    EXPECT_EQ(unlockedFrames.load(), 0);
    EXPECT_EQ(system->LoweredThreads(), 1);
}

} // namespace
