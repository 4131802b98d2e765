/*
 * Times the plasma kernel by itself on a headless back end and reports its fastest batch. One
 * lambda draws and times a batch, and the clock t runs on from batch to batch.
 */
#include "app/web/PlasmaBench.h"

#include "game/Game.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/web/WebSystem.h"
#include "screens/PlasmaKernel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

double RunPlasmaBench(int frames) {
    // The same frames as tattoo_bench's plasma: the menu's clock steps 35 ms a frame.
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    CGame game; // fills the trigonometry tables and the palette
    std::vector<std::uint16_t> frame(static_cast<std::size_t>(port::kPictureWidth) *
                                     port::kPictureHeight);
    auto kernel = std::make_unique<plasma::CPlasmaKernel>();
    kernel->Prepare(sineTable, cosineTable, game.plasmaPalette);
    std::int64_t t = 0;
    const auto batch = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPlasmaBenchBatch; ++i) {
            kernel->Draw(t, frame.data());
            t += 107;
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    // The warm-up batch's time is thrown away.
    batch();
    double best = batch();
    // The two batches already drawn count towards frames, and the rest is rounded up to whole
    // batches: 500 or fewer adds none, 600 adds one and so draws 750.
    for (int done = 2 * kPlasmaBenchBatch; done < frames; done += kPlasmaBenchBatch) {
        port::web::YieldToPage();
        best = std::min(best, batch());
    }
    // Covers only the last frame drawn, so checksums are comparable only between runs with the
    // same number of batches; unsigned overflow wraps.
    unsigned checksum = 0;
    for (std::uint16_t pixel : frame) {
        checksum = checksum * 31u + pixel;
    }
    std::printf("bench plasma %d frames %.3f ms (checksum %08x)\n", kPlasmaBenchBatch, best,
                checksum);
    return best;
}
