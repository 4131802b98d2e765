#pragma once
#include "gfx/Bitmap.h"
#include "gfx/GX.h"
#include "gfx/PictureDecoder.h"

#include <cstddef>
#include <cstdint>

// The drawing surface over the back buffer: clipped opaque and colour-keyed copies of images.
class CSTGapiBuffer {
  public:
    static constexpr std::uint32_t kNoKey = 0xFFFF;

    CSTGapiBuffer();

    void SetBuffer(std::uint16_t* buffer) { pixels = buffer; }

    int BlitClipped(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    const NativeBitmap* image, std::int32_t srcX, std::int32_t srcY,
                    std::uint32_t key);
    int Blit(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
             const NativeBitmap* image, std::int32_t srcX, std::int32_t srcY) {
        return BlitClipped(x, y, w, h, image, srcX, srcY, kNoKey);
    }
    // The key comes before the source corner here, after it in BlitClipped.
    int BlitKeyed(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  const NativeBitmap* image, std::uint32_t key, std::int32_t srcX,
                  std::int32_t srcY) {
        return BlitClipped(x, y, w, h, image, srcX, srcY, key);
    }

    // A keyed copy of h rows of blocks x 16 pixels each (rows one after another, 0 the
    // transparent colour) to (x, y), sixteen pixels at a time: the pixels of the surface under a
    // transparent one are read and written back unchanged. Only when the whole rectangle lies on
    // a dense surface and the processor has AVX2; false, and nothing drawn, otherwise.
    bool BlitKeyedBlocks(std::int32_t x, std::int32_t y, const std::uint16_t* rows,
                         std::int32_t blocks, std::int32_t h);

    // count pixels from dest on set to colour, 32 bytes a store where the processor has AVX2.
    static void FillPixels(std::uint16_t* dest, std::size_t count, std::uint16_t colour);

    // count pixels from source to dest, through the C library's copy (inlined copies of a
    // length known only at run time come out much slower here).
    static void CopyPixels(std::uint16_t* dest, const std::uint16_t* source, std::size_t count);

    // Turns a decoded picture into a new NativeBitmap the caller owns, or nullptr.
    NativeBitmap* CreateNativeBitmap(const port::DecodedPicture* picture);
    // The picture's rows as RGB565, or nullptr (no rows, or a display that is not 16-bit).
    std::uint16_t* ConvertRows(std::int32_t width, std::int32_t height, const std::uint8_t* rgb);
    // colour is 0x00BBGGRR. Green keeps five bits on purpose: that is what the handheld did,
    // and the game's colours (white 0xFFDF) depend on it.
    static std::uint16_t ToNativeColor(std::uint32_t colour) {
        const std::uint32_t r = colour & 0xFF;
        const std::uint32_t g = (colour >> 8) & 0xFF;
        const std::uint32_t b = (colour >> 16) & 0xFF;
        return static_cast<std::uint16_t>((r & 0xF8) << 8 | (g & 0xF8) << 3 | b >> 3);
    }

    std::uint16_t* pixels = nullptr;
    port::GXDisplayProperties properties{};
    std::int32_t xStep = 0;
    std::int32_t yStep = 0;
};

extern CSTGapiBuffer gBackSurface;

void BindBackSurface(std::uint16_t* backBuffer);
