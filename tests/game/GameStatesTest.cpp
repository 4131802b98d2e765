/*
 * Drives the game's state machine through its screens with simulated time and checks the timers,
 * taps, buttons, music and closing fade. A test enters a state through one of the Enter
 * operations, or sets the fields directly, then advances time with TickBy or TickFor and looks at
 * the game's fields, the recorded sound calls and the headless window. The sound record keeps
 * growing through a test, so tests clear it after their preparation when only later calls matter.
 * Many cases sit on either side of a limit, and the step sizes are chosen so that accumulated time
 * lands where the case needs it.
 */
#include "tests/game/FlowFixture.h"

#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using EnterOperation = void (CGame::*)();
using Kind = port::SoundEvent::Kind;

class GameStatesTest : public FlowFixture {
  protected:
    static port::LRESULT QuietProc(port::HWND, unsigned int, port::WPARAM, port::LPARAM) {
        return 0;
    }

    port::Window* MakeWindow(port::WNDPROC proc = &QuietProc) {
        // The handle goes into the game because the tick acts on game->hwnd; the returned window
        // is the headless record of the same window, where position, size and visibility can be
        // read.
        game->hwnd = port::CurrentSystem().CreateWindow("Tattoo", 240, 320, proc);
        return system->LastWindow();
    }

    // The fields a level evaluation leaves behind.
    void EnterLevelResult(std::int32_t score) {
        game->levelScore = score;
        // The result timer starts at 5 and counts down to 0 while the screen is shown; after an
        // accepted tap it counts up again until it passes 1.
        game->resultTimer = 5.0;
        game->resultLeaving = false;
        game->state = StateLevelResult;
    }
};

// ---- Taps on the timed screens ----

struct TapCase {
    const char* label;
    EnterOperation enter;
    // Time that passes before the tap, split into ticks of `step` seconds.
    double secondsIn;
    double step;
    std::int32_t stateAfterTap;
    // The high score screen reacts to a tap by starting to slide out, so its state stays the same
    // and this flag is what changes.
    bool highScoresLeaving;
};

class TapWindowTest : public GameStatesTest, public ::testing::WithParamInterface<TapCase> {};

// One tap is sent after the given time, and the case says whether it has an effect. Screens that
// accept it go straight to the menu, except the high scores, which leave gradually.
TEST_P(TapWindowTest, TapActsOnlyInsideItsWindow) {
    const TapCase& c = GetParam();
    (game.get()->*c.enter)();
    TickFor(c.secondsIn, c.step);
    game->HandleTap();
    EXPECT_EQ(game->state, c.stateAfterTap);
    EXPECT_EQ(game->highScoresLeaving != 0, c.highScoresLeaving);
    if (c.stateAfterTap == StateMenu) {
        EXPECT_EQ(ShownButtons(), "mmStartGame mmHighScore mmCredits mmExitGame");
    }
}

// The game over and victory timers count down from 8 and 5 and take a tap only near zero: victory
// ignores it with about 0.2 left and accepts it with about 0.05 left. Credits count up from 0 and
// ignore a tap at 0.05 but take one at 0.2. The high score timer counts down from 5, so 0.4 s in
// it is near 4.6 and the tap is ignored, while at about 4.4 it starts the leaving.
INSTANTIATE_TEST_SUITE_P(
    TimedScreens, TapWindowTest,
    ::testing::Values(
        TapCase{"GameOverAfter1s", &CGame::EnterGameOver, 1.0, 0.5, StateGameOver, false},
        TapCase{"GameOverAfter8s", &CGame::EnterGameOver, 8.0, 0.5, StateMenu, false},
        TapCase{"VictoryAfter4_8s", &CGame::EnterVictory, 4.8, 0.1, StateVictory, false},
        TapCase{"VictoryAfter4_95s", &CGame::EnterVictory, 4.95, 0.05, StateMenu, false},
        TapCase{"CreditsAtOnce", &CGame::EnterCredits, 0.0, 0.05, StateCredits, false},
        TapCase{"CreditsAfter0_05s", &CGame::EnterCredits, 0.05, 0.05, StateCredits, false},
        TapCase{"CreditsAfter0_2s", &CGame::EnterCredits, 0.2, 0.05, StateMenu, false},
        TapCase{"HighScoresAfter0_4s", &CGame::EnterHighScores, 0.4, 0.1, StateHighScores, false},
        TapCase{"HighScoresAfter0_6s", &CGame::EnterHighScores, 0.6, 0.1, StateHighScores, true}),
    [](const ::testing::TestParamInfo<TapCase>& param) { return std::string(param.param.label); });

