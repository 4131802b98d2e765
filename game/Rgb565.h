#pragma once
#include <cstdint>

// Colour word: red in bits 7..0, green 15..8, blue 23..16. The low bits are dropped, not rounded.
constexpr std::uint16_t PackRgb565(std::uint32_t colour) {
    const std::uint32_t r = colour & 0xFF;
    const std::uint32_t g = (colour >> 8) & 0xFF;
    const std::uint32_t b = (colour >> 16) & 0xFF;
    return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// The low bits of each channel come back as 0, so packing an unpacked pixel gives it back.
constexpr std::uint32_t UnpackRgb565(std::uint16_t pixel) {
    const std::uint32_t r5 = (pixel >> 11) & 0x1F;
    const std::uint32_t g6 = (pixel >> 5) & 0x3F;
    const std::uint32_t b5 = pixel & 0x1F;
    return (r5 << 3) | (g6 << 2) << 8 | (b5 << 3) << 16;
}
