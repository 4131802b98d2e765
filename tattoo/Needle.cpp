#include "game/Game.h"
#include "game/Rgb565.h"
#include "tattoo/LevelPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

void CGame::TickTattooing() {
    const double dt = frameDelta;

    // Reset before React, so the next rating is due 25 s on even when this one stays silent.
    ratingTimer -= dt;
    if (ratingTimer < 0.0) {
        ratingTimer = 25.0;
        React("arvio");
    }

    painTimer += dt;

    // Silent for two seconds, then a swell to 0.1; from the level time before this tick's step.
    double volume = (levelTime - 2.0) * 0.5;
    if (volume < 0.0) {
        volume = 0.0;
    } else if (volume > 0.1) {
        volume = 0.1;
    }
    needleSound.SetVolume(static_cast<float>(volume));

    levelTime += dt;

    if (!penDown || buttonGrabbed) {
        return;
    }
    // Strictly inside: the grid's first column and row do not ink, its last ones do.
    if (!(gridX < penX && penX < gridX + gridWidth && gridY < penY && penY < gridY + gridHeight)) {
        return;
    }
    if (inkGrid == nullptr) {
        return;
    }

    // Not clamped: the needle keeps draining below zero.
    inkLevel -= dt;

    const double left = inkLevel < 0.0 ? 0.0 : inkLevel;
    double f = 1.0 - 0.5 * left;
    if (f < 0.4) {
        f = 0.4;
    } else if (f > 1.0) {
        f = 1.0;
    }

    const std::int32_t cx = std::clamp(penX - gridX, 1, gridWidth - 2);
    const std::int32_t cy = std::clamp(penY - gridY, 1, gridHeight - 2);

    // An empty needle still complains.
    CheckMiss(cx, cy);

    if (!(f < 1.0)) {
        return;
    }

    const std::int32_t skinRowOffset = 320 - screenHeightMetric;
    const std::uint8_t ink = f <= 0.5 ? 2 : 1;
    for (std::int32_t i = -1; i <= 1; ++i) {
        for (std::int32_t j = -1; j <= 1; ++j) {
            std::uint8_t& cell = inkGrid[static_cast<std::size_t>(cy + j) * gridWidth +
                                         static_cast<std::size_t>(cx + i)];
            if (cell == 2) {
                continue; // dark ink is final
            }
            // Sampled at the stylus, not at the limited centre: one pixel off at the far edges.
            const std::uint16_t skin = PixelOr0(skinImage, penX + i, penY + j + skinRowOffset);
            cell = ink;
            const std::uint32_t c = UnpackRgb565(skin);
            const auto r = static_cast<std::uint32_t>((c & 0xFF) * f) & 0xFF;
            const auto g = static_cast<std::uint32_t>(((c >> 8) & 0xFF) * f) & 0xFF;
            const auto b = static_cast<std::uint32_t>(((c >> 16) & 0xFF) * f) & 0xFF;
            SetPixelIfInside(inkImage, cx + i, cy + j, PackRgb565(r | g << 8 | b << 16));
        }
    }
}

void CGame::CheckMiss(std::int32_t cx, std::int32_t cy) {
    const std::int32_t x0 = std::max(cx - 4, 0);
    const std::int32_t x1 = std::min(cx + 4, gridWidth - 1);
    const std::int32_t y0 = std::max(cy - 4, 0);
    const std::int32_t y1 = std::min(cy + 4, gridHeight - 1);
    for (std::int32_t x = x0; x <= x1; ++x) {
        for (std::int32_t y = y0; y <= y1; ++y) {
            if (PixelOr0(stencilImage, x, y) != 0) {
                return;
            }
        }
    }
    React("miss");
}

void CGame::RegisterPainTap() {
    if (state != StateTattooing) {
        return;
    }
    // The series is timed from its first press, not from the latest one.
    if (painTimer > 3.0) {
        painTimer = 0.0;
        painTapCount = 1;
    } else if (painTapCount >= 3) {
        React("sattuu");
        painTimer = 0.0;
        painTapCount = 0;
    } else {
        painTapCount += 1;
    }
}
