#include "game/Game.h"
#include "gfx/STGapiBuffer.h"
#include "screens/ScreenParts.h"

#include <cstddef>

using screens::Clamp01;

void CGame::DrawResultScreen() {
    const double t = resultTimer;
    const std::int32_t panelY = screens::ResultPanelY(t);
    // The plasma is not told what the panel covers: its shown pixels are thin lines, which
    // hide few of the plasma's blocks of eight, and marking them costs more than it saves.
    DrawPlasma();
    smallFont.DrawText(screens::FormatPercent(speedPercent), 100, 4, Clamp01(t - 3.0));
    smallFont.DrawText(screens::FormatPercent(accuracyPercent), 152, 51, Clamp01(t - 2.0));
    smallFont.DrawText(screens::FormatPercent((speedPercent * accuracyPercent) * 0.01), 118, 99,
                       Clamp01(t - 1.0));
    // The points sit in the panel's oval, centred on column 130.
    const std::string points = screens::FormatNumber(levelScore);
    largeFont.DrawText(points, screens::CentredX(largeFont, points, 130), 185, Clamp01(t));
    // Last, keyed: the texts show through the panel's black background. Most of the panel is
    // that background, so only its shown runs are copied.
    if (frameCover.active) {
        resultPanelRuns.BlitKeyed(gBackSurface, resultPanelImage.bitmap, 0, panelY);
    } else {
        screens::BlitWholeKeyed(resultPanelImage, 0, panelY);
    }
}

void CGame::DrawGameOverScreen() {
    const double t = gameOverTimer;
    screens::BlitWhole(gameOverImage, 0, screenHeightMetric - 320);
    const std::string caption = "final score:";
    smallFont.DrawText(caption, screens::CentredX(smallFont, caption, 120), 20,
                       Clamp01((t - 6.0) * 0.5));
    const std::string score = screens::FormatNumber(totalScore);
    largeFont.DrawText(score, screens::CentredX(largeFont, score, 120), 70,
                       Clamp01((t - 4.0) * 0.5));
}

void CGame::DrawHighScoreScreen() {
    DrawPlasma();
    // Seconds since entering, running back at double speed while leaving.
    auto t = static_cast<float>(5.0 - highScoresTimer);
    if (t < 0.0f) {
        t = 0.0f;
    }
    if (t > 5.0f) {
        t = 5.0f;
    }
    const bool tall = screenHeightMetric >= 320;
    const int rows = tall ? 10 : 8;
    DrawTimedText(false, tall ? "top 10" : "top 8", 40, 10, 1.5f, 10.0f, t);
    for (int i = 0; i < rows; ++i) {
        // A table shorter than the list (never so when read from the score file) shows only the
        // rows it has.
        if (static_cast<std::size_t>(i) >= highScores.size()) {
            break;
        }
        DrawTimedText(false, screens::FormatRank(i + 1, highScores[static_cast<std::size_t>(i)]),
                      60, 40 + 25 * i, static_cast<float>(1.5 + 0.25 * i), 10.0f, t);
    }
}
