#include "gfx/Bitmap.h"

#include "gfx/PictureDecoder.h"
#include "gfx/PicturePrefetch.h"
#include "gfx/STGapiBuffer.h"
#include "platform/LogMessage.h"
#include "platform/Resources.h"

#include <algorithm>
#include <atomic>

std::uint64_t NextBitmapSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

CGDIBitmap::~CGDIBitmap() {
    Free();
}

void CGDIBitmap::Free() {
    if (bitmap != nullptr) {
        delete[] bitmap->pixels;
        delete bitmap;
        bitmap = nullptr;
    }
}

int CGDIBitmap::Create(std::int32_t width, std::int32_t height) {
    std::unique_ptr<port::DecodedPicture> blank = port::MakeBlankPicture(width, height);
    if (!blank) {
        LogMessage("CGDIBitmap::Create failed");
        return 0;
    }
    Free();
    bitmap = gBackSurface.CreateNativeBitmap(blank.get());
    // Only pixels that exist are cleared: a conversion may leave none.
    if (bitmap != nullptr && bitmap->pixels != nullptr) {
        std::fill_n(bitmap->pixels, static_cast<std::size_t>(bitmap->width) * bitmap->height,
                    std::uint16_t{0});
    }
    return 1;
}

int CGDIBitmap::LoadFromResource(int id) {
    Free();
    const port::Resource* resource = port::FindResource("GIF", id);
    if (resource == nullptr) {
        return 0;
    }
    std::unique_ptr<port::DecodedPicture> picture;
    if (!port::TakePrefetchedPicture(resource->data, resource->size, picture)) {
        picture = port::DecodePicture(resource->data, resource->size);
    }
    if (!picture) {
        // The handheld reported success here whatever happened; an undecodable picture is a
        // failure, and the holder stays empty.
        return 0;
    }
    bitmap = gBackSurface.CreateNativeBitmap(picture.get());
    return 1;
}

void CGDIBitmap::Prefetch(int id) {
    const port::Resource* resource = port::FindResource("GIF", id);
    if (resource != nullptr) {
        port::PrefetchPicture(resource->data, resource->size);
    }
}

int CGDIBitmap::CopyArea(CGDIBitmap& dest, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h) const {
    dest.Create(w, h);
    if (bitmap == nullptr || bitmap->pixels == nullptr || dest.bitmap == nullptr ||
        dest.bitmap->pixels == nullptr || dest.bitmap->width != w || dest.bitmap->height != h) {
        return 1;
    }
    // Only the part of the rectangle that lies inside the source is copied; the rest stays
    // black, so a rectangle reaching past the image never reads outside it.
    const std::int32_t left = std::max(x, 0);
    const std::int32_t right = std::min(x + w, bitmap->width);
    for (std::int32_t i = 0; i < h; ++i) {
        const std::int32_t row = y + i;
        if (row < 0 || row >= bitmap->height || left >= right) {
            continue;
        }
        const std::uint16_t* from =
            bitmap->pixels + left + static_cast<std::size_t>(row) * bitmap->width;
        std::uint16_t* to = dest.bitmap->pixels + (left - x) + static_cast<std::size_t>(i) * w;
        std::copy(from, from + (right - left), to);
    }
    return 1;
}
