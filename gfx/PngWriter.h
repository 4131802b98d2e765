#pragma once
// Writes an RGB565 frame as a PNG, each channel widened by repeating its top bits.
#include <cstdint>
#include <string>

namespace port {

bool WriteRgb565Png(const std::string& path, const std::uint16_t* pixels, int width, int height);

} // namespace port
