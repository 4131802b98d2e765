#include "widgets/BitmapFont.h"

#include "gfx/STGapiBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

constexpr int kNoGlyph = -1;

// Character codes are signed bytes, so 128 and above fall outside every range.
int CodeOf(char ch) {
    return static_cast<signed char>(ch);
}

int SlotOf(int code) {
    if (code >= '!' && code <= 'Z') {
        return code - 33;
    }
    if (code >= 'a' && code <= 'z') {
        return code - 65; // lower case uses the capitals
    }
    return kNoGlyph;
}

// Pen positions are kept wide so that no text, however long, overflows them; a glyph that far
// out is off the screen anyway, and is not handed to the blit (whose clipping works in 32 bits).
constexpr std::int64_t kFarOut = std::int64_t{1} << 24;

// The rightmost column holding a non-zero pixel; 0 for an empty glyph.
std::int32_t InkedWidth(const CGDIBitmap& glyph) {
    const NativeBitmap* bitmap = glyph.bitmap;
    std::int32_t width = 0;
    if (bitmap == nullptr || bitmap->pixels == nullptr) {
        return width;
    }
    for (std::int32_t c = 0; c < bitmap->width; ++c) {
        for (std::int32_t r = 0; r < bitmap->height; ++r) {
            if (bitmap->pixels[c + static_cast<std::size_t>(r) * bitmap->width] != 0) {
                width = c;
                break;
            }
        }
    }
    return width;
}

// The first row holding a non-zero pixel and the number of rows down to the last one; 0 rows for
// an empty glyph.
void InkedRows(const CGDIBitmap& glyph, std::int32_t& top, std::int32_t& rows) {
    top = 0;
    rows = 0;
    const NativeBitmap* bitmap = glyph.bitmap;
    if (bitmap == nullptr || bitmap->pixels == nullptr) {
        return;
    }
    std::int32_t first = -1;
    std::int32_t last = -1;
    for (std::int32_t r = 0; r < bitmap->height; ++r) {
        const std::uint16_t* line = bitmap->pixels + static_cast<std::size_t>(r) * bitmap->width;
        if (std::any_of(line, line + bitmap->width, [](std::uint16_t p) { return p != 0; })) {
            first = first < 0 ? r : first;
            last = r;
        }
    }
    if (first >= 0) {
        top = first;
        rows = last - first + 1;
    }
}

} // namespace

CBitmapFont::CBitmapFont() = default;
CBitmapFont::~CBitmapFont() = default;

int CBitmapFont::Load(int id) {
    CGDIBitmap strip;
    strip.LoadFromResource(id);
    return LoadFromStrip(strip);
}

int CBitmapFont::LoadFromStrip(const CGDIBitmap& strip) {
    const bool loaded = strip.bitmap != nullptr && strip.bitmap->pixels != nullptr;
    glyphHeight = loaded ? strip.bitmap->height / kCells : 0;
    for (int n = 0; n < kCells; ++n) {
        // Cutting re-creates the glyph, but a cell that cannot be made (no strip, or a strip
        // shorter than 58 rows) would keep whatever glyph was there before: start empty.
        glyphs[n].Free();
        if (loaded && glyphHeight > 0) {
            strip.CopyArea(glyphs[n], 0, n * glyphHeight, strip.bitmap->width, glyphHeight);
        }
        glyphWidths[n] = InkedWidth(glyphs[n]);
        InkedRows(glyphs[n], inkTop[n], inkRows[n]);
        inkPixels[n].clear();
        inkBlocks[n] = 0;
        const NativeBitmap* glyph = glyphs[n].bitmap;
        if (inkRows[n] > 0) {
            const std::int32_t width = std::min(glyph->width, glyphWidths[n] + 1);
            inkBlocks[n] = (width + 15) / 16;
            inkPixels[n].assign(static_cast<std::size_t>(inkBlocks[n]) * 16 * inkRows[n], 0);
            for (std::int32_t r = 0; r < inkRows[n]; ++r) {
                const std::uint16_t* line =
                    glyph->pixels + static_cast<std::size_t>(inkTop[n] + r) * glyph->width;
                std::copy(line, line + width,
                          inkPixels[n].begin() +
                              static_cast<std::ptrdiff_t>(r) * inkBlocks[n] * 16);
            }
        }
    }
    return 1;
}