struct CountdownCase {
    const char* label;
    EnterOperation enter;
    // A pointer to member, so that one test body can read either screen's own countdown.
    double CGame::*timer;
    double start;
    std::int32_t state;
};

class CountdownTest : public GameStatesTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, StopsAtZeroAndWaitsForATap) {
    const CountdownCase& c = GetParam();
    (game.get()->*c.enter)();
    EXPECT_EQ(game.get()->*c.timer, c.start);
    EXPECT_EQ(game->state, c.state);
    // A hundred seconds is far beyond both starting values, so the exact zero afterwards shows
    // that the timer is clamped, and the unchanged state shows that running out does not leave the
    // screen by itself.
    TickFor(100.0, 1.0);
    EXPECT_EQ(game.get()->*c.timer, 0.0);
    EXPECT_EQ(game->state, c.state);
    game->HandleTap();
    EXPECT_EQ(game->state, StateMenu);
}

INSTANTIATE_TEST_SUITE_P(EndScreens, CountdownTest,
                         ::testing::Values(CountdownCase{"GameOver", &CGame::EnterGameOver,
                                                         &CGame::gameOverTimer, 8.0, StateGameOver},
                                           CountdownCase{"Victory", &CGame::EnterVictory,
                                                         &CGame::victoryTimer, 5.0, StateVictory}),
                         [](const ::testing::TestParamInfo<CountdownCase>& param) {
                             return std::string(param.param.label);
                         });

TEST_F(GameStatesTest, CreditsReturnToTheMenuOnTheFirstTickPast40Seconds) {
    game->EnterCredits();
    // Forty additions of 1.0 are exact in a double, so the timer is exactly 40 here. The screen is
    // still up, which makes the limit strict: only a value above 40 returns to the menu.
    TickFor(40.0, 1.0);
    EXPECT_EQ(game->creditsTimer, 40.0);
    EXPECT_EQ(game->state, StateCredits);
    TickBy(0.001);
    EXPECT_EQ(game->state, StateMenu);
    EXPECT_EQ(ShownButtons(), "mmStartGame mmHighScore mmCredits mmExitGame");
}

struct LeaveCase {
    const char* label;
    // All three are seconds: the first from entering the screen to the tap, the other two from the
    // tap onward.
    double tapAfter;
    double stillThereAfter;
    double goneAfter;
};

class HighScoresLeaveTest : public GameStatesTest,
                            public ::testing::WithParamInterface<LeaveCase> {};

// Coming in, the timer falls from 5 at normal speed; leaving, it rises by twice the tick. For
// AtTimer4 one second brings it to 4, two ticks of 0.2 raise it by 0.4 each to 4.8, and the third
// passes 5 and opens the menu. ListFullyIn starts from 0 and needs thirteen such ticks.
TEST_P(HighScoresLeaveTest, LeavesAtDoubleSpeedBackUpTo5) {
    const LeaveCase& c = GetParam();
    game->EnterHighScores();
    TickFor(c.tapAfter, 0.2);
    game->HandleTap();
    ASSERT_TRUE(game->highScoresLeaving);
    TickFor(c.stillThereAfter, 0.2);
    EXPECT_EQ(game->state, StateHighScores);
    // Compared with a tolerance because 0.2 has no exact binary form and the rounding errors add
    // up over the ticks.
    EXPECT_NEAR(game->highScoresTimer, 4.8, 1e-9);
    TickFor(c.goneAfter - c.stillThereAfter, 0.2);
    EXPECT_EQ(game->state, StateMenu);
}

