#include "game/Game.h"
#include "screens/ScreenParts.h"

void CGame::DrawMenuScreen() {
    DrawPlasma();
    // Short screens show only the plasma and the buttons.
    if (screenHeightMetric <= 300) {
        return;
    }
    const std::string title = "Velkora 1.1";
    smallFont.DrawText(title, screens::CentredX(smallFont, title, 120), 10, 0.0);
    const std::string maker = "by brenmoth";
    smallFont.DrawText(maker, screens::CentredX(smallFont, maker, 120), 295, 0.0);
}