// Only the glyph's inked columns and rows are copied: the rest of its cell is black, which the
// keyed copy leaves out anyway, and a cell is about twice as wide and half again as tall as its
// ink.
void CBitmapFont::DrawGlyph(int slot, std::int64_t x, std::int64_t y) const {
    const NativeBitmap* bitmap = glyphs[slot].bitmap;
    if (bitmap == nullptr || inkRows[slot] == 0 || x < -kFarOut || x > kFarOut || y < -kFarOut ||
        y > kFarOut) {
        return;
    }
    const auto top = static_cast<std::int32_t>(y) + inkTop[slot];
    if (gBackSurface.BlitKeyedBlocks(static_cast<std::int32_t>(x), top, inkPixels[slot].data(),
                                     inkBlocks[slot], inkRows[slot])) {
        return;
    }
    const std::int32_t width = std::min(bitmap->width, glyphWidths[slot] + 1);
    gBackSurface.BlitKeyed(static_cast<std::int32_t>(x),
                           static_cast<std::int32_t>(y) + inkTop[slot], width, inkRows[slot],
                           bitmap, 0, 0, inkTop[slot]);
}

int CBitmapFont::TextWidth(const std::string& text) const {
    // Summed wide: only an absurdly long line could pass the int range, and it then saturates.
    std::int64_t width = 0;
    for (const char ch : text) {
        const int code = CodeOf(ch);
        if (code == '\n') {
            break;
        }
        if (code == ' ') {
            width += glyphWidths['A' - 33];
            continue;
        }
        const int slot = SlotOf(code);
        if (slot != kNoGlyph) {
            width += glyphWidths[slot] + 2;
        }
    }
    return static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max()));
}

void CBitmapFont::DrawText(const std::string& text, std::int32_t x, std::int32_t y,
                           double scatter) const {
    // Callers clamp to 0..1; a negative scatter (a negative number to the power 1.8) is drawn
    // as if in place rather than with a meaningless displacement.
    double s = scatter < 0.0 ? 0.0 : scatter;
    std::int64_t penX = x;
    std::int64_t penY = y;
    // The line step is taken in single precision, as the handheld did: 24 rows for 20-row cells.
    const std::int64_t lineStep =
        static_cast<std::int64_t>(static_cast<float>(glyphHeight) * -1.2f);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int code = CodeOf(text[i]);
        if (code == '\n') {
            penX = x;
            penY = penY - lineStep;
            continue;
        }
        if (code == ' ') {
            penX += glyphWidths['A' - 33];
            continue;
        }
        const int slot = SlotOf(code);
        if (slot == kNoGlyph) {
            continue;
        }
        if (s == 0.0) {
            DrawGlyph(slot, penX, penY);
        } else if (s < 1.0) {
            const double t = std::pow(s, 1.8);
            const float amp = static_cast<float>(t * 4.0);
            const double index = static_cast<double>(i);
            const double phaseX = 1.234 * (index + 4.0) + (1.123 * index + 6.22142) + 0.962 * amp;
            const double phaseY = 1.523 * (index - 4.4234) + 1.123 * amp + 0.96346 * (6.0 - index);
            const auto drawX =
                static_cast<std::int64_t>(std::sin(phaseX) * t * 240.0 + static_cast<double>(penX));
            const auto drawY =
                static_cast<std::int64_t>(std::cos(phaseY) * t * 320.0 + static_cast<double>(penY));
            DrawGlyph(slot, drawX, drawY);
            // The scatter dies away along the text: the last glyphs sit nearest their places.
            s = t;
        }
        penX += glyphWidths[slot] + 2;
    }
}