INSTANTIATE_TEST_SUITE_P(Taps, HighScoresLeaveTest,
                         ::testing::Values(LeaveCase{"ListFullyIn", 5.0, 2.4, 2.6},
                                           LeaveCase{"AtTimer4", 1.0, 0.4, 0.6}),
                         [](const ::testing::TestParamInfo<LeaveCase>& param) {
                             return std::string(param.param.label);
                         });

// ---- The level result ----

TEST_F(GameStatesTest, LevelResultIgnoresEarlyTapsAndClampsAtZero) {
    EnterLevelResult(1);
    // About 0.2 s remain on the timer, which is still too early for a tap to count.
    TickFor(4.8, 0.1);
    game->HandleTap();
    EXPECT_FALSE(game->resultLeaving);
    // Runs past the remaining time, so without the clamp the timer would end near -0.8.
    TickFor(1.0, 0.1);
    EXPECT_EQ(game->resultTimer, 0.0);
    EXPECT_EQ(game->state, StateLevelResult);
}

TEST_F(GameStatesTest, LevelResultMovesOnOnlyOnceTheTimerPasses1) {
    EnterLevelResult(0);
    // Steps of 0.5 add up without rounding error, so the timer can be compared for equality at 0
    // here and at 1 below.
    TickFor(6.0, 0.5);
    ASSERT_EQ(game->resultTimer, 0.0);
    game->HandleTap();
    ASSERT_TRUE(game->resultLeaving);
    TickFor(1.0, 0.5);
    // Exactly 1 is not enough to move on; the extra millisecond is what takes the timer over the
    // limit.
    EXPECT_EQ(game->resultTimer, 1.0);
    EXPECT_EQ(game->state, StateLevelResult);
    TickBy(0.001);
    EXPECT_EQ(game->state, StateGameOver);
}

struct ResultCase {
    const char* label;
    std::int32_t levelScore;
    std::int32_t nextState;
    // The sound the next state starts on entry, used to check that it comes after the music has
    // stopped.
    CSound CGame::*nextSound;
};

class LevelResultTest : public GameStatesTest, public ::testing::WithParamInterface<ResultCase> {};

// Follows one leaving from the accepted tap to the next state. The timer climbs from 0.05 in steps
// of 0.1, reaches 0.95 after nine ticks and passes 1 on the tenth, while the music volume falls
// with it.
TEST_P(LevelResultTest, TapAt0_05MovesOnAbout0_95sLater) {
    const ResultCase& c = GetParam();
    game->musicSound.Play(1.0f, true, 0.0f);
    EnterLevelResult(c.levelScore);
    TickFor(4.95, 0.05);
    ASSERT_NEAR(game->resultTimer, 0.05, 1e-9);
    game->HandleTap();
    ASSERT_TRUE(game->resultLeaving);
    // Drops the calls made by starting the music and by the ticks before the tap, so the counts
    // and positions below concern the fade-out alone.
    sounds.clear();
    TickFor(0.9, 0.1);
    EXPECT_EQ(game->state, StateLevelResult);
    EXPECT_NEAR(game->resultTimer, 0.95, 1e-9);
    // Faded out from 1 - 0.05.
    ASSERT_EQ(Volumes(game->musicSound).size(), 9u);
    // Each tick sets the volume from the timer as it was before that tick moves it: 0.95 * 255 is
    // 242.25, cut to 242. Using the advanced value of 0.15 would give 216.
    EXPECT_EQ(Volumes(game->musicSound).front(), 242);
    EXPECT_EQ(FirstCall(game->musicSound, Kind::StopSound), -1);
    TickBy(0.1);
    EXPECT_EQ(game->state, c.nextState);
    // On the tick that changes state the volume is still set once, from a timer of 0.95: 0.05 *
    // 255 is 12.75, cut to 12.
    EXPECT_EQ(Volumes(game->musicSound).back(), 12);
    // The music stops before the next state starts its own sound.
    const int stopped = FirstCall(game->musicSound, Kind::StopSound);
    const int started = FirstCall(game.get()->*c.nextSound, Kind::PlaySound);
    // FirstCall gives -1 when there was no such call, and any started sound would then compare as
    // later, so the stop must be confirmed first.
    ASSERT_GE(stopped, 0);
    EXPECT_GT(started, stopped);
}

