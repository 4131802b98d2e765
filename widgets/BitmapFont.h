#pragma once
#include "gfx/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

// A proportional font cut from a vertical strip of 58 glyph cells, '!' to 'Z'.
class CBitmapFont {
  public:
    static constexpr int kSlots = 64;
    static constexpr int kCells = 58;

    CBitmapFont();
    ~CBitmapFont();
    CBitmapFont(const CBitmapFont&) = delete;
    CBitmapFont& operator=(const CBitmapFont&) = delete;

    // Always 1. A strip that is missing or too short leaves every glyph empty.
    int Load(int id);
    // The cutting step of Load, on a strip that is already decoded.
    int LoadFromStrip(const CGDIBitmap& strip);
    // Width in pixels of the text's first line.
    int TextWidth(const std::string& text) const;
    // Scatter 0.0 draws in place, toward 1.0 throws the glyphs apart, 1.0 and above draws nothing.
    void DrawText(const std::string& text, std::int32_t x, std::int32_t y, double scatter) const;

    CGDIBitmap glyphs[kSlots];
    std::int32_t glyphWidths[kSlots] = {};
    std::int32_t glyphHeight = 0;

  private:
    void DrawGlyph(int slot, std::int64_t x, std::int64_t y) const;

    // Rows inkTop .. inkTop + inkRows - 1 of a glyph hold all its ink (none: 0 rows): the rows
    // above and below are black, which the keyed copy leaves out anyway.
    std::int32_t inkTop[kSlots] = {};
    std::int32_t inkRows[kSlots] = {};
    // Those rows of the inked columns again, each widened with black to inkBlocks x 16 pixels,
    // for the blit that copies sixteen pixels at a time.
    std::int32_t inkBlocks[kSlots] = {};
    std::vector<std::uint16_t> inkPixels[kSlots];
};
