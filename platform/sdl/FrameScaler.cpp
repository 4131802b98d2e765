/*
 * Draws the game's 16-bit picture onto a surface of 2, 3 or 4 bytes a pixel, enlarged by a whole
 * factor, with black around it. ScaleFrame chooses the Scale instance for the pixel size; Scale
 * clips the picture to the surface, paints the bars, then builds each picture row once and copies
 * it down. Frame values are indexes into table, which holds finished surface pixels, so it must
 * cover every value in the frame.
 */
#include "platform/sdl/FrameScaler.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace port::sdl {
namespace {

// Copies bytes instead of storing through a wider pointer, as out need not be aligned, least of
// all with three-byte pixels.
template <int Bytes> inline void Put(std::uint8_t* out, std::uint32_t value) {
    if constexpr (Bytes == 4) {
        std::memcpy(out, &value, 4);
    } else if constexpr (Bytes == 2) {
        const auto v16 = static_cast<std::uint16_t>(value);
        std::memcpy(out, &v16, 2);
    } else {
        // Three-byte pixels hold the value's low three bytes in memory order.
        if constexpr (std::endian::native == std::endian::little) {
            // 0x112233 is stored here as 33 22 11; on a big-endian machine the low three bytes
            // start at offset 1 and give 11 22 33.
            std::memcpy(out, &value, 3);
        } else {
            std::memcpy(out, reinterpret_cast<const std::uint8_t*>(&value) + 1, 3);
        }
    }
}

template <int Bytes> void FillRun(std::uint8_t* out, int count, std::uint32_t value) {
    for (int i = 0; i < count; ++i) {
        Put<Bytes>(out, value);
        out += Bytes;
    }
}

// One picture row shown whole, each pixel `S` times (or `s` times when S is 0): the common case,
// without the per-pixel test of the visible part.
template <int Bytes, int S>
void PutWholeRow(std::uint8_t* p, const std::uint16_t* src, const std::uint32_t* table, int s) {
    const int repeat = S > 0 ? S : s;
    for (int sx = 0; sx < kPictureWidth; ++sx) {
        const std::uint32_t value = table[src[sx]];
        for (int k = 0; k < repeat; ++k) {
            Put<Bytes>(p, value);
            p += Bytes;
        }
    }
}

// Turns the common scales into compile-time repeat counts, so the inner loop has a fixed length.
// Larger scales pass 0 and use s at run time.
template <int Bytes>
void PutWholeRow(std::uint8_t* p, const std::uint16_t* src, const std::uint32_t* table, int s) {
    switch (s) {
    case 1:
        PutWholeRow<Bytes, 1>(p, src, table, s);
        break;
    case 2:
        PutWholeRow<Bytes, 2>(p, src, table, s);
        break;
    case 3:
        PutWholeRow<Bytes, 3>(p, src, table, s);
        break;
    case 4:
        PutWholeRow<Bytes, 4>(p, src, table, s);
        break;
    default:
        PutWholeRow<Bytes, 0>(p, src, table, s);
        break;
    }
}

template <int Bytes>
void Scale(const std::uint16_t* frame, const std::uint32_t* table, std::uint32_t black,
           const ScaleTarget& target, const Letterbox& box, VisibleRect visible) {
    const int s = box.scale;
    const int width = target.width;
    const int height = target.height;
    // The picture's columns and rows on the surface, cut to it.
    const int x0 = std::clamp(box.left, 0, width);
    // The lower bound x0 keeps x1 from falling below it, so a picture wholly off the surface gives
    // an empty span and not a negative one.
    const int x1 = std::clamp(box.left + kPictureWidth * s, x0, width);
    const int y0 = std::clamp(box.top, 0, height);
    const int y1 = std::clamp(box.top + kPictureHeight * s, y0, height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * Bytes;
    // The pitch is in bytes and may exceed rowBytes. Widening y first keeps the product from
    // overflowing int.
    auto row = [&](int y) { return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch; };

    // Bars above and below: one black row, copied.
    const int firstBar = y0 > 0 ? 0 : (y1 < height ? y1 : -1);
    // The model row is 0 if there is a bar above, else y1 if there is one below; -1 means no bars.
    // With y0 = 0, y1 = 640 and height 700 it is row 640.
    if (firstBar >= 0) {
        FillRun<Bytes>(row(firstBar), width, black);
        for (int y = 0; y < height; ++y) {
            // The model row itself is skipped, since memcpy must not copy a row onto itself.
            if ((y < y0 || y >= y1) && y != firstBar) {
                std::memcpy(row(y), row(firstBar), rowBytes);
            }
        }
    }

    const VisibleRect shown = ClipToPicture(visible);
    // Only the sides matter here; top and bottom are cut row by row below.
    const bool unclipped = box.left >= 0 && box.left + kPictureWidth * s <= width;
    for (int sy = 0; sy < kPictureHeight; ++sy) {
        // At scale 3 with box.top -4, picture row 0 would cover -4 to -2 and is skipped, while row
        // 1 covers -1 to 1 and keeps surface rows 0 and 1.
        const int top = std::max(box.top + sy * s, y0);
        const int bottom = std::min(box.top + (sy + 1) * s, y1);
        if (top >= bottom) {
            continue;
        }
        std::uint8_t* out = row(top);
        // The side bars go into the first surface row, so the copies below carry them along.
        FillRun<Bytes>(out, x0, black);
        FillRun<Bytes>(out + static_cast<std::ptrdiff_t>(x1) * Bytes, width - x1, black);
        const bool rowShown = sy >= shown.y && sy < shown.y + shown.height;
        const std::uint16_t* src = frame + static_cast<std::ptrdiff_t>(sy) * kPictureWidth;
        const bool wholeRow = rowShown && shown.x == 0 && shown.width == kPictureWidth;
        if (unclipped && wholeRow) {
            PutWholeRow<Bytes>(out + static_cast<std::ptrdiff_t>(box.left) * Bytes, src, table, s);
        } else if (unclipped) {
            // The picture fits between the sides, but part of this row may be hidden: the position
            // needs no test, only the colour does.
            std::uint8_t* p = out + static_cast<std::ptrdiff_t>(box.left) * Bytes;
            for (int sx = 0; sx < kPictureWidth; ++sx) {
                const bool on = rowShown && sx >= shown.x && sx < shown.x + shown.width;
                const std::uint32_t value = on ? table[src[sx]] : black;
                for (int k = 0; k < s; ++k) {
                    Put<Bytes>(p, value);
                    p += Bytes;
                }
            }
        } else {
            // The picture sticks out at a side, so each column is tested before it is written;
            // otherwise pixels would land outside the row.
            for (int sx = 0; sx < kPictureWidth; ++sx) {
                const bool on = rowShown && sx >= shown.x && sx < shown.x + shown.width;
                const std::uint32_t value = on ? table[src[sx]] : black;
                for (int k = 0; k < s; ++k) {
                    const int ox = box.left + sx * s + k;
                    if (ox >= x0 && ox < x1) {
                        Put<Bytes>(out + static_cast<std::ptrdiff_t>(ox) * Bytes, value);
                    }
                }
            }
        }
        // The remaining rows of this picture row are identical, so the lookups are done once
        // whatever the scale.
        for (int y = top + 1; y < bottom; ++y) {
            std::memcpy(row(y), out, rowBytes);
        }
    }
}

} // namespace

void ScaleFrame(const std::uint16_t* frame, const std::uint32_t* table, std::uint32_t black,
                const ScaleTarget& target, const Letterbox& box, VisibleRect visible) {
    // With no pixels or an empty size there is nothing to draw, and the clamps in Scale rely on
    // sizes that are not negative.
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) {
        return;
    }
    switch (target.bytesPerPixel) {
    case 4:
        Scale<4>(frame, table, black, target, box, visible);
        break;
    case 3:
        Scale<3>(frame, table, black, target, box, visible);
        break;
    case 2:
        Scale<2>(frame, table, black, target, box, visible);
        break;
    default:
        break; // palette surfaces are not drawn into
    }
}

} // namespace port::sdl
