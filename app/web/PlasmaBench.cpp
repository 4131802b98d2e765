#include "app/web/PlasmaBench.h"

#include "game/Game.h"
#include "platform/headless/HeadlessSystem.h"
#include "screens/PlasmaKernel.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

double RunPlasmaBench(int frames) {
    // The same frames as tattoo_bench's plasma: the menu's clock steps 35 ms a frame.
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    CGame game; // fills the trigonometry tables and the palette
    std::vector<std::uint16_t> frame(static_cast<std::size_t>(plasma::kWidth) * plasma::kHeight);
    auto kernel = std::make_unique<plasma::CPlasmaKernel>();
    kernel->Prepare(sineTable, cosineTable, game.plasmaPalette);
    std::int64_t t = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        kernel->Draw(t, frame.data());
        t += 107;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    unsigned checksum = 0;
    for (std::uint16_t pixel : frame) {
        checksum = checksum * 31u + pixel;
    }
    std::printf("bench plasma %d frames %.3f ms (checksum %08x)\n", frames, took.count(), checksum);
    return took.count();
}
