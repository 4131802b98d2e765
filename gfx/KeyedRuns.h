#pragma once
// The pixels of a picture that a keyed copy shows (those that are not the key), as runs along its
// rows, found once when the picture is loaded. A copy of a mostly transparent picture then
// touches only what it shows, and a frame can tell which pixels the picture will cover.
//
// Only for pictures nobody writes into after they are loaded: the runs remember which picture
// they were made from (its serial), not its contents.
#include "gfx/Bitmap.h"

#include <cstdint>
#include <vector>

class CCoverMask;
class CSTGapiBuffer;

class CKeyedRuns {
  public:
    // Finds the runs of the picture's pixels that are not key; an absent picture gives none.
    void Build(const NativeBitmap* image, std::uint16_t key = 0);
    // Whether these are the runs of this very picture, as it was when they were made.
    bool Matches(const NativeBitmap* image) const;

    // Draws the whole picture at (x, y) exactly as BlitKeyed of it with this key would; the
    // plain copy does it when the runs are not the picture's or the surface is not dense.
    void BlitKeyed(CSTGapiBuffer& surface, const NativeBitmap* image, std::int32_t x,
                   std::int32_t y) const;
    // Marks in the mask the pixels that the copy at (x, y) writes, if these are the picture's
    // runs; the mask lies over the surface's pixels from its first one.
    void Cover(CCoverMask& mask, const NativeBitmap* image, std::int64_t x, std::int64_t y) const;

    std::size_t RunCount() const { return runs.size(); }

  private:
    struct Run {
        std::int32_t left;  // first column shown
        std::int32_t right; // one past the last
    };
    const NativeBitmap* source = nullptr;
    const std::uint16_t* sourcePixels = nullptr;
    std::uint64_t sourceSerial = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t key = 0;
    std::vector<Run> runs;
    std::vector<std::uint32_t> rowStarts; // runs of row r: rowStarts[r] .. rowStarts[r + 1] - 1
};
