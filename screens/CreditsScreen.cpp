#include "game/Game.h"

namespace {

struct CreditLine {
    const char* text;
    bool centred;
    std::int32_t x;
    std::int32_t y;
    bool fromBottom; // y is measured up from screenHeightMetric
    float start;
    float duration;
};

// Drawn in this order every frame; in the last group the order is not that of the start times,
// it only decides which line lies over which.
constexpr CreditLine kCredits[] = {
    {"idea by", false, 50, 40, false, 2.0f, 6.0f},
    {"vadrelo", false, 70, 70, false, 3.0f, 6.0f},
    {"code by", false, 110, 60, true, 5.0f, 7.0f},
    {"quemby", false, 120, 30, true, 6.0f, 7.0f},
    {"gfx by", false, 70, 80, false, 11.0f, 6.0f},
    {"rostipan", false, 60, 110, false, 12.0f, 6.0f},
    {"and", false, 100, 140, false, 12.5f, 6.0f},
    {"quemby", false, 70, 170, false, 13.0f, 6.0f},
    {"audio by", true, 120, 150, true, 19.0f, 6.0f},
    {"a person who", true, 120, 120, true, 20.0f, 6.0f},
    {"doesn't want", true, 120, 90, true, 21.0f, 6.0f},
    {"to confess", true, 120, 60, true, 21.5f, 6.0f},
    {"thanks to", false, 40, 20, false, 27.0f, 6.0f},
    {"ilvo", false, 70, 60, false, 28.0f, 6.0f},
    {"murkatel", false, 75, 90, false, 28.5f, 6.0f},
    {"sorvanek", false, 55, 120, false, 30.5f, 6.0f},
    {"pello", false, 75, 150, false, 30.0f, 6.0f},
    {"lunnikki", false, 70, 180, false, 29.0f, 6.0f},
    {"korvess", false, 75, 210, false, 29.5f, 6.0f},
};

} // namespace

void CGame::DrawCreditsScreen() {
    DrawPlasma();
    const auto clock = static_cast<float>(creditsTimer);
    for (const CreditLine& line : kCredits) {
        const std::int32_t y = line.fromBottom ? screenHeightMetric - line.y : line.y;
        DrawTimedText(line.centred, line.text, line.x, y, line.start, line.duration, clock);
    }
}
