#pragma once
// Writes an RGB565 frame as a PNG, each channel widened by repeating its top bits.
#include <cstdint>
#include <string>

namespace port {

// The file is created or rewritten, never through a link at its name. False with a one-line
// reason when any of it could not be written.
bool WriteRgb565Png(const std::string& path, const std::uint16_t* pixels, int width, int height,
                    std::string& error);

} // namespace port
