#pragma once
// A game object on the headless back end, with its window-side fields set up as the window
// set-up leaves them, a fresh data folder for the score file, and a simulated clock.
#include "game/Game.h"
#include "gfx/STGapiBuffer.h"
#include "platform/headless/HeadlessSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        auto headless = std::make_unique<port::HeadlessSystem>();
        system = headless.get();
        port::InstallSystem(std::move(headless));
        dataRoot = std::filesystem::temp_directory_path() /
                   ("tattoo-test-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataRoot);
        std::filesystem::create_directories(dataRoot);
        system->SetDataRoot(dataRoot.string());
        system->SetCounter(1'000'000);
        port::GXCloseDisplay(); // a test that shows frames opens the display itself
        game = std::make_unique<CGame>();
        game->screenWidth = 240;
        game->screenHeight = 320;
        game->screenWidthMetric = 240;
        game->screenHeightMetric = 320;
        game->backBuffer = new std::uint16_t[240 * 320]();
        BindBackSurface(game->backBuffer);
    }

    void TearDown() override {
        game.reset();
        BindBackSurface(nullptr);
        std::filesystem::remove_all(dataRoot);
    }

    // One logic tick that measures exactly `seconds`.
    void TickBy(double seconds) {
        system->AdvanceSeconds(seconds);
        game->Tick();
    }

    std::uint16_t Pixel(int x, int y) const { return game->backBuffer[x + y * 240]; }

    port::HeadlessSystem* system = nullptr;
    std::unique_ptr<CGame> game;
    std::filesystem::path dataRoot;
};
