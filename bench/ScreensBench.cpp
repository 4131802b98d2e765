#include "bench/BenchSupport.h"
#include "game/Game.h"
#include "screens/PlasmaKernel.h"

#include <memory>

namespace {

void BM_PlasmaFrame(benchmark::State& state) {
    CGame game; // fills the trigonometry tables and the palette
    std::vector<std::uint16_t> frame(bench::kBackBufferPixels, 0);
    auto kernelOwner = std::make_unique<plasma::CPlasmaKernel>();
    plasma::CPlasmaKernel& kernel = *kernelOwner;
    kernel.Prepare(sineTable, cosineTable, game.plasmaPalette);
    std::int64_t t = 0;
    bench::RunWithRatio(state, [&] {
        kernel.Draw(t, frame.data());
        t += 87; // about one frame of the menu
        benchmark::DoNotOptimize(frame.data());
    });
}
BENCHMARK(BM_PlasmaFrame);

void BM_PlasmaFramePlain(benchmark::State& state) {
    CGame game;
    std::vector<std::uint16_t> frame(bench::kBackBufferPixels, 0);
    std::int64_t t = 0;
    bench::RunWithRatio(state, [&] {
        plasma::DrawReference(t, sineTable, cosineTable, game.plasmaPalette, frame.data());
        t += 87;
        benchmark::DoNotOptimize(frame.data());
    });
}
BENCHMARK(BM_PlasmaFramePlain);

} // namespace
