// Hundreds of whole games with random stylus input, the render thread drawing beside them. Run
// under the sanitizers by the test command, it looks for crashes, leaks, races and broken
// invariants rather than for particular results.
#include "app/RenderThread.h"
#include "app/Scenario.h"
#include "game/Game.h"
#include "tattoo/GameRandom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kGames = 200;

class SoakTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() /
               ("tattoo-soak-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        ResetGameRandom();
        runner.Start(data.string());
        game = runner.Game();
    }
    void TearDown() override {
        runner.Finish();
        std::filesystem::remove_all(data);
    }

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    double Seconds(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    }

    void CheckInvariants() {
        const int s = game->state;
        ASSERT_TRUE(s == StateMenu || s == StateTattooing || s == StateLevelResult ||
                    s == StateGameOver || s == StateCredits || s == StateVictory ||
                    s == StateHighScores)
            << s;
        ASSERT_GE(game->level, 0);
        ASSERT_LE(game->level, 12);
        ASSERT_GE(game->totalScore, 0);
        ASSERT_LE(game->totalScore, 12000);
        ASSERT_GE(game->dialogPhase, 0);
        ASSERT_LE(game->dialogPhase, 3);
        ASSERT_GE(game->dialogOpenness, 0.0);
        ASSERT_LE(game->dialogOpenness, 1.0);
        if (s == StateTattooing) {
            ASSERT_NE(game->inkGrid, nullptr);
            for (int i = 0; i < game->gridWidth * game->gridHeight; ++i) {
                ASSERT_LE(game->inkGrid[i], 2);
            }
        }
    }

    // Anything a player's hand might do for a moment: strokes, taps, button presses, waiting.
    void RandomAction() {
        switch (Between(0, 9)) {
        case 0:
        case 1: {
            const int x = Between(-20, 260);
            const int y = Between(-20, 340);
            runner.Down(x, y);
            for (int i = Between(1, 40); i > 0; --i) {
                runner.Move(x + Between(-30, 30), y + Between(-30, 30));
                runner.Tick(Seconds(0.001, 0.05));
            }
            runner.Up(Between(0, 239), Between(0, 319));
            break;
        }
        case 2:
            runner.Tap(Between(0, 239), Between(0, 319));
            break;
        case 3: {
            static const char* const names[] = {"ink", "tattooReady", "abortGame", "ok", "no",
                                                "mmStartGame", "mmHighScore", "mmCredits"};
            runner.Press(names[Between(0, 7)]);
            break;
        }
        case 4:
            runner.Tick(Seconds(0.2, 1.5)); // a slow frame
            break;
        default:
            runner.Wait(Seconds(0.05, 1.0), 0.02);
            break;
        }
    }

    std::mt19937 random{20261222};
    std::filesystem::path data;
    ScenarioRunner runner;
    CGame* game = nullptr;
};

// The render thread draws gGameMain until stopped; stopping it is what lets the game go.
class RenderThread {
  public:
    RenderThread() {
        renderThreadRunning.store(true);
        thread_ = std::thread(RenderThreadMain, nullptr);
    }
    ~RenderThread() {
        renderThreadRunning.store(false);
        thread_.join();
    }

  private:
    std::thread thread_;
};

TEST_F(SoakTest, RandomPlayBesideTheRenderThread) {
    auto renderThread = std::make_unique<RenderThread>();
    int games = 0;
    int actions = 0;
    int restarts = 0;
    bool inGame = false;
    while (games < kGames && !HasFatalFailure()) {
        RandomAction();
        ++actions;
        CheckInvariants();
        if (!game->running) {
            // A random tap found "exit" and the closing fade ended the program: start it anew,
            // as a player would, which also puts shutdown and start-up through the sanitizers.
            renderThread.reset();
            runner.Finish();
            runner.Start(data.string());
            game = runner.Game();
            renderThread = std::make_unique<RenderThread>();
            ++restarts;
            inGame = false;
            continue;
        }
        if (game->state == StateTattooing || game->state == StateLevelResult) {
            inGame = true;
        }
        // A level left alone long enough is declared finished, so every game comes to an end.
        if (game->state == StateTattooing && game->levelTime > 40.0) {
            runner.Press("tattooReady");
            runner.Wait(0.6);
            runner.Press("ok");
        }
        if (inGame && game->state == StateMenu) {
            ++games;
            inGame = false;
        }
        if (game->state == StateMenu && !inGame && Between(0, 3) == 0) {
            runner.Wait(0.6);
            runner.Press("mmStartGame");
        }
        if (game->state == StateLevelResult || game->state == StateGameOver ||
            game->state == StateVictory) {
            runner.Wait(Seconds(0.0, 9.0), 0.05);
            runner.Tap(120, 160);
        }
        ASSERT_LT(actions, 200000) << "only " << games << " games ended";
    }
    renderThread.reset();
    EXPECT_EQ(games, kGames);
    std::printf("%d games in %d actions, %d restarts\n", games, actions, restarts);
    // Finished games were offered to the table; the file is whole.
    EXPECT_EQ(std::filesystem::file_size(data / "tattooscores.dat"), 40u);
}

} // namespace
