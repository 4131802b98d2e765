// Buttons sliding out of a screen just left must not act on the new one: the menu's buttons lie
// over the design grid during the first half second of a level.
#include "app/Scenario.h"
#include "game/Game.h"
#include "tattoo/GameRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class StaleButtonsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() /
               ("tattoo-stale-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        ResetGameRandom();
        runner.Start(data.string());
        game = runner.Game();
        runner.Wait(0.6);
        ASSERT_TRUE(runner.Press("mmStartGame"));
        ASSERT_EQ(game->state, StateTattooing);
        runner.Wait(0.3); // the menu's buttons are still sliding out, live to the eye
    }
    void TearDown() override {
        runner.Finish();
        std::filesystem::remove_all(data);
    }

    int InkedCells() const {
        const int cells = game->gridWidth * game->gridHeight;
        return static_cast<int>(std::count_if(game->inkGrid, game->inkGrid + cells,
                                              [](std::uint8_t cell) { return cell != 0; }));
    }

    std::filesystem::path data;
    ScenarioRunner runner;
    CGame* game = nullptr;
};

struct StaleTap {
    const char* button; // the menu button whose resting place is tapped
    int x, y;
};

void PrintTo(const StaleTap& tap, std::ostream* out) {
    *out << tap.button << " at (" << tap.x << ", " << tap.y << ")";
}

class StaleMenuButtonTest : public StaleButtonsTest,
                            public ::testing::WithParamInterface<StaleTap> {};

// A press where a menu button is sliding away is a press on the skin: it counts toward the cry
// of pain, inks where it lies inside the grid, and leaves the level running.
TEST_P(StaleMenuButtonTest, APressOverItInksInstead) {
    const StaleTap& tap = GetParam();
    const CButton* button = nullptr;
    for (const CButton* b : game->buttons) {
        if (b->name == tap.button) {
            button = b;
        }
    }
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsLive()) << "still drawn sliding out";
    ASSERT_TRUE(button->HitTest(tap.x, tap.y));

    const int painTaps = game->painTapCount;
    runner.Down(tap.x, tap.y);
    EXPECT_FALSE(game->buttonGrabbed);
    EXPECT_EQ(game->painTapCount, painTaps + 1);
    runner.Wait(0.05);
    const bool inGrid = tap.x >= game->gridX && tap.x < game->gridX + game->gridWidth &&
                        tap.y >= game->gridY && tap.y < game->gridY + game->gridHeight;
    EXPECT_EQ(InkedCells() > 0, inGrid);
    runner.Up(tap.x, tap.y);
    runner.Wait(0.5);

    EXPECT_EQ(game->state, StateTattooing);
    EXPECT_FALSE(game->exiting);
    EXPECT_TRUE(game->running);
    EXPECT_EQ(game->dialogPhase, 0);
}

INSTANTIATE_TEST_SUITE_P(MenuButtons, StaleMenuButtonTest,
                         ::testing::Values(StaleTap{"mmExitGame", 120, 250},
                                           StaleTap{"mmCredits", 120, 190},
                                           StaleTap{"mmHighScore", 120, 130},
                                           StaleTap{"mmStartGame", 120, 70}),
                         [](const ::testing::TestParamInfo<StaleTap>& param) {
                             return std::string(param.param.button);
                         });

// The level's own buttons leave with the level: on the result screen a tap where they slide away
// is only a tap (no click, no question reopened over the closing one).
TEST_F(StaleButtonsTest, TheLevelsButtonsDoNotClickOnTheResultScreen) {
    runner.Wait(0.3);
    ASSERT_TRUE(runner.Press("tattooReady"));
    runner.Wait(0.6);
    ASSERT_TRUE(runner.Press("ok"));
    ASSERT_EQ(game->state, StateLevelResult);
    runner.LogSounds(true);
    runner.Wait(0.1);
    ASSERT_TRUE(game->tattooReadyButton->IsLive());
    ASSERT_TRUE(game->abortGameButton->IsLive());
    for (const int y : {30, 90}) { // "tattooReady", then "abortGame"
        runner.Down(200, y);
        EXPECT_FALSE(game->buttonGrabbed) << y;
        runner.Up(200, y);
    }
    EXPECT_EQ(
        std::count(runner.Result().sounds.begin(), runner.Result().sounds.end(), "play clickSound"),
        0);
    EXPECT_EQ(game->dialogId, "tattooFinished");
    EXPECT_EQ(game->state, StateLevelResult);
}

// The sequence the fault allowed: the high-score list over the level, the level's question over
// the list, and "ok" scoring the level from there. Now the first tap inks, so the question and
// its answer are the level's own and the list never opens.
TEST_F(StaleButtonsTest, NoQuestionOverTheHighScoreList) {
    runner.Tap(120, 130); // where "mmHighScore" slides away
    EXPECT_EQ(game->state, StateTattooing);
    ASSERT_TRUE(runner.Press("tattooReady"));
    runner.Wait(0.6);
    ASSERT_TRUE(runner.Press("ok"));
    EXPECT_EQ(game->state, StateLevelResult);
    EXPECT_EQ(runner.Result().states,
              (std::vector<int>{StateMenu, StateTattooing, StateLevelResult}));
}

// The question does not pause the level: with it open, a press on the skin still inks and drains
// the needle, and the level's clock runs on.
TEST_F(StaleButtonsTest, TheOpenQuestionDoesNotPauseTheLevel) {
    ASSERT_TRUE(runner.Press("tattooReady"));
    runner.Wait(0.6);
    ASSERT_EQ(game->dialogPhase, 2);
    const double ink = game->inkLevel;
    const double clock = game->levelTime;
    runner.Down(120, 200);
    runner.Wait(1.0);
    EXPECT_EQ(game->dialogPhase, 2);
    EXPECT_NEAR(game->inkLevel, ink - 1.0, 1e-9);
    EXPECT_NEAR(game->levelTime, clock + 1.0, 1e-9);
    EXPECT_GT(InkedCells(), 0);
    runner.Up(120, 200);
}

} // namespace
