// The level's two heavy steps, each as a ratio to a copy of the back buffer: counting the errors
// of a worked grid (every rating and every finished level does it) and drawing one frame of the
// tattooing screen.
#include "bench/BenchSupport.h"
#include "game/Game.h"
#include "gfx/STGapiBuffer.h"
#include "platform/headless/HeadlessSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// A level half done: a design of crossing lines over a skin, its upper half inked dark with a
// ragged edge, a few light strokes and a scribble far off the lines.
struct Level {
    Level() {
        game = bench::MakeHeadlessGame();
        game->gridX = 73;
        game->gridY = 139;
        game->gridWidth = 95;
        game->gridHeight = 165;
        game->skinImage.Create(240, 320);
        for (std::size_t i = 0; i < bench::kBackBufferPixels; ++i) {
            game->skinImage.bitmap->pixels[i] = static_cast<std::uint16_t>(0xA58B + (i % 7));
        }
        game->stencilImage.Create(95, 165);
        game->inkImage.Create(95, 165);
        game->inkGrid = new std::uint8_t[95 * 165]();
        for (int y = 0; y < 165; ++y) {
            for (int x = 0; x < 95; ++x) {
                const bool line = x % 19 == 9 || y % 23 == 11 || (x + y) % 31 == 0;
                const std::size_t i = static_cast<std::size_t>(y) * 95 + x;
                game->stencilImage.bitmap->pixels[i] = line ? 0x0540 : 0;
                std::uint8_t cell = 0;
                if (y < 80 + (x % 5) && (line || (x + y) % 3 == 0)) {
                    cell = 2;
                } else if ((x * 7 + y) % 41 == 0) {
                    cell = 1;
                } else if (x > 60 && x < 70 && y > 120 && y < 130) {
                    cell = 2;
                }
                game->inkGrid[i] = cell;
                game->inkImage.bitmap->pixels[i] = cell == 0 ? 0 : 0x4224;
            }
        }
        game->state = StateTattooing;
        game->levelTime = 10.0;
        game->inkLevel = 5.0;
    }
    ~Level() {
        game.reset();
        BindBackSurface(nullptr);
    }
    std::unique_ptr<CGame> game;
};

void BM_CountErrors(benchmark::State& state) {
    Level level;
    std::int32_t errors = 0;
    bench::RunWithRatio(state, [&] {
        errors = level.game->CountErrors();
        benchmark::DoNotOptimize(errors);
    });
    state.counters["errors"] = errors;
}
BENCHMARK(BM_CountErrors);

void BM_TattooingFrame(benchmark::State& state) {
    Level level;
    bench::RunWithRatio(state, [&] {
        level.game->RenderFrame();
        benchmark::DoNotOptimize(level.game->backBuffer);
    });
}
BENCHMARK(BM_TattooingFrame);

} // namespace
