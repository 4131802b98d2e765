#include "game/Game.h"
#include "screens/ScreenParts.h"

#include <cstdio>

void CGame::DrawTattooScreen() {
    // The photo keeps its bottom at the bottom of the physical screen.
    screens::BlitWhole(skinImage, 0, screenHeightMetric - 320);
    screens::BlitWholeKeyed(stencilImage, gridX, gridY);
    // Ink after the design, so inked pixels cover its lines.
    screens::BlitWholeKeyed(inkImage, gridX, gridY);
    if (levelTime < 5.0) {
        char caption[32];
        std::snprintf(caption, sizeof caption, "LEVEL %lld...", static_cast<long long>(level) + 1);
        smallFont.DrawText(caption, 50, screenHeightMetric - 100,
                           screens::CaptionScatter(levelTime));
    }
}