TEST_F(GameStatesTest, LevelResultFadesTheMusicInOverItsFirstSecond) {
    // As the level's evaluation leaves it: looping, silent.
    game->musicSound.Play(1.0f, true, 0.0f);
    EnterLevelResult(1);
    sounds.clear();
    TickFor(2.0, 0.5);
    // The volume follows the time since the timer stood at 5 and is capped at full: the ticks see
    // 5, 4.5, 4 and 3.5, which give 0, 0.5 * 255 cut to 127, then 255 twice.
    EXPECT_EQ(Volumes(game->musicSound), (std::vector<int>{0, 127, 255, 255}));
}

// Zero and one are the two sides of the decision: a level without a single point ends the game,
// and one point is enough to go on.
INSTANTIATE_TEST_SUITE_P(
    Scores, LevelResultTest,
    ::testing::Values(ResultCase{"ZeroPointsEndTheGame", 0, StateGameOver, &CGame::endMusicSound},
                      ResultCase{"OnePointGoesOn", 1, StateTattooing, &CGame::needleSound}),
    [](const ::testing::TestParamInfo<ResultCase>& param) {
        return std::string(param.param.label);
    });

// ---- Focus, closing fade, clocks ----

int gPaintsSeen = 0;
// Written by the window procedure, which is a plain function pointer and cannot carry a test
// object. The -1 means that no paint has been seen yet, which is distinct from a paint that came
// before any call.
int gForegroundAtPaint = -1;
int gFocusAtPaint = -1;
bool gVisibleAtPaint = false;

// Takes a snapshot of the call counts at the moment of painting, so the test can tell the order of
// raise, paint and focus and not just that all three happened.
port::LRESULT RecordingProc(port::HWND window, unsigned int message, port::WPARAM, port::LPARAM) {
    if (message == port::WM_PAINT) {
        port::HeadlessSystem* headless = port::Headless();
        ++gPaintsSeen;
        gForegroundAtPaint = headless->ForegroundCalls();
        gFocusAtPaint = headless->FocusCalls();
        gVisibleAtPaint = window->visible;
        // Marks the paint as dealt with; otherwise the window would stay marked as needing one.
        window->needsPaint = false;
    }
    return 0;
}

TEST_F(GameStatesTest, TheTwentyFirstTickRaisesShowsPaintsAndFocusesTheWindow) {
    // The counter is a global and keeps its value between tests and repeated runs.
    gPaintsSeen = 0;
    port::Window* window = MakeWindow(&RecordingProc);
    // The window is hidden first, so that finding it visible later can only come from the tick
    // that raises it.
    port::ShowWindow(game->hwnd, port::SW_HIDE);
    for (int tick = 1; tick <= 20; ++tick) {
        TickBy(0.01);
        ASSERT_EQ(game->focusCounter, tick);
    }
    EXPECT_EQ(system->ForegroundCalls(), 0);
    EXPECT_EQ(system->FocusCalls(), 0);
    EXPECT_EQ(gPaintsSeen, 0);
    EXPECT_FALSE(window->visible);

    // The tick that finds the counter at 20 does the work and puts it back to 0 instead of
    // counting on to 21.
    TickBy(0.01);
    EXPECT_EQ(game->focusCounter, 0);
    EXPECT_EQ(system->ForegroundCalls(), 1);
    EXPECT_EQ(system->FocusCalls(), 1);
    // The paint comes between raising and focusing, with the window already shown.
    EXPECT_EQ(gPaintsSeen, 1);
    EXPECT_EQ(gForegroundAtPaint, 1);
    EXPECT_EQ(gFocusAtPaint, 0);
    EXPECT_TRUE(gVisibleAtPaint);

    // Twenty more ticks bring the counter back to 20 without a second raise, so the cycle is 21
    // ticks long.
    TickFor(0.2, 0.01);
    EXPECT_EQ(game->focusCounter, 20);
    EXPECT_EQ(system->ForegroundCalls(), 1);
}

