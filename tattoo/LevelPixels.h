#pragma once
// Pixel reads of the level's images. The game's own art always loads and covers the grid; an
// image that did not load, or a point off it, reads as black (0) instead of outside memory.
#include "gfx/Bitmap.h"

#include <cstddef>
#include <cstdint>

inline std::uint16_t PixelOr0(const CGDIBitmap& image, std::int32_t x, std::int32_t y) {
    const NativeBitmap* bitmap = image.bitmap;
    if (bitmap == nullptr || bitmap->pixels == nullptr || x < 0 || y < 0 || x >= bitmap->width ||
        y >= bitmap->height) {
        return 0;
    }
    return bitmap->pixels[x + static_cast<std::ptrdiff_t>(y) * bitmap->width];
}

// Writes are dropped the same way.
inline void SetPixelIfInside(CGDIBitmap& image, std::int32_t x, std::int32_t y,
                             std::uint16_t value) {
    NativeBitmap* bitmap = image.bitmap;
    if (bitmap == nullptr || bitmap->pixels == nullptr || x < 0 || y < 0 || x >= bitmap->width ||
        y >= bitmap->height) {
        return;
    }
    bitmap->pixels[x + static_cast<std::ptrdiff_t>(y) * bitmap->width] = value;
}
