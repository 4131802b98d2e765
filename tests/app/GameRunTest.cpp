// The whole program on the headless back end: the entry builds the game and its window, runs the
// loop beside the render thread through a scripted session, and tears everything down when a
// quit message arrives. Under ThreadSanitizer this is the check that the one lock covers every
// access the two threads share.
#include "app/WinMain.h"
#include "audio/FSound.h"
#include "game/Game.h"
#include "gfx/GX.h"
#include "platform/AudioOutput.h"
#include "platform/Threads.h"
#include "platform/headless/HeadlessSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace {

using port::MakePointParam;

class GameRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto headless = std::make_unique<port::HeadlessSystem>();
        system = headless.get();
        port::InstallSystem(std::move(headless));
        dataRoot =
            std::filesystem::temp_directory_path() / ("tattoo-run-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataRoot);
        std::filesystem::create_directories(dataRoot);
        system->SetDataRoot(dataRoot.string());
        system->SetCounter(1'000'000);
        // Real waits beside the simulated clock, so the render thread draws all along.
        system->SetSleepAlsoWaits(true);
        mainThread = std::this_thread::get_id();
        system->SetFrameViewer([this](const port::Frame& frame) { Count(frame); });
    }

    void TearDown() override {
        port::InstallSystem(std::make_unique<port::HeadlessSystem>());
        std::filesystem::remove_all(dataRoot);
    }

    void Count(const port::Frame&) {
        if (std::this_thread::get_id() == mainThread) {
            ++mainFrames;
        } else {
            ++renderFrames;
        }
    }

    // Seconds after the start of the run, on the simulated clock.
    std::int64_t At(double seconds) const {
        return 1'000'000 + static_cast<std::int64_t>(seconds * port::HeadlessSystem::kFrequency);
    }

    void Tap(double seconds, int x, int y) {
        system->ScheduleMessage(At(seconds), port::WM_LBUTTONDOWN, 1, MakePointParam(x, y));
        system->ScheduleMessage(At(seconds + 0.05), port::WM_LBUTTONUP, 0, MakePointParam(x, y));
    }

    port::HeadlessSystem* system = nullptr;
    std::filesystem::path dataRoot;
    std::thread::id mainThread;
    std::atomic<int> mainFrames{0};
    std::atomic<int> renderFrames{0};
};

TEST_F(GameRunTest, ScriptedSessionEndsThroughAQuitMessage) {
    // Loading takes no simulated time; the menu buttons are in place after half a second.
    // Start a level, ink a stroke, abort it and confirm, visit the high-score list, then quit.
    Tap(0.8, 105, 70); // "mmStartGame" at (30, 45)
    system->ScheduleMessage(At(1.2), port::WM_LBUTTONDOWN, 1, MakePointParam(100, 200));
    for (int i = 1; i <= 10; ++i) {
        system->ScheduleMessage(At(1.2 + 0.03 * i), port::WM_MOUSEMOVE, 1,
                                MakePointParam(100 + 3 * i, 200 + 2 * i));
    }
    system->ScheduleMessage(At(1.6), port::WM_LBUTTONUP, 0, MakePointParam(130, 220));
    system->ScheduleMessage(At(1.65), port::WM_KEYDOWN, 0x41, 0);
    Tap(1.7, 205, 95);  // "abortGame" at (180, 70)
    Tap(2.3, 70, 275);  // "ok" at (45, 250)
    Tap(3.0, 130, 130); // "mmHighScore" at (55, 105)
    Tap(3.8, 120, 160); // leave the list
    system->ScheduleMessage(At(4.2), port::WM_QUIT);

    EXPECT_EQ(RunGame(), 0);

    EXPECT_EQ(gGame, nullptr) << "the game was destroyed";
    EXPECT_EQ(gGameMain, nullptr);
    ASSERT_NE(system->LastWindow(), nullptr);
    EXPECT_TRUE(system->LastWindow()->destroyed);
    EXPECT_EQ(system->PendingMessages(), 1u) << "only the quit posted by the destroy is left";
    EXPECT_EQ(system->LoweredThreads(), 1);
    EXPECT_FALSE(port::DisplayIsOpen());
    EXPECT_FALSE(port::SoundSystemOpen());
    EXPECT_GT(mainFrames.load(), 0) << "the loading screen, presented on the main thread";
    EXPECT_GT(renderFrames.load(), 0) << "frames of the render thread";
}

std::thread NoThreadLeft(std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

TEST_F(GameRunTest, ARenderThreadThatCannotStartEndsTheGameWithOneLine) {
    system->ScheduleMessage(At(1.0), port::WM_QUIT);
    port::SetThreadStarter(&NoThreadLeft);
    ::testing::internal::CaptureStderr();
    const int result = RunGame();
    const std::string said = ::testing::internal::GetCapturedStderr();
    port::SetThreadStarter(nullptr);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(said, "tattoo: cannot start the render thread (Resource temporarily unavailable)\n");
    EXPECT_EQ(gGameMain, nullptr) << "the game was destroyed";
    ASSERT_NE(system->LastWindow(), nullptr);
    EXPECT_TRUE(system->LastWindow()->destroyed);
    EXPECT_FALSE(port::DisplayIsOpen());
    EXPECT_FALSE(port::SoundSystemOpen());
    EXPECT_EQ(renderFrames.load(), 0);
}

} // namespace