struct FadeCase {
    const char* label;
    // Serves both as the length of the single tick and as the fade value expected after it, since
    // the fade starts at 0 and counts seconds.
    double exitFade;
    int y;
    int height;
    bool shrinks;
    std::vector<int> musicVolumes;
};

class ClosingFadeTest : public GameStatesTest, public ::testing::WithParamInterface<FadeCase> {};

// Covers the whole fade in one tick per case. Up to and including 1 the window and music are
// untouched; after that the top edge moves down while height and volume shrink. At 1.5 the shrink
// is half done: row 75 is half of 150, height 155 is half of 310, and volume 127 is half of 255,
// cut down.
TEST_P(ClosingFadeTest, ShrinksTheWindowTowardRow150) {
    const FadeCase& c = GetParam();
    port::Window* window = MakeWindow();
    game->musicSound.Play(1.0f, true, 1.0f);
    sounds.clear();
    game->exiting = true;
    std::int64_t before = 0;
    // The counter is read on both sides of the tick because its advance contains the tick's own
    // length plus any sleep inside it.
    port::QueryPerformanceCounter(&before);
    TickBy(c.exitFade);
    std::int64_t after = 0;
    port::QueryPerformanceCounter(&after);

    EXPECT_EQ(game->exitFade, c.exitFade);
    EXPECT_TRUE(game->running);
    EXPECT_EQ(window->x, 0);
    EXPECT_EQ(window->y, c.y);
    EXPECT_EQ(window->width, 240);
    EXPECT_EQ(window->height, c.height);
    // Each shrinking tick sleeps 25 ms, which the simulated clock counts.
    const std::int64_t slept = after - before - std::llround(c.exitFade * 1e6);
    EXPECT_EQ(slept, c.shrinks ? 25'000 : 0);
    // An empty list means that the volume was not set at all, not that it was set to the same
    // value.
    EXPECT_EQ(Volumes(game->musicSound), c.musicVolumes);
}

// 1.2 and 1.9 tell single from double precision: in doubles they would give (29, 248) and
// (135, 31).
INSTANTIATE_TEST_SUITE_P(
    Fades, ClosingFadeTest,
    ::testing::Values(FadeCase{"HalfASecondOnlySlidesButtons", 0.5, 0, 320, false, {}},
                      FadeCase{"ExactlyOneSecond", 1.0, 0, 320, false, {}},
                      FadeCase{"OnePointTwo", 1.2, 30, 247, true, {204}},
                      FadeCase{"OnePointFive", 1.5, 75, 155, true, {127}},
                      FadeCase{"OnePointNine", 1.9, 134, 31, true, {25}}),
    [](const ::testing::TestParamInfo<FadeCase>& param) { return std::string(param.param.label); });

TEST_F(GameStatesTest, ClosingFadeEndsTheLoopAt2Seconds) {
    MakeWindow();
    game->exiting = true;
    TickBy(1.5);
    // Asserted so that the end of the loop can be put down to the second tick alone.
    ASSERT_TRUE(game->running);
    // Both clocks have already moved during the first tick, so their values are kept for
    // comparison instead of expecting zero.
    const double effectBefore = game->effectTime;
    const double cooldownBefore = game->voiceCooldown;
    // The fade's own 25 ms sleep completes the half second.
    TickBy(0.475);
    EXPECT_EQ(game->exitFade, 2.0);
    EXPECT_FALSE(game->running);
    // The tick ended at the fade: nothing after it moved.
    EXPECT_EQ(game->effectTime, effectBefore);
    EXPECT_EQ(game->voiceCooldown, cooldownBefore);
}

// Unlike the tick that completes the fade, one in the middle of it goes on to the clocks behind
// it. The menu's effect clock runs at six units per second, so 1.5 s gives 9, and the cooldown
// falls by the plain 1.5 from 0.
TEST_F(GameStatesTest, ClosingFadeLeavesTheRestOfTheTickRunning) {
    MakeWindow();
    game->exiting = true;
    TickBy(1.5);
    EXPECT_DOUBLE_EQ(game->effectTime, 9.0);
    EXPECT_DOUBLE_EQ(game->voiceCooldown, -1.5);
}

TEST_F(GameStatesTest, AFadePastItsEndGivesAnEmptyWindow) {
    port::Window* window = MakeWindow();
    game->musicSound.Play(1.0f, true, 1.0f);
    sounds.clear();
    game->exiting = true;
    // One long tick can jump beyond the end at 2. Height and volume then stop at 0 instead of
    // going negative, and the loop still ends.
    TickBy(2.6);
    EXPECT_EQ(window->y, 225);
    EXPECT_EQ(window->height, 0);
    EXPECT_EQ(Volumes(game->musicSound), std::vector<int>{0});
    EXPECT_FALSE(game->running);
}

struct ClockCase {
    std::int32_t state;
    bool effectAdvances;
};

class EffectClockTest : public GameStatesTest, public ::testing::WithParamInterface<ClockCase> {};

// The state is written directly instead of being entered, so that no Enter operation resets the
// clock or starts timers of its own. The cooldown must fall in every listed state, whether or not
// the effect clock moves.
TEST_P(EffectClockTest, EffectClockRunsOnlyInItsStatesAndCooldownEverywhere) {
    const ClockCase& c = GetParam();
    // Timers at their entry values, so no state is left during the tick.
    game->resultTimer = 5.0;
    game->gameOverTimer = 8.0;
    game->victoryTimer = 5.0;
    game->highScoresTimer = 5.0;
    game->creditsTimer = 0.0;
    // No spoken rating due, so the level does not reset the cooldown.
    game->ratingTimer = 100.0;
    game->state = c.state;
    game->effectTime = 1.0;
    game->voiceCooldown = 0.2;
    TickBy(0.5);
    EXPECT_EQ(game->state, c.state);
    // Half a second at six units per second adds 3 to the starting 1.
    EXPECT_DOUBLE_EQ(game->effectTime, c.effectAdvances ? 4.0 : 1.0);
    // There is no floor at zero: 0.2 - 0.5 is stored as -0.3.
    EXPECT_DOUBLE_EQ(game->voiceCooldown, -0.3);
}

// The states whose clock stands still include game over and victory. The value 5 is given as a
// bare number and checks that the clock stays put there too.
INSTANTIATE_TEST_SUITE_P(
    States, EffectClockTest,
    ::testing::Values(ClockCase{StateMenu, true}, ClockCase{StateTattooing, false},
                      ClockCase{StateLevelResult, true}, ClockCase{StateGameOver, false},
                      ClockCase{StateCredits, true}, ClockCase{StateVictory, false},
                      ClockCase{StateHighScores, true}, ClockCase{5, false}),
    [](const ::testing::TestParamInfo<ClockCase>& param) {
        return "State" + std::to_string(param.param.state);
    });

// ---- Entering states ----

struct HideCase {
    std::int32_t phaseBefore;
    std::int32_t phaseAfter;
};

class HideAllButtonsTest : public GameStatesTest, public ::testing::WithParamInterface<HideCase> {};

// Every button is made visible first, so an empty list afterwards is the work of HideAllButtons
// and not the starting state.
TEST_P(HideAllButtonsTest, HidesEveryButtonAndClosesAnyDialog) {
    for (CButton* button : game->buttons) {
        button->hidden = false;
    }
    game->dialogPhase = GetParam().phaseBefore;
    game->HideAllButtons();
    EXPECT_EQ(ShownButtons(), "");
    EXPECT_EQ(game->dialogPhase, GetParam().phaseAfter);
}

// An open dialog in phase 1 or 2 is sent to 3, while 0 stays 0, so hiding the buttons does not
// start a closing phase when no dialog is up. A dialog already in 3 is left there.
INSTANTIATE_TEST_SUITE_P(Phases, HideAllButtonsTest,
                         ::testing::Values(HideCase{0, 0}, HideCase{1, 3}, HideCase{2, 3},
                                           HideCase{3, 3}),
                         [](const ::testing::TestParamInfo<HideCase>& param) {
                             return "Phase" + std::to_string(param.param.phaseBefore);
                         });

// Starts from the opposite of what the menu needs: all nine buttons shown, a total of 2500 and a
// dialog in phase 2. The four names that remain appear in the order in which the fixture added
// them.
TEST_F(GameStatesTest, EnterMenuShowsOnlyTheMenuButtonsAndDropsTheTotal) {
    for (CButton* button : game->buttons) {
        button->hidden = false;
    }
    game->state = StateTattooing;
    game->totalScore = 2500;
    game->dialogPhase = 2;
    game->EnterMenu();
    EXPECT_EQ(game->state, StateMenu);
    EXPECT_EQ(game->totalScore, 0);
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_EQ(ShownButtons(), "mmStartGame mmHighScore mmCredits mmExitGame");
}

TEST_F(GameStatesTest, EnterMenuStopsTheNeedleAndKeepsTheMusicGoing) {
    game->needleSound.Play(1.0f, true, 0.0f);
    game->endMusicSound.Play(1.0f, false, 1.0f);
    // The two Play calls above would otherwise be counted among those made by EnterMenu.
    sounds.clear();
    game->EnterMenu();
    EXPECT_EQ(Calls(game->needleSound, Kind::StopSound).size(), 1u);
    EXPECT_TRUE(Calls(game->endMusicSound, Kind::StopSound).empty());
    const auto loops = Calls(game->musicSound, Kind::SetLoopMode);
    ASSERT_EQ(Calls(game->musicSound, Kind::PlaySound).size(), 1u);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].value, static_cast<int>(port::FSOUND_LOOP_NORMAL));
    EXPECT_EQ(Volumes(game->musicSound), std::vector<int>{255});
    // Back from a side trip: the music is not restarted.
    game->EnterCredits();
    game->EnterMenu();
    EXPECT_EQ(Calls(game->musicSound, Kind::PlaySound).size(), 1u);
    // The second entry sets the volume to full again although it does not restart the sound, which
    // brings the music back to full if something had lowered it.
    EXPECT_EQ(Volumes(game->musicSound), (std::vector<int>{255, 255}));
}

