/*
 * Scans a picture once for the stretches of each row that differ from a key colour, then reuses
 * those runs to draw it and to mark what it will overwrite. Build ties the runs to one picture,
 * and both users check that tie first: BlitKeyed falls back to the surface's own keyed blit, while
 * Cover marks nothing. Runs are stored in picture columns, so one list serves any position.
 */
#include "gfx/KeyedRuns.h"

#include "gfx/CoverMask.h"
#include "gfx/STGapiBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// count pixels (at least 1): most runs are short strokes, which two overlapping copies of a
// fixed size do faster than a call.
void CopyRun(std::uint16_t* dest, const std::uint16_t* source, std::int64_t count) {
    const auto bytes = static_cast<std::size_t>(count) * sizeof(std::uint16_t);
    if (bytes > 32) {
        CSTGapiBuffer::CopyPixels(dest, source, static_cast<std::size_t>(count));
        return;
    }
    const auto* from = reinterpret_cast<const unsigned char*>(source);
    auto* to = reinterpret_cast<unsigned char*>(dest);
    // Copies one block from the start and one from the end, which meet or overlap when the run is
    // one to two blocks long. Five pixels are 10 bytes: 8-byte blocks at offsets 0 and 2. This is
    // why the limit above is 32, twice the largest block.
    const auto overlapping = [&](auto block) {
        decltype(block) head;
        decltype(block) tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + bytes - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + bytes - sizeof tail, &tail, sizeof tail);
    };
    struct Sixteen {
        std::uint64_t a, b;
    };
    if (bytes >= 16) {
        overlapping(Sixteen{});
    } else if (bytes >= 8) {
        overlapping(std::uint64_t{});
    } else if (bytes >= 4) {
        overlapping(std::uint32_t{});
    } else {
        overlapping(std::uint16_t{});
    }
}

} // namespace

void CKeyedRuns::Build(const NativeBitmap* image, std::uint16_t keyColour) {
    source = image;
    sourcePixels = image != nullptr ? image->pixels : nullptr;
    sourceSerial = image != nullptr ? image->serial : 0;
    width = image != nullptr ? image->width : 0;
    height = image != nullptr ? image->height : 0;
    key = keyColour;
    runs.clear();
    // Row r owns runs rowStarts[r] up to but not including rowStarts[r + 1], so the table needs
    // one entry more than there are rows. A row without runs simply repeats the previous value.
    rowStarts.assign(1, 0);
    if (sourcePixels == nullptr || width <= 0 || height <= 0) {
        return;
    }
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint16_t* line = sourcePixels + static_cast<std::size_t>(row) * width;
        std::int32_t column = 0;
        while (column < width) {
            while (column < width && line[column] == key) {
                ++column;
            }
            // With key K, a row K K 5 5 K 7 gives the runs 2 .. 4 and 5 .. 6, the right end being
            // exclusive.
            const std::int32_t left = column;
            while (column < width && line[column] != key) {
                ++column;
            }
            if (column > left) {
                runs.push_back(Run{left, column});
            }
        }
        rowStarts.push_back(static_cast<std::uint32_t>(runs.size()));
    }
}

// The serial catches a new picture allocated at an old address. Pixels changed in place alter
// nothing compared here, so they call for another Build.
bool CKeyedRuns::Matches(const NativeBitmap* image) const {
    return image != nullptr && image == source && image->serial == sourceSerial &&
           image->pixels == sourcePixels && image->width == width && image->height == height;
}

void CKeyedRuns::BlitKeyed(CSTGapiBuffer& surface, const NativeBitmap* image, std::int32_t x,
                           std::int32_t y) const {
    if (image == nullptr) {
        return;
    }
    // A run can be copied as one block only where neighbouring columns are neighbouring 16-bit
    // pixels in memory.
    const bool dense = surface.xStep == 1 && surface.yStep > 0 && surface.properties.cBPP == 16;
    if (!Matches(image) || !dense || surface.pixels == nullptr || sourcePixels == nullptr ||
        key == CSTGapiBuffer::kNoKey) {
        surface.BlitKeyed(x, y, image->width, image->height, image, key, 0, 0);
        return;
    }
    // The same clipping as the blit's: the display's size, not the buffer's.
    const std::int64_t screenWidth = surface.properties.cxWidth;
    const std::int64_t screenHeight = surface.properties.cyHeight;
    // Widened before negating, since the smallest 32-bit value has no positive counterpart. With y
    // = -3 and height 10, rows 3 .. 9 are drawn.
    const std::int64_t firstRow = std::max<std::int64_t>(0, -std::int64_t{y});
    const std::int64_t endRow = std::min<std::int64_t>(height, screenHeight - y);
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        std::uint16_t* dest = surface.pixels + (y + row) * surface.yStep;
        const std::uint16_t* line = sourcePixels + row * width;
        const auto r = static_cast<std::size_t>(row);
        for (std::uint32_t i = rowStarts[r]; i < rowStarts[r + 1]; ++i) {
            const std::int64_t left = std::max<std::int64_t>(std::int64_t{x} + runs[i].left, 0);
            const std::int64_t right =
                std::min<std::int64_t>(std::int64_t{x} + runs[i].right, screenWidth);
            if (left < right) {
                // With x = -4, a run 2 .. 9 is clipped to screen columns 0 .. 4 and read from
                // picture column 4 on.
                CopyRun(dest + left, line + (left - x), right - left);
            }
        }
    }
}

void CKeyedRuns::Cover(CCoverMask& mask, const NativeBitmap* image, std::int64_t x,
                       std::int64_t y) const {
    // Runs of another picture could mark pixels that the later drawing leaves alone, which would
    // leave holes in the frame.
    if (!Matches(image)) {
        return;
    }
    const std::int64_t firstRow = std::max<std::int64_t>(0, -y);
    // Rows are clipped here to keep the run lookup inside the picture; CoverSpan clips the columns
    // itself.
    const std::int64_t endRow = std::min<std::int64_t>(height, port::kPictureHeight - y);
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        const auto r = static_cast<std::size_t>(row);
        for (std::uint32_t i = rowStarts[r]; i < rowStarts[r + 1]; ++i) {
            mask.CoverSpan(y + row, x + runs[i].left, x + runs[i].right);
        }
    }
}
