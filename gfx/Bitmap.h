#pragma once
#include <cstdint>

// A number no other NativeBitmap of this run has had: what is worked out once from a picture
// (its visible runs) can tell a picture made later at the same address from the one it came from.
std::uint64_t NextBitmapSerial();

// An RGB565 pixel block: pixel (x, y) is pixels[x + y * width], top row first, no padding.
struct NativeBitmap {
    std::uint16_t* pixels = nullptr; // absent when the conversion failed
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t serial = NextBitmapSerial();
};

// The one-pointer holder that owns a NativeBitmap and its pixels. Never copied.
class CGDIBitmap {
  public:
    CGDIBitmap() = default;
    ~CGDIBitmap();
    CGDIBitmap(const CGDIBitmap&) = delete;
    CGDIBitmap& operator=(const CGDIBitmap&) = delete;

    // Replaces the image with an all-black one of that size; 0 (previous image kept) on failure.
    int Create(std::int32_t width, std::int32_t height);
    // Replaces the image with the picture resource; 0, and an empty holder, when it is missing
    // or cannot be decoded.
    int LoadFromResource(int id);
    // Starts decoding the picture resource on another thread, for a LoadFromResource of it soon
    // after (port::DropPrefetchedPictures ends what no load took).
    static void Prefetch(int id);
    // Re-creates dest as a w x h copy of this image's rectangle at (x, y). Always 1.
    int CopyArea(CGDIBitmap& dest, std::int32_t x, std::int32_t y, std::int32_t w,
                 std::int32_t h) const;
    void Free();

    NativeBitmap* bitmap = nullptr;
};
