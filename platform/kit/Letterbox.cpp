#include "platform/kit/Letterbox.h"

#include <algorithm>

namespace port::kit {

int LargestScale(int areaWidth, int areaHeight, int width, int height) {
    if (width <= 0 || height <= 0) {
        return 1;
    }
    return std::max(1, std::min(areaWidth / width, areaHeight / height));
}

Letterbox FitPicture(int surfaceWidth, int surfaceHeight) {
    Letterbox box;
    box.scale = LargestScale(surfaceWidth, surfaceHeight);
    box.left = (surfaceWidth - kPictureWidth * box.scale) / 2;
    box.top = (surfaceHeight - kPictureHeight * box.scale) / 2;
    return box;
}

VisibleRect ClipToPicture(VisibleRect rect) {
    const int x0 = std::clamp(rect.x, 0, kPictureWidth);
    const int y0 = std::clamp(rect.y, 0, kPictureHeight);
    const int x1 = std::clamp(rect.x + std::max(rect.width, 0), x0, kPictureWidth);
    const int y1 = std::clamp(rect.y + std::max(rect.height, 0), y0, kPictureHeight);
    return VisibleRect{x0, y0, x1 - x0, y1 - y0};
}

namespace {
// Floor division, so positions left of or above the picture never round onto its first pixel
// from the wrong side (they are clamped to it anyway, but the arithmetic stays honest).
int FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return static_cast<int>(q);
}
} // namespace

PicturePoint MapToPicture(int windowX, int windowY, int windowWidth, int windowHeight,
                          int surfaceWidth, int surfaceHeight) {
    // Window points to surface pixels (equal unless the screen is HiDPI).
    const std::int64_t px =
        windowWidth > 0 ? FloorDiv(std::int64_t{windowX} * surfaceWidth, windowWidth) : windowX;
    const std::int64_t py =
        windowHeight > 0 ? FloorDiv(std::int64_t{windowY} * surfaceHeight, windowHeight) : windowY;
    const Letterbox box = FitPicture(surfaceWidth, surfaceHeight);
    const int x = FloorDiv(px - box.left, box.scale);
    const int y = FloorDiv(py - box.top, box.scale);
    return PicturePoint{std::clamp(x, 0, kPictureWidth - 1), std::clamp(y, 0, kPictureHeight - 1)};
}

} // namespace port::kit
