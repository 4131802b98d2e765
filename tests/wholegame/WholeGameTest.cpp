// Whole games, start to finish, through the same runner as tattoo-headless. Every expectation is
// worked out from the game's rules here, never captured from a run.
#include "app/Scenario.h"
#include "game/Game.h"
#include "game/Rgb565.h"
#include "platform/headless/HeadlessSystem.h"
#include "tattoo/GameRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The handheld C library's generator, written out again so the voice lines can be predicted.
class ReferenceRand {
  public:
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

  private:
    std::uint32_t state_ = 1;
};

// The plasma at one pixel, straight from its formula, for checking captured menu frames.
std::uint16_t PlasmaPixel(const CGame& game, int x, int row) {
    auto s = [](long long k) { return k >= 0 ? sineTable[k % 1024] : -sineTable[(-k) % 1024]; };
    auto c = [](long long k) { return cosineTable[std::llabs(k) % 1024]; };
    const long long t = static_cast<long long>(game.effectTime * 512.0);
    const long long y = row - 160;
    const long long a1 = s(t / 74 + (y + 423) / 2);
    const long long a2 = s(214 - t / 74 - (y + 160));
    const long long g = (a1 + 1024) / 2 - (a2 + 1024) / 2;
    const long long f = g + c(g / 2);
    const long long a3 = c(t / 51 + 3 * y);
    const long long a4 = s((t + 513) / 41 + 16413 - 6 * (y + 160));
    const long long p = (a3 * a4) / 65536;
    const long long a5 = c(3 * p + 1593 + 3 * x - t / 53);
    const long long a6 = s(p + x + y / 3 + t / 42 - 4057);
    const long long v = std::llabs(f - (a5 + 1024) / 2 - a6);
    return game.plasmaPalette[v % 512];
}

std::vector<std::int32_t> ScoreFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::int32_t> scores;
    unsigned char b[4];
    while (file.read(reinterpret_cast<char*>(b), 4)) {
        scores.push_back(static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 |
                                                   static_cast<std::uint32_t>(b[3]) << 24));
    }
    return scores;
}

const std::vector<std::int32_t> kDefaultTable = {2000, 1800, 1600, 1400, 1200,
                                                 1000, 800,  600,  400,  200};

class WholeGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() /
               ("tattoo-wholegame-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        // The generator is never seeded: a game starts where the process's sequence starts.
        ResetGameRandom();
        runner.LogSounds(true);
        runner.Start(data.string());
        game = runner.Game();
        runner.Wait(0.6); // the menu buttons slide in
    }
    void TearDown() override {
        runner.Finish();
        std::filesystem::remove_all(data);
    }

    std::filesystem::path ScorePath() const { return data / "tattooscores.dat"; }

    // Every stencil mark once with a full needle, in one stroke, one mark a millisecond.
    void InkTheDesign() {
        // As a player would, wait for the level's buttons to settle before inking.
        runner.Wait(0.6);
        ASSERT_NE(game->stencilImage.bitmap, nullptr);
        runner.InkEveryMark(0.001);
    }

    void FinishTattoo() {
        ASSERT_TRUE(runner.Press("tattooReady"));
        runner.Wait(0.6); // the dialog opens, "ok" becomes live
        ASSERT_TRUE(runner.Press("ok"));
    }

    void LeaveResult() {
        runner.Wait(5.0);
        runner.Tap(120, 300);
        runner.Wait(1.1);
    }

    std::filesystem::path data;
    ScenarioRunner runner;
    CGame* game = nullptr;
};

TEST_F(WholeGameTest, AWonGameIsRecordedAndShownFirst) {
    ReferenceRand rand;
    const char* greetings[] = {"thisKindSound1", "thisKindSound2", "thisKindSound3"};
    const float pitches[] = {1.0f, 0.8f, 0.9f};
    auto& sounds = runner.Result().sounds;
    sounds.clear();
    ASSERT_TRUE(runner.Press("mmStartGame"));
    for (int level = 0; level < 12; ++level) {
        ASSERT_EQ(game->state, StateTattooing) << "level " << level;
        ASSERT_EQ(game->level, level);
        // The greeting: one draw of the generator, played at the customer's pitch and, for the
        // lower voices, a little more quietly.
        const std::string name = greetings[rand.Next() % 3];
        const float pitch = pitches[level % 3];
        const CSound& greeting = name == greetings[0]   ? game->thisKindSound1
                                 : name == greetings[1] ? game->thisKindSound2
                                                        : game->thisKindSound3;
        const auto play = std::find(sounds.begin(), sounds.end(), "play " + name);
        ASSERT_NE(play, sounds.end()) << "level " << level;
        const int frequency = static_cast<int>(static_cast<float>(greeting.baseFrequency) * pitch);
        EXPECT_NE(
            std::find(play, sounds.end(), "frequency " + name + " " + std::to_string(frequency)),
            sounds.end())
            << "level " << level;
        const int volume = static_cast<int>(pitch * 255.0f);
        EXPECT_NE(std::find(play, sounds.end(), "volume " + name + " " + std::to_string(volume)),
                  sounds.end())
            << "level " << level;
        EXPECT_EQ(game->voicePitch, pitch);

        InkTheDesign();
        FinishTattoo();
        ASSERT_EQ(game->state, StateLevelResult);
        // Every mark dark, nothing off the design, done well within 30 seconds.
        EXPECT_EQ(game->accuracyPercent, 100.0) << "level " << level;
        EXPECT_EQ(game->speedPercent, 100.0);
        EXPECT_EQ(game->levelScore, 1000);
        sounds.clear();
        LeaveResult();
    }
    EXPECT_EQ(game->state, StateVictory);
    EXPECT_EQ(game->totalScore, 12000);
    std::vector<std::int32_t> expected = {12000};
    expected.insert(expected.end(), kDefaultTable.begin(), kDefaultTable.end() - 1);
    EXPECT_EQ(ScoreFile(ScorePath()), expected);

    runner.Wait(5.0);
    runner.Tap(120, 160);
    EXPECT_EQ(game->state, StateMenu);
    runner.Wait(0.6);
    ASSERT_TRUE(runner.Press("mmHighScore"));
    EXPECT_EQ(game->state, StateHighScores);
    ASSERT_FALSE(game->highScores.empty());
    EXPECT_EQ(game->highScores[0], 12000);
    const std::vector<int> flow = {StateMenu, StateTattooing, StateLevelResult};
    EXPECT_TRUE(std::equal(flow.begin(), flow.end(), runner.Result().states.begin()));
}

