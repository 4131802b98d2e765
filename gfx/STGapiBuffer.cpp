#include "gfx/STGapiBuffer.h"

#include "platform/LogMessage.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TATTOO_BLIT_AVX2 1
#include <immintrin.h>
#endif

CSTGapiBuffer gBackSurface;

namespace {

#if defined(__SSE2__)
// Eight pixels of a keyed copy: the source's where it is not the key, the surface's elsewhere.
inline __m128i KeyedBlock(const std::uint16_t* dest, const std::uint16_t* src, __m128i key) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest));
    const __m128i below = _mm_cmpeq_epi16(s, key);
    return _mm_or_si128(_mm_and_si128(below, d), _mm_andnot_si128(below, s));
}
#endif

#ifdef TATTOO_BLIT_AVX2
bool HasAvx2() {
    static const bool hasAvx2 = __builtin_cpu_supports("avx2") != 0;
    return hasAvx2;
}

__attribute__((target("avx2"))) inline __m256i KeyedBlock16(const std::uint16_t* dest,
                                                            const std::uint16_t* src, __m256i key) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest));
    return _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi16(s, key));
}

// As KeyedRow below, sixteen pixels a block: about twice as fast over the screen-wide pictures.
// Blocks wholly of the key are not written at all and blocks without it are copied: most of
// the result panel and of every glyph is transparent.
__attribute__((target("avx2"))) void KeyedRowAvx2(std::uint16_t* dest, const std::uint16_t* src,
                                                  std::int32_t w, std::uint16_t key) {
    const __m256i keyBlock = _mm256_set1_epi16(static_cast<short>(key));
    const __m256i allSet = _mm256_set1_epi32(-1);
    const __m256i lastSource = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + (w - 16)));
    const __m256i lastBelow = _mm256_cmpeq_epi16(lastSource, keyBlock);
    const bool lastShows = !_mm256_testc_si256(lastBelow, allSet);
    const __m256i last = KeyedBlock16(dest + (w - 16), src + (w - 16), keyBlock);
    for (std::int32_t i = 0; i + 16 <= w; i += 16) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i below = _mm256_cmpeq_epi16(s, keyBlock);
        if (_mm256_testc_si256(below, allSet)) {
            continue;
        }
        __m256i* out = reinterpret_cast<__m256i*>(dest + i);
        if (_mm256_testz_si256(below, below)) {
            _mm256_storeu_si256(out, s);
        } else {
            _mm256_storeu_si256(out, _mm256_blendv_epi8(s, _mm256_loadu_si256(out), below));
        }
    }
    if (lastShows) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + (w - 16)), last);
    }
}
#endif

#ifdef TATTOO_BLIT_AVX2
__attribute__((target("avx2"))) void KeyedBlocksAvx2(std::uint16_t* dest, std::int32_t stride,
                                                     const std::uint16_t* src, std::int32_t blocks,
                                                     std::int32_t h) {
    const __m256i key = _mm256_setzero_si256();
    for (std::int32_t row = 0; row < h; ++row) {
        for (std::int32_t block = 0; block < blocks; ++block) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 16 * block),
                                KeyedBlock16(dest + 16 * block, src + 16 * block, key));
        }
        dest += stride;
        src += 16 * blocks;
    }
}
#endif

// One row of a keyed copy on the dense display: every source pixel but the key's replaces the
// one below it. Glyphs, buttons and the design are narrow, so the row's end matters as much as
// its middle: it is done as one more block that ends at the row's end, worked out before the
// others are stored, so that it reads the surface as it was.
inline void KeyedRow(std::uint16_t* dest, const std::uint16_t* src, std::int32_t w,
                     std::uint16_t key, bool wide) {
#if defined(__SSE2__)
    // Pixels under both blocks are written twice, to the same value, which holds only while the
    // source is not the surface itself.
    const bool apart = src + w <= dest || dest + w <= src;
#ifdef TATTOO_BLIT_AVX2
    if (wide && w >= 16 && apart) {
        KeyedRowAvx2(dest, src, w, key);
        return;
    }
#endif
    if (w >= 8 && apart) {
        const __m128i keyBlock = _mm_set1_epi16(static_cast<short>(key));
        const __m128i last = KeyedBlock(dest + (w - 8), src + (w - 8), keyBlock);
        for (std::int32_t i = 0; i + 8 <= w; i += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                             KeyedBlock(dest + i, src + i, keyBlock));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + (w - 8)), last);
        return;
    }
