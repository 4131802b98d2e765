/*
 * Gives the benchmarks a game object on a headless system and the time of one plain back buffer
 * copy, the yardstick for their ratios.
 */
#include "bench/BenchSupport.h"

#include "game/Game.h"
#include "gfx/STGapiBuffer.h"
#include "platform/headless/HeadlessSystem.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace bench {

std::unique_ptr<CGame> MakeHeadlessGame() {
    auto headless = std::make_unique<port::HeadlessSystem>();
    headless->SetCounter(1'000'000);
    // Installed before the game is constructed, so the constructor already finds the headless
    // system in place.
    port::InstallSystem(std::move(headless));
    auto game = std::make_unique<CGame>();
    game->screenWidth = 240;
    game->screenHeight = 320;
    game->screenWidthMetric = 240;
    game->screenHeightMetric = 320;
    game->backBuffer = new std::uint16_t[kBackBufferPixels]();
    BindBackSurface(game->backBuffer);
    return game;
}

double MemcpyBaselineSeconds() {
    // Measured on the first call only, which pays for 25 rounds of 200 copies; later calls return
    // the stored figure.
    static const double seconds = [] {
        std::vector<std::uint16_t> from(kBackBufferPixels, 0x1234);
        std::vector<std::uint16_t> to(kBackBufferPixels, 0);
        double best = std::numeric_limits<double>::max();
        constexpr int kBatch = 200;
        for (int round = 0; round < 25; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBatch; ++i) {
                // Changing a source pixel each time keeps the copies from being identical work.
                from[static_cast<std::size_t>(i) % kBackBufferPixels] =
                    static_cast<std::uint16_t>(i);
                std::memcpy(to.data(), from.data(), kBackBufferPixels * 2);
                benchmark::DoNotOptimize(to.data());
                benchmark::ClobberMemory();
            }
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Interruptions only make a round slower, so the minimum is the steadiest estimate.
            best = std::min(best, elapsed / kBatch);
        }
        return best;
    }();
    return seconds;
}

} // namespace bench
