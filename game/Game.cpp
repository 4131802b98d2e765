#include "game/Game.h"

#include <cmath>

std::int32_t sineTable[1024];
std::int32_t cosineTable[1024];

CGame* gGame = nullptr;
CGame* gGameMain = nullptr;

CGame::CGame() {
    // Members start empty (samples, images, fonts, lists); every other field has its start value
    // from the declaration, including those a later step sets before use, so nothing is ever
    // read undefined.
    exitFade = 0.0;
    exiting = 0;
    mirrorX = false;
    screenWidthMetric = 0;
    screenHeightMetric = 0;
    focusCounter = 0;
    scoreFilePath = "/tattooscores.dat";
    state = StateMenu;
    level = 0;
    ratingTimer = 0.0;
    for (int i = 0; i < 1024; ++i) {
        const double angle = i * (1.0 / 1024.0) * (2.0 * M_PI);
        sineTable[i] = static_cast<std::int32_t>(std::sin(angle) * 1024.0);
        cosineTable[i] = static_cast<std::int32_t>(std::cos(angle) * 1024.0);
    }
    running = true;
    gGame = this;
    frameDelta = 0.0;
    inkGrid = nullptr;
    dialogOpenness = 0.0;
    plasmaPaletteSize = 512;
    dialogPhase = 0;
    plasmaPalette = new std::uint16_t[plasmaPaletteSize];
    BuildPlasmaPalette();
    if (port::GetVersionMajor() == 5) {
        mirrorX = true;
    }
}

CGame::~CGame() {
    if (loadingImage != nullptr) {
        delete loadingImage;
        loadingImage = nullptr;
    }
    delete[] plasmaPalette;
    plasmaPalette = nullptr;
    delete[] backBuffer;
    backBuffer = nullptr;
    gGame = nullptr;
    delete[] inkGrid;
    inkGrid = nullptr;
    // Buttons normally went with Shutdown; a game torn down without it must not leak them.
    for (CButton* button : buttons) {
        delete button;
    }
    buttons.clear();
}