#endif
    static_cast<void>(wide);
    for (std::int32_t column = 0; column < w; ++column) {
        const std::uint16_t pixel = src[column];
        dest[column] = pixel != key ? pixel : dest[column];
    }
}

} // namespace

CSTGapiBuffer::CSTGapiBuffer() {
    properties = port::GXGetDisplayProperties();
    xStep = properties.cbxPitch >> 1;
    yStep = properties.cbyPitch >> 1;
}

void BindBackSurface(std::uint16_t* backBuffer) {
    gBackSurface.SetBuffer(backBuffer);
}

int CSTGapiBuffer::BlitClipped(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                               const NativeBitmap* image, std::int32_t srcX, std::int32_t srcY,
                               std::uint32_t key) {
    if (pixels == nullptr || image == nullptr || image->pixels == nullptr) {
        return 0;
    }
    if (w <= 0 || h <= 0 || srcX < 0 || srcY < 0) {
        return 0;
    }
    // 64-bit sums: a huge w must not wrap round into a "fitting" rectangle.
    if (static_cast<std::int64_t>(srcX) + w > image->width ||
        static_cast<std::int64_t>(srcY) + h > image->height) {
        return 0;
    }
    // The display's sizes are unsigned; every comparison here is signed, so x = -10 clips. The
    // clipping runs in 64 bits so that no corner, however far out, can overflow.
    const std::int64_t screenWidth = properties.cxWidth;
    const std::int64_t screenHeight = properties.cyHeight;
    std::int64_t left = x;
    std::int64_t top = y;
    std::int64_t width = w;
    std::int64_t height = h;
    std::int64_t sourceLeft = srcX;
    std::int64_t sourceTop = srcY;
    if (left > screenWidth || top > screenHeight) {
        return 1;
    }
    if (left < 0) {
        width += left;
        sourceLeft -= left;
        left = 0;
    }
    if (top < 0) {
        height += top;
        sourceTop -= top;
        top = 0;
    }
    if (width > screenWidth - left) {
        width = screenWidth - left;
    }
    if (height > screenHeight - top) {
        height = screenHeight - top;
    }
    if (properties.cBPP != 16) {
        return 0;
    }
    // Nothing left to draw: stop before a pointer is formed outside the image.
    if (width <= 0 || height <= 0) {
        return 1;
    }
    w = static_cast<std::int32_t>(width);
    h = static_cast<std::int32_t>(height);
    std::uint16_t* destRow = pixels + left * xStep + top * yStep;
    const std::uint16_t* srcRow = image->pixels + sourceLeft + sourceTop * image->width;
    if (xStep == 1 && yStep > 0) {
#ifdef TATTOO_BLIT_AVX2
        const bool wide = HasAvx2();
#else
        const bool wide = false;
#endif
        // The game's display: rows are dense, so each row is one straight copy (or a select the
        // compiler can vectorise). Same pixels as the stepped loops below.
        for (std::int32_t row = 0; row < h; ++row) {
            // No key, or one no 16-bit pixel can equal: everything is copied.
            if (key == kNoKey || key > 0xFFFF) {
                std::memcpy(destRow, srcRow, static_cast<std::size_t>(w) * sizeof(std::uint16_t));
            } else {
                KeyedRow(destRow, srcRow, w, static_cast<std::uint16_t>(key), wide);
            }
            destRow += yStep;
            srcRow += image->width;
        }
    } else if (key == kNoKey) {
        for (std::int32_t row = 0; row < h; ++row) {
            std::uint16_t* dest = destRow;
            for (std::int32_t column = 0; column < w; ++column) {
                *dest = srcRow[column];
                dest += xStep;
            }
            destRow += yStep;
            srcRow += image->width;
        }
    } else {
        for (std::int32_t row = 0; row < h; ++row) {
            std::uint16_t* dest = destRow;
            for (std::int32_t column = 0; column < w; ++column) {
                const std::uint16_t pixel = srcRow[column];
                if (pixel != key) {
                    *dest = pixel;
                }
                dest += xStep;
            }
            destRow += yStep;
            srcRow += image->width;
        }
    }
    return 1;
}

