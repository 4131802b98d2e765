#pragma once
// Scales the 240 x 320 RGB565 picture by a whole number into a surface of any pixel size and
// format (through a 65,536-entry colour table), with black bars around it. No SDL here.
#include "platform/kit/Letterbox.h"

#include <cstdint>
#include <vector>

namespace port::kit {

// A 32-bit pixel format whose colour table is plain arithmetic: 8-bit channels at these bit
// positions plus constant bits (an opaque alpha). Frames into it convert without the table,
// several pixels at a time.
struct DirectFormat {
    bool valid = false;
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::uint32_t fixedBits = 0;
};

struct ScaleTarget {
    std::uint8_t* pixels = nullptr;
    int pitch = 0; // bytes from one row to the next
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4; // 2, 3 or 4
    DirectFormat direct;   // for 4-byte pixels: the table as arithmetic, when it is
};

// The colour table for a surface format given by a mapping of 8-bit channels to a pixel value.
// RGB565 channels are widened by repeating their top bits, so white stays white.
template <typename MapRgb> std::vector<std::uint32_t> BuildColourTable(MapRgb map) {
    std::vector<std::uint32_t> table(65536);
    for (std::uint32_t v = 0; v < 65536; ++v) {
        const std::uint32_t r = v >> 11;
        const std::uint32_t g = (v >> 5) & 0x3F;
        const std::uint32_t b = v & 0x1F;
        table[v] = map(static_cast<std::uint8_t>(r << 3 | r >> 2),
                       static_cast<std::uint8_t>(g << 2 | g >> 4),
                       static_cast<std::uint8_t>(b << 3 | b >> 2));
    }
    return table;
}

// The arithmetic behind a 4-byte colour table, when every one of its 65,536 entries follows it.
DirectFormat FindDirectFormat(const std::vector<std::uint32_t>& table);

// How the scaling is done. Every path writes the same bytes; the plain one is the reference and
// the fallback for 2- and 3-byte pixels, a picture cut by a small surface and the closing fade.
enum class ScalePath {
    Plain, // table lookups, pixel by pixel
    Sse2,  // each surface row built once in a cached row (four pixels converted at a time)
           // and written with 16-byte streaming stores
    Avx2,  // the same, eight pixels converted and widened at a time by permutes, 32-byte stores
};
// The fastest path this processor runs (checked once).
ScalePath BestScalePath();
const char* ScalePathName(ScalePath path);

// Writes every pixel of the target: the picture (frame is 240 x 320, row after row) at the
// letterbox, black outside `visible` and in the bars. Each output row is computed once and
// copied for the rows that repeat it. Uses the best path unless one is named.
void ScaleFrame(const std::uint16_t* frame, const std::uint32_t* table, std::uint32_t black,
                const ScaleTarget& target, const Letterbox& box, VisibleRect visible);
void ScaleFrame(ScalePath path, const std::uint16_t* frame, const std::uint32_t* table,
                std::uint32_t black, const ScaleTarget& target, const Letterbox& box,
                VisibleRect visible);

// A part of the surface that a scale changed: columns [left, right), rows [top, bottom).
struct SurfaceArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// At most this many areas come back; more changes are merged into the last one.
constexpr int kMaxChangedAreas = 8;

// For a target that already holds `before` as ScaleFrame wrote it with the same table, black,
// box and visible part: writes only the groups of eight picture pixels that differ in `frame`,
// which leaves the target exactly as ScaleFrame(frame) would, and puts the parts of the surface
// it changed into `changed` (empty when the pictures are equal; rows close together are one
// area). In the menu the plasma leaves four groups in ten as they were, and a level at rest
// changes a few rows. Where the fast paths do not apply it writes everything and `changed` is
// the whole surface.
void ScaleFrameChanges(const std::uint16_t* frame, const std::uint16_t* before,
                       const std::uint32_t* table, std::uint32_t black, const ScaleTarget& target,
                       const Letterbox& box, VisibleRect visible,
                       std::vector<SurfaceArea>& changed);
void ScaleFrameChanges(ScalePath path, const std::uint16_t* frame, const std::uint16_t* before,
                       const std::uint32_t* table, std::uint32_t black, const ScaleTarget& target,
                       const Letterbox& box, VisibleRect visible,
                       std::vector<SurfaceArea>& changed);

} // namespace port::kit
