#pragma once
// Decodes a stored PNG or GIF into 8-bit RGB rows, top row first. This stands where the
// handheld's shell image loader and its platform bitmap stood.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace port {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes: red, green, blue
};

// nullptr when the bytes are not a picture we can read. Transparency is flattened onto black,
// so a see-through pixel comes out as the game's transparent colour.
std::unique_ptr<DecodedPicture> DecodePicture(const unsigned char* data, std::size_t size);

// A blank picture of the given size, all black; nullptr for a size that cannot be made.
std::unique_ptr<DecodedPicture> MakeBlankPicture(int width, int height);

} // namespace port
