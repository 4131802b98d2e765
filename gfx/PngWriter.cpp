/*
 * Widens a frame of RGB565 pixels to 24-bit RGB, encodes that as a PNG into a byte vector through
 * stb's callback, then hands the finished bytes to WriteFileNoLinks. The file is not touched until
 * encoding has succeeded, so an earlier failure leaves the path as it was.
 */
#include "gfx/PngWriter.h"

#include "platform/FileAccess.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace port {

namespace {

// Adds at the end, so the bytes stay in order however many pieces the encoder delivers; context is
// the png vector.
void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

} // namespace

bool WriteRgb565Png(const std::string& path, const std::uint16_t* pixels, int width, int height,
                    std::string& error) {
    if (pixels == nullptr || width < 1 || height < 1) {
        error = "cannot write " + path + ": no picture";
        return false;
    }
    // The cast comes first so the product is computed in size_t, not int. Source rows must follow
    // one another without padding.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        const unsigned p = pixels[i];
        const unsigned r = (p >> 11) & 0x1F;
        const unsigned g = (p >> 5) & 0x3F;
        const unsigned b = p & 0x1F;
        // Full red 31 gives 248 | 7 = 255, where the shift alone would stop at 248; six-bit green
        // 63 gives 252 | 3 = 255.
        rgb[i * 3] = static_cast<std::uint8_t>(r << 3 | r >> 2);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(g << 2 | g >> 4);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(b << 3 | b >> 2);
    }
    // Encoded in memory and written by us: stb's own writer follows links and cannot tell a
    // full disk from success.
    std::vector<std::uint8_t> png;
    if (stbi_write_png_to_func(&Append, &png, width, height, 3, rgb.data(), width * 3) == 0) {
        error = "cannot encode " + path;
        return false;
    }
    return WriteFileNoLinks(path, png.data(), png.size(), Creation::Replace, error);
}

} // namespace port