struct EndSoundCase {
    const char* label;
    EnterOperation enter;
    // Game over has a piece of its own, while victory uses the same music as the menu, so the
    // sound is part of the case.
    CSound CGame::*sound;
    unsigned int loopMode;
};

class EndSoundTest : public GameStatesTest, public ::testing::WithParamInterface<EndSoundCase> {};

TEST_P(EndSoundTest, PlaysItsMusicAtFullVolume) {
    const EndSoundCase& c = GetParam();
    (game.get()->*c.enter)();
    const CSound& sound = game.get()->*c.sound;
    // Exactly one start is expected, which also makes the single loop setting below belong to it.
    ASSERT_EQ(Calls(sound, Kind::PlaySound).size(), 1u);
    const auto loops = Calls(sound, Kind::SetLoopMode);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].value, static_cast<int>(c.loopMode));
    EXPECT_EQ(Volumes(sound), std::vector<int>{255});
}

INSTANTIATE_TEST_SUITE_P(
    EndScreens, EndSoundTest,
    ::testing::Values(EndSoundCase{"GameOverOnce", &CGame::EnterGameOver, &CGame::endMusicSound,
                                   port::FSOUND_LOOP_OFF},
                      EndSoundCase{"VictoryLooped", &CGame::EnterVictory, &CGame::musicSound,
                                   port::FSOUND_LOOP_NORMAL}),
    [](const ::testing::TestParamInfo<EndSoundCase>& param) {
        return std::string(param.param.label);
    });

