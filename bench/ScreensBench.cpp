// The plasma frame and one RenderFrame of each state's screen with the real assets, each as a
// ratio to a copy of the back buffer measured in the same run.
#include "audio/FSound.h"
#include "bench/BenchSupport.h"
#include "game/Game.h"
#include "gfx/GX.h"
#include "gfx/STGapiBuffer.h"
#include "platform/headless/HeadlessSystem.h"
#include "screens/PlasmaKernel.h"

#include <cstdint>
#include <memory>

namespace {

void RunPlasma(benchmark::State& state, plasma::CPlasmaKernel::Route route) {
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    CGame game; // fills the trigonometry tables and the palette
    std::vector<std::uint16_t> frame(bench::kBackBufferPixels, 0);
    auto kernel = std::make_unique<plasma::CPlasmaKernel>();
    kernel->Prepare(sineTable, cosineTable, game.plasmaPalette);
    std::int64_t t = 0;
    bench::RunWithRatio(state, [&] {
        kernel->Draw(t, frame.data(), route);
        t += 107; // one 35 ms frame of the menu's clock
        benchmark::DoNotOptimize(frame.data());
    });
}

void BM_PlasmaFrame(benchmark::State& state) {
    RunPlasma(state, plasma::CPlasmaKernel::Route::Best);
}
BENCHMARK(BM_PlasmaFrame);

// The same frame without the two-pixel table: extended tables, one palette lookup a pixel.
void BM_PlasmaFramePerPixel(benchmark::State& state) {
    RunPlasma(state, plasma::CPlasmaKernel::Route::Plain);
}
BENCHMARK(BM_PlasmaFramePerPixel);

// The formula as written, every lookup with its modulo and sign test, row terms per pixel.
void BM_PlasmaFrameFormula(benchmark::State& state) {
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    CGame game;
    std::vector<std::uint16_t> frame(bench::kBackBufferPixels, 0);
    std::int64_t t = 0;
    bench::RunWithRatio(state, [&] {
        plasma::DrawReference(t, sineTable, cosineTable, game.plasmaPalette, frame.data());
        t += 107;
        benchmark::DoNotOptimize(frame.data());
    });
}
BENCHMARK(BM_PlasmaFrameFormula);

// A game with every asset loaded, as after start-up, presenting to the open display.
struct Session {
    Session() {
        game = bench::MakeHeadlessGame();
        system = port::Headless();
        port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN);
        game->LoadAssets();
        game->ReadScores();
        // Every button slid fully in or out, as between animations.
        for (CButton* button : game->buttons) {
            button->hideAmount = button->hidden ? 1.0 : 0.0;
        }
    }
    ~Session() {
        game.reset();
        BindBackSurface(nullptr);
        port::GXCloseDisplay();
        port::FSOUND_Close();
    }
    void Show(std::int32_t state) {
        game->HideAllButtons();
        for (CButton* button : game->buttons) {
            button->hideAmount = 1.0;
        }
        game->state = state;
    }
    port::HeadlessSystem* system = nullptr;
    std::unique_ptr<CGame> game;
};

template <typename Setup> void RunFrames(benchmark::State& state, Setup&& setup) {
    Session session;
    setup(*session.game, session);
    bench::RunWithRatio(state, [&] { session.game->RenderFrame(); });
}

void BM_RenderMenu(benchmark::State& state) {
    RunFrames(state, [](CGame& game, Session&) { game.effectTime = 12.5; });
}
BENCHMARK(BM_RenderMenu);

void BM_RenderTattooing(benchmark::State& state) {
    RunFrames(state, [](CGame& game, Session& session) {
        session.Show(StateTattooing);
        game.level = 0;
        game.StartLevel();
        game.levelTime = 0.5; // the caption flying in
        for (CButton* button : game.buttons) {
            button->hideAmount = button->hidden ? 1.0 : 0.0;
        }
    });
}
BENCHMARK(BM_RenderTattooing);

// A level well under way (caption gone, every line of the design inked) with the question that
// its button asks fully open and both answers slid in, as the player sees it before answering.
void RunLevelWithDialog(benchmark::State& state, const char* button, const char* dialog) {
    RunFrames(state, [&](CGame& game, Session& session) {
        session.Show(StateTattooing);
        game.level = 0;
        game.StartLevel();
        game.levelTime = 30.0;
        const NativeBitmap* stencil = game.stencilImage.bitmap;
        NativeBitmap* ink = game.inkImage.bitmap;
        for (std::int32_t i = 0; i < stencil->width * stencil->height; ++i) {
            ink->pixels[i] = stencil->pixels[i] == 0 ? 0 : 0x2104;
        }
        game.OnButtonClicked(button);
        game.frameDelta = 1.0;
        game.AnimateDialog(); // fully open: the answers are shown
        for (CButton* shown : game.buttons) {
            shown->hideAmount = shown->hidden ? 1.0 : 0.0;
        }
        if (game.dialogPhase != 2 || game.dialogId != dialog || game.okButton->hidden) {
            state.SkipWithError("the question did not open");
        }
    });
}

void BM_RenderTattooingFinishDialog(benchmark::State& state) {
    RunLevelWithDialog(state, "tattooReady", "tattooFinished");
}
BENCHMARK(BM_RenderTattooingFinishDialog);

void BM_RenderTattooingAbortDialog(benchmark::State& state) {
    RunLevelWithDialog(state, "abortGame", "abortGame");
}
BENCHMARK(BM_RenderTattooingAbortDialog);

void BM_RenderLevelResult(benchmark::State& state) {
    RunFrames(state, [](CGame& game, Session& session) {
        session.Show(StateLevelResult);
        game.speedPercent = 87.5;
        game.accuracyPercent = 93.3;
        game.levelScore = 816;
        game.resultTimer = 0.5; // three values at rest, the points flying in
    });
}
BENCHMARK(BM_RenderLevelResult);

void BM_RenderGameOver(benchmark::State& state) {
    RunFrames(state, [](CGame& game, Session& session) {
        session.Show(StateGameOver);
        game.totalScore = 4321;
        game.gameOverTimer = 5.0;
    });
}
BENCHMARK(BM_RenderGameOver);

void BM_RenderCredits(benchmark::State& state) {
    RunFrames(state, [](CGame& game, Session& session) {
        session.Show(StateCredits);
        game.creditsTimer = 12.7; // four lines, some flying
    });
}
BENCHMARK(BM_RenderCredits);

void BM_RenderVictory(benchmark::State& state) {
    RunFrames(state, [](CGame& game, Session& session) {
        session.Show(StateVictory);
        game.totalScore = 9870;
        game.victoryTimer = 3.0;
    });
}
BENCHMARK(BM_RenderVictory);

void BM_RenderHighScores(benchmark::State& state) {
    RunFrames(state, [](CGame& game, Session& session) {
        session.Show(StateHighScores);
        game.highScoresTimer = 2.5; // rows still arriving
    });
}
BENCHMARK(BM_RenderHighScores);

} // namespace
