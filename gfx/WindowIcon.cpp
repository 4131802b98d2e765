/*
 * Turns a GIF resource into RGBA pixels by way of the picture decoder, and gives back an empty
 * icon when the lookup or the decoding fails.
 */
#include "gfx/WindowIcon.h"

#include "gfx/PictureDecoder.h"
#include "platform/Resources.h"

#include <cstddef>
#include <memory>

namespace port {

IconImage LoadWindowIcon(int resourceId) {
    IconImage icon;
    const Resource* resource = FindResource("GIF", resourceId);
    if (resource == nullptr) {
        return icon;
    }
    const std::unique_ptr<DecodedPicture> picture = DecodePicture(resource->data, resource->size);
    if (!picture) {
        return icon;
    }
    // The cast comes before the multiplication, so the pixel count is computed as a size_t. Pixel
    // 2 is read from byte 6 of rgb and written from byte 8 of rgba.
    const std::size_t pixels = static_cast<std::size_t>(picture->width) * picture->height;
    icon.rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* rgb = &picture->rgb[i * 3];
        // The same test as the game's colour key on loaded pictures: every channel below 8.
        const bool transparent = rgb[0] < 8 && rgb[1] < 8 && rgb[2] < 8;
        icon.rgba[i * 4] = rgb[0];
        icon.rgba[i * 4 + 1] = rgb[1];
        icon.rgba[i * 4 + 2] = rgb[2];
        icon.rgba[i * 4 + 3] = transparent ? 0 : 255;
    }
    icon.width = picture->width;
    icon.height = picture->height;
    return icon;
}

} // namespace port
