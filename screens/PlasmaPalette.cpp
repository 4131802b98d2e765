/*
 * Fills the plasma's colour table with one full sine and cosine turn, so the last entry leads
 * smoothly back into the first.
 */
#include "game/Game.h"
#include "game/Rgb565.h"

#include <cmath>

void CGame::BuildPlasmaPalette() {
    for (std::int32_t i = 0; i < plasmaPaletteSize; ++i) {
        // Slightly below 2 pi, as written: entry 384 comes out (0, 95, 0) because of it.
        const double theta =
            (static_cast<double>(i) / static_cast<double>(plasmaPaletteSize)) * 6.2831853071795;
        const double s = std::sin(theta);
        const double c = std::cos(theta);
        const auto a = static_cast<std::uint32_t>((s + 1.0) * 40.0);
        const auto b = static_cast<std::uint32_t>((c + 1.0) * 96.0);
        // The sine gives both outer channels 0..80, the cosine green 0..192.
        plasmaPalette[i] = PackRgb565(a | b << 8 | a << 16);
    }
}
