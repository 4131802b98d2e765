/*
 * Turns PNG or GIF bytes in memory into plain RGB bytes through stb_image, whose implementation is
 * compiled here for those two formats and without file access. DecodePicture blends the library's
 * four-channel buffer down to three channels and frees it, so the caller owns just the returned
 * picture. Both makers answer nullptr for a side outside 1 .. kMaxSide.
 */
#include "gfx/PictureDecoder.h"

#include <limits>

#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace port {
namespace {
// Larger than any picture the game has, small enough that width * height * 3 never overflows.
constexpr int kMaxSide = 16384;
} // namespace

std::unique_ptr<DecodedPicture> DecodePicture(const unsigned char* data, std::size_t size) {
    // stb_image takes the length as an int, so a larger size is refused before the cast could
    // change it.
    if (data == nullptr || size == 0 ||
        size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Four channels are asked for whatever the file holds, so the loop below finds an alpha byte
    // for each pixel; an opaque picture gets 255 and keeps its colours.
    stbi_uc* rgba =
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (rgba == nullptr) {
        return nullptr;
    }
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        stbi_image_free(rgba);
        return nullptr;
    }
    auto picture = std::make_unique<DecodedPicture>();
    picture->width = width;
    picture->height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    picture->rgb.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        // The division truncates: colour 200 at alpha 128 gives 25600 / 255 = 100.
        const unsigned alpha = rgba[i * 4 + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            // Composited over black: fully transparent becomes 0, the transparent colour.
            picture->rgb[i * 3 + c] = static_cast<std::uint8_t>(rgba[i * 4 + c] * alpha / 255u);
        }
    }
    stbi_image_free(rgba);
    return picture;
}

std::unique_ptr<DecodedPicture> MakeBlankPicture(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return nullptr;
    }
    auto picture = std::make_unique<DecodedPicture>();
    picture->width = width;
    picture->height = height;
    picture->rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    return picture;
}

} // namespace port
