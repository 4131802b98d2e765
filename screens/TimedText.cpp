/*
 * Draws a small-font line scattered as its time window dictates; outside that window it returns
 * before measuring or drawing the text.
 */
#include "game/Game.h"
#include "screens/ScreenParts.h"

void CGame::DrawTimedText(bool centred, const std::string& text, std::int32_t x, std::int32_t y,
                          float start, float stay, float now) {
    const std::optional<double> scatter = screens::TimedTextScatter(start, stay, now);
    if (!scatter) {
        return;
    }
    if (centred) {
        x = screens::CentredX(smallFont, text, x);
    }
    smallFont.DrawText(text, x, y, *scatter);
}
