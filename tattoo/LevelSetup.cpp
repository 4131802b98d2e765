#include "game/Game.h"
#include "game/Rgb565.h"
#include "tattoo/LevelPixels.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Customer {
    int photograph;
    float voicePitch;
};

// By level mod 3: the three customers take turns.
constexpr Customer kCustomers[3] = {{149, 1.0f}, {151, 0.8f}, {150, 0.9f}};

constexpr int kLevels = 12;
constexpr int kDesigns[kLevels] = {170, 171, 172, 173, 174, 175, 193, 194, 195, 196, 197, 198};

void Show(CButton* button) {
    if (button != nullptr) {
        button->hidden = false;
    }
}

} // namespace

void CGame::StartLevel() {
    musicSound.Stop();
    ratingTimer = 35.0;
    lastRating = -1;
    painTapCount = 0;
    painTimer = 0.0;
    effectTime = 0.0;

    // Only level 12 gets here once all designs are done; anything past it would read beyond the
    // design table, so it counts as done too.
    if (level >= kLevels) {
        EnterVictory();
        return;
    }

    needleSound.Play(1.0f, true, 0.0f);

    const Customer& customer = kCustomers[level % 3];
    skinImage.LoadFromResource(customer.photograph);
    voicePitch = customer.voicePitch;

    stencilImage.LoadFromResource(kDesigns[level]);

    // The stencil is coloured from the skin under the grid, so the grid must be placed first;
    // the handheld read these before they were set on the first level.
    gridHeight = 165;
    gridX = 73;
    gridY = screenHeightMetric - 181;
    gridWidth = 95;
    PrepareStencil();

    inkLevel = 9.0;
    dialogOpenness = 0.0;
    dialogPhase = 0;
    voiceCooldown = -1.0;
    gridHeight = 165;
    gridX = 73;
    gridY = screenHeightMetric - 181;
    gridWidth = 95;

    delete[] inkGrid;
    inkGrid = new std::uint8_t[static_cast<std::size_t>(gridWidth) * gridHeight]();

    inkImage.Create(gridWidth, gridHeight);

    // Loading is not play time.
    frameTimer.Mark();

    HideAllButtons();
    Show(inkButton);
    Show(tattooReadyButton);
    Show(abortGameButton);

    state = StateTattooing;
    levelTime = 0.0;

    React("thiskind");
}

void CGame::PrepareStencil() {
    NativeBitmap* stencil = stencilImage.bitmap;
    if (stencil == nullptr || stencil->pixels == nullptr) {
        return;
    }
    const std::int32_t skinRowOffset = 320 - screenHeightMetric;
    for (std::int32_t x = 0; x < stencil->width; ++x) {
        for (std::int32_t y = 0; y < stencil->height; ++y) {
            std::uint16_t& pixel =
                stencil->pixels[x + static_cast<std::ptrdiff_t>(y) * stencil->width];
            if (pixel != 0) {
                // Background: transparent.
                pixel = 0;
            } else {
                // A line: the skin's green only. Skin without green leaves no mark at all.
                const std::uint16_t skin =
                    PixelOr0(skinImage, gridX + x, gridY + y + skinRowOffset);
                const std::uint32_t green = (UnpackRgb565(skin) >> 8) & 0xFF;
                pixel = PackRgb565(green * 256);
            }
        }
    }
}
