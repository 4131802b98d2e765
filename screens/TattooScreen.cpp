#include "game/Game.h"
#include "screens/ScreenParts.h"

#include <cstdio>

void CGame::DrawTattooScreen() {
    // What the buttons and an open question will cover is left out.
    const CCoverMask* cover = frameCover.active ? &frameCover : nullptr;
    // The photo keeps its bottom at the bottom of the physical screen.
    screens::BlitWholeUncovered(skinImage, 0, screenHeightMetric - 320, cover);
    screens::BlitWholeKeyedUncovered(stencilImage, gridX, gridY, cover);
    // Ink after the design, so inked pixels cover its lines.
    screens::BlitWholeKeyedUncovered(inkImage, gridX, gridY, cover);
    if (levelTime < 5.0) {
        char caption[32];
        std::snprintf(caption, sizeof caption, "LEVEL %lld...", static_cast<long long>(level) + 1);
        smallFont.DrawText(caption, 50, screenHeightMetric - 100,
                           screens::CaptionScatter(levelTime));
    }
}