struct EntryCase {
    const char* label;
    EnterOperation enter;
    std::int32_t state;
    // Entry does not always reset the effect clock: 12 here means that it was left as it was, 0
    // that it was restarted.
    double effectTimeAfter;
};

class EntryTest : public GameStatesTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, SetsItsStateHidesEverythingAndResetsTheEffectClock) {
    const EntryCase& c = GetParam();
    for (CButton* button : game->buttons) {
        button->hidden = false;
    }
    // A value other than zero, so that a kept clock and a restarted one can be told apart.
    game->effectTime = 12.0;
    // Stands for a dialog that is still up when the screen changes; entering must send it to phase
    // 3, just as HideAllButtons does.
    game->dialogPhase = 1;
    game->highScoresLeaving = true;
    (game.get()->*c.enter)();
    EXPECT_EQ(game->state, c.state);
    EXPECT_EQ(ShownButtons(), "");
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_EQ(game->effectTime, c.effectTimeAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryTest,
    ::testing::Values(EntryCase{"Credits", &CGame::EnterCredits, StateCredits, 12.0},
                      EntryCase{"HighScores", &CGame::EnterHighScores, StateHighScores, 12.0},
                      EntryCase{"GameOver", &CGame::EnterGameOver, StateGameOver, 0.0},
                      EntryCase{"Victory", &CGame::EnterVictory, StateVictory, 0.0}),
    [](const ::testing::TestParamInfo<EntryCase>& param) {
        return std::string(param.param.label);
    });

TEST_F(GameStatesTest, EnterHighScoresReadsTheTableAndStartsComingIn) {
    // Leftovers of an earlier visit that was cut short. If entry kept them, the list would begin
    // by sliding out from 0.3 instead of coming in from 5.
    game->highScoresLeaving = true;
    game->highScoresTimer = 0.3;
    game->EnterHighScores();
    EXPECT_EQ(game->highScoresTimer, 5.0);
    EXPECT_FALSE(game->highScoresLeaving);
    EXPECT_EQ(game->highScores,
              (std::vector<std::int32_t>{2000, 1800, 1600, 1400, 1200, 1000, 800, 600, 400, 200}));
}

TEST_F(GameStatesTest, GameOverAndVictoryRecordTheTotal) {
    game->totalScore = 1900;
    game->EnterGameOver();
    // The table is read again before the check, so that what is compared is the recorded table.
    game->ReadScores();
    // The table stays at ten entries in descending order: 1900 goes in between 2000 and 1800, and
    // the lowest, 200, drops out.
    EXPECT_EQ(game->highScores,
              (std::vector<std::int32_t>{2000, 1900, 1800, 1600, 1400, 1200, 1000, 800, 600, 400}));
    game->totalScore = 2100;
    game->EnterVictory();
    game->ReadScores();
    // The total of 2100 beats 2000, so it has to come first in the table that already holds the
    // 1900 from before.
    EXPECT_EQ(game->highScores[0], 2100);
}

} // namespace
