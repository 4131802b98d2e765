#include "game/Game.h"
#include "screens/ScreenParts.h"

void CGame::DrawVictoryScreen() {
    screens::BlitWhole(victoryImage, 0, screenHeightMetric - 320);
    // The panel grows from 16 to 96 rows during the first second, centred on row 270. Its rows
    // and the texts' are fixed screen rows, not measured from the screen height.
    const std::int32_t h = screens::VictoryPanelHeight(victoryTimer);
    DrawPanel(10, 270 - h / 2, 220, h);
    const std::string caption = "final score:";
    smallFont.DrawText(caption, screens::CentredX(smallFont, caption, 120), 230,
                       screens::Clamp01((victoryTimer - 4.0) * 0.5));
    const std::string score = screens::FormatNumber(totalScore);
    largeFont.DrawText(score, screens::CentredX(largeFont, score, 120), 260,
                       screens::Clamp01((victoryTimer - 2.0) * 0.5));
}
