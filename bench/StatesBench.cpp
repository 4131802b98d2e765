// One RenderFrame of each state's screen, with the real pictures and fonts, each reached the way a
// player reaches it (the tattooing screen's own benchmark is in TattooBench.cpp). Each is a ratio
// to a copy of the back buffer.
#include "app/GameLock.h"
#include "app/Scenario.h"
#include "bench/BenchSupport.h"
#include "game/Game.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

class PlayedGame {
  public:
    PlayedGame() {
        data_ = (std::filesystem::temp_directory_path() /
                 ("tattoo-bench-states-" + std::to_string(::getpid())))
                    .string();
        std::filesystem::remove_all(data_);
        runner_.Start(data_);
        runner_.Wait(0.6); // the menu buttons slide in
    }
    ~PlayedGame() {
        runner_.Finish();
        std::filesystem::remove_all(data_);
    }
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

    ScenarioRunner& Runner() { return runner_; }
    CGame& Game() { return *runner_.Game(); }

    // A level with a few strokes of ink on it.
    void StartLevel() {
        runner_.Press("mmStartGame");
        runner_.Wait(0.6);
        CGame& game = Game();
        for (int stroke = 0; stroke < 4; ++stroke) {
            const int x = game.gridX + 10 + stroke * 20;
            runner_.Down(x, game.gridY + 10);
            for (int step = 1; step <= 60; ++step) {
                runner_.Move(x + step % 7, game.gridY + 10 + step * 2);
                runner_.Tick(0.01);
            }
            runner_.Up(x, game.gridY + 130);
        }
    }
    void OpenFinishDialog() {
        runner_.Press("tattooReady");
        runner_.Wait(0.6);
    }

  private:
    std::string data_;
    ScenarioRunner runner_;
};

void Frames(benchmark::State& state, const std::function<void(PlayedGame&)>& reach,
            int expectedState) {
    PlayedGame played;
    reach(played);
    CGame& game = played.Game();
    if (game.state != expectedState) {
        state.SkipWithError(("reached state " + std::to_string(game.state)).c_str());
        return;
    }
    bench::RunWithRatio(state, [&] {
        std::lock_guard<std::mutex> guard(GameLock());
        game.RenderFrame();
        benchmark::DoNotOptimize(game.backBuffer);
    });
}

void BM_FrameMenu(benchmark::State& state) {
    Frames(
        state, [](PlayedGame&) {}, StateMenu);
}
BENCHMARK(BM_FrameMenu);

void BM_FrameTattooingReal(benchmark::State& state) {
    Frames(
        state, [](PlayedGame& p) { p.StartLevel(); }, StateTattooing);
}
BENCHMARK(BM_FrameTattooingReal);

void BM_FrameDialog(benchmark::State& state) {
    Frames(
        state,
        [](PlayedGame& p) {
            p.StartLevel();
            p.OpenFinishDialog();
        },
        StateTattooing);
}
BENCHMARK(BM_FrameDialog);

void BM_FrameLevelResult(benchmark::State& state) {
    Frames(
        state,
        [](PlayedGame& p) {
            p.StartLevel();
            p.OpenFinishDialog();
            p.Runner().Press("ok");
            p.Runner().Wait(5.0); // every figure and the panel in place
        },
        StateLevelResult);
}
BENCHMARK(BM_FrameLevelResult);

void BM_FrameGameOver(benchmark::State& state) {
    Frames(
        state,
        [](PlayedGame& p) {
            p.Runner().Press("mmStartGame");
            p.OpenFinishDialog();
            p.Runner().Press("ok"); // an untouched tattoo is worth nothing
            p.Runner().Wait(5.0);
            p.Runner().Tap(120, 300);
            p.Runner().Wait(8.0); // the caption and the score in place
        },
        StateGameOver);
}
BENCHMARK(BM_FrameGameOver);

void BM_FrameCredits(benchmark::State& state) {
    Frames(
        state,
        [](PlayedGame& p) {
            p.Runner().Press("mmCredits");
            p.Runner().Wait(6.0);
        },
        StateCredits);
}
BENCHMARK(BM_FrameCredits);

void BM_FrameVictory(benchmark::State& state) {
    Frames(
        state,
        [](PlayedGame& p) {
            p.Runner().Press("mmStartGame");
            {
                // Twelve levels are played in the whole-game tests; here only the screen counts.
                std::lock_guard<std::mutex> guard(GameLock());
                p.Game().totalScore = 11880;
                p.Game().EnterVictory();
            }
            p.Runner().Wait(6.0);
        },
        StateVictory);
}
BENCHMARK(BM_FrameVictory);

void BM_FrameHighScores(benchmark::State& state) {
    Frames(
        state,
        [](PlayedGame& p) {
            p.Runner().Press("mmHighScore");
            p.Runner().Wait(2.0);
        },
        StateHighScores);
}
BENCHMARK(BM_FrameHighScores);

} // namespace