bool CSTGapiBuffer::BlitKeyedBlocks(std::int32_t x, std::int32_t y, const std::uint16_t* rows,
                                    std::int32_t blocks, std::int32_t h) {
#ifdef TATTOO_BLIT_AVX2
    const std::int64_t right = std::int64_t{x} + 16 * std::int64_t{blocks};
    const std::int64_t bottom = std::int64_t{y} + h;
    if (!HasAvx2() || pixels == nullptr || rows == nullptr || properties.cBPP != 16 || xStep != 1 ||
        yStep <= 0 || x < 0 || y < 0 || blocks <= 0 || h <= 0 || right > properties.cxWidth ||
        bottom > properties.cyHeight) {
        return false;
    }
    KeyedBlocksAvx2(pixels + static_cast<std::int64_t>(y) * yStep + x, yStep, rows, blocks, h);
    return true;
#else
    static_cast<void>(x);
    static_cast<void>(y);
    static_cast<void>(rows);
    static_cast<void>(blocks);
    static_cast<void>(h);
    return false;
#endif
}

#ifdef TATTOO_BLIT_AVX2
namespace {

__attribute__((target("avx2"))) void FillAvx2(std::uint16_t* dest, std::size_t count,
                                              std::uint16_t colour) {
    const __m256i block = _mm256_set1_epi16(static_cast<short>(colour));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), block);
    }
    for (; i < count; ++i) {
        dest[i] = colour;
    }
}

} // namespace
#endif

void CSTGapiBuffer::FillPixels(std::uint16_t* dest, std::size_t count, std::uint16_t colour) {
#ifdef TATTOO_BLIT_AVX2
    if (HasAvx2()) {
        FillAvx2(dest, count, colour);
        return;
    }
#endif
    std::fill_n(dest, count, colour);
}

void CSTGapiBuffer::CopyPixels(std::uint16_t* dest, const std::uint16_t* source,
                               std::size_t count) {
    std::memcpy(dest, source, count * sizeof(std::uint16_t));
}

NativeBitmap* CSTGapiBuffer::CreateNativeBitmap(const port::DecodedPicture* picture) {
    if (picture == nullptr) {
        LogMessage("CSTGapiBuffer::CreateNativeBitmap() failed, invalid HBITMAP");
        return nullptr;
    }
    NativeBitmap* bitmap = new (std::nothrow) NativeBitmap;
    if (bitmap == nullptr) {
        LogMessage("CSTGapiBuffer::CreateNativeBitmap() failed, unable to create NativeBitmap");
        return nullptr;
    }
    bitmap->pixels = nullptr;
    bitmap->width = picture->width;
    bitmap->height = picture->height;
    bitmap->pixels = ConvertRows(picture->width, picture->height, picture->rgb.data());
    return bitmap;
}

std::uint16_t* CSTGapiBuffer::ConvertRows(std::int32_t width, std::int32_t height,
                                          const std::uint8_t* rgb) {
    if (rgb == nullptr || width < 1 || height < 1 || properties.cBPP != 16) {
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::uint16_t* out = new (std::nothrow) std::uint16_t[count];
    if (out == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t colour = static_cast<std::uint32_t>(rgb[i * 3 + 2]) << 16 |
                                     static_cast<std::uint32_t>(rgb[i * 3 + 1]) << 8 | rgb[i * 3];
        out[i] = ToNativeColor(colour);
    }
    return out;
}