TEST_F(WholeGameTest, AnUntouchedTattooEndsTheGameAndIsRecorded) {
    ASSERT_TRUE(runner.Press("mmStartGame"));
    FinishTattoo();
    ASSERT_EQ(game->state, StateLevelResult);
    EXPECT_EQ(game->accuracyPercent, 0.0); // at least 500 marks, 2 errors each
    EXPECT_EQ(game->levelScore, 0);
    LeaveResult();
    EXPECT_EQ(game->state, StateGameOver);
    // 0 beats nothing in the default table, which is written all the same.
    EXPECT_EQ(ScoreFile(ScorePath()), kDefaultTable);
    runner.Wait(8.0);
    runner.Tap(120, 160);
    EXPECT_EQ(game->state, StateMenu);
    const std::vector<int> states = {StateMenu, StateTattooing, StateLevelResult, StateGameOver,
                                     StateMenu};
    EXPECT_EQ(runner.Result().states, states);
}

TEST_F(WholeGameTest, AnAbortedGameRecordsNothing) {
    ASSERT_TRUE(runner.Press("mmStartGame"));
    runner.Wait(0.6);
    runner.Down(game->gridX + 40, game->gridY + 40);
    runner.Wait(0.5);
    runner.Up(game->gridX + 40, game->gridY + 40);
    ASSERT_TRUE(runner.Press("abortGame"));
    runner.Wait(0.6);
    ASSERT_TRUE(runner.Press("ok"));
    EXPECT_EQ(game->state, StateMenu);
    EXPECT_EQ(game->totalScore, 0);
    EXPECT_FALSE(std::filesystem::exists(ScorePath()));
}

TEST_F(WholeGameTest, CreditsRunOutByThemselves) {
    ASSERT_TRUE(runner.Press("mmCredits"));
    EXPECT_EQ(game->state, StateCredits);
    runner.Wait(39.9, 0.05);
    EXPECT_EQ(game->state, StateCredits);
    runner.Wait(0.2, 0.05);
    EXPECT_EQ(game->state, StateMenu);
}

TEST_F(WholeGameTest, TheMenuFrameIsThePlasmaUnderTheButtons) {
    const std::vector<std::uint16_t> frame = runner.Frame();
    ASSERT_EQ(frame.size(), 240u * 320u);
    // Left of every menu button and between the title lines, only the plasma shows.
    for (int y : {60, 150, 250}) {
        for (int x : {0, 5, 20}) {
            EXPECT_EQ(frame[x + y * 240], PlasmaPixel(*game, x, y)) << x << "," << y;
        }
    }
}

TEST_F(WholeGameTest, InkShowsAsTheSkinDarkened) {
    ASSERT_TRUE(runner.Press("mmStartGame"));
    runner.Wait(0.6);
    const int x = 50;
    const int y = 80;
    runner.Down(game->gridX + x, game->gridY + y);
    runner.Tick(0.01);
    runner.Up(game->gridX + x, game->gridY + y);
    const std::vector<std::uint16_t> frame = runner.Frame();
    ASSERT_EQ(frame.size(), 240u * 320u);
    const NativeBitmap* skin = game->skinImage.bitmap;
    ASSERT_NE(skin, nullptr);
    for (int dx = -1; dx <= 1; ++dx) {
        const int sx = game->gridX + x + dx;
        const int sy = game->gridY + y;
        const std::uint32_t c = UnpackRgb565(skin->pixels[sx + sy * 240]);
        // A full needle: each channel keeps 0.4 of the skin's, truncated.
        const std::uint32_t r = static_cast<std::uint32_t>((c & 0xFF) * 0.4);
        const std::uint32_t g = static_cast<std::uint32_t>(((c >> 8) & 0xFF) * 0.4);
        const std::uint32_t b = static_cast<std::uint32_t>(((c >> 16) & 0xFF) * 0.4);
        const std::uint16_t ink = PackRgb565(r | g << 8 | b << 16);
        if (ink != 0) {
            EXPECT_EQ(frame[sx + sy * 240], ink) << dx;
        }
    }
}

TEST_F(WholeGameTest, TheClosingFadeEndsTheProgram) {
    ASSERT_TRUE(runner.Press("mmExitGame"));
    EXPECT_NE(game->exiting, 0);
    runner.Wait(0.95); // only the buttons slide out
    EXPECT_TRUE(game->running);
    EXPECT_LT(game->exitFade, 1.0);
    // The second second shrinks the window; each of its ticks also sleeps 25 ms.
    runner.Wait(1.0);
    EXPECT_FALSE(game->running);
    EXPECT_GE(game->exitFade, 2.0);
    EXPECT_LT(game->exitFade, 2.1);
    EXPECT_EQ(runner.System()->LastWindow()->height, 0);
}

} // namespace
