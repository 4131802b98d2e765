/*
 * Checks how a bitmap font is cut from a vertical strip of cells, how it measures text and where
 * it puts each glyph. Most tests build a strip in memory whose cells carry unique marker pixels,
 * load it into a font, draw into a plain 240 x 320 pixel buffer and look for the markers there.
 * Drawing goes through one global back surface, so a buffer must be bound before any text is drawn
 * and unbound before the buffer goes away. The last tests load fonts 102 and 167 and compare their
 * text with glyph cells blitted one by one.
 */
#include "widgets/BitmapFont.h"
#include "gfx/STGapiBuffer.h"
#include "platform/Resources.h"
#include "tests/support/TestPng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
// A slot is the character code minus 33, so 'A' (65) is slot 32, 'B' is 33 and 'Z' (90) is 57, the
// last of the 58 cells.
constexpr int kSlotA = 'A' - 33;
constexpr int kSlotB = 'B' - 33;
constexpr int kSlotZ = 'Z' - 33;

// Every cell carries a marker in its top-left pixel, unique to the cell, and its rightmost ink
// in the cell's last row: 'A' in column 13, 'B' in 12 (the game's small font), the others in 5.
// 'Z' is left blank.
std::uint16_t CornerMarker(int cell) {
    // Cells 0 to 57 give 0x0800 to 0x0839, and the edge markers give 0x4000 to 0x4039. The two
    // ranges never meet, and no marker is 0, which would count as transparent black.
    return static_cast<std::uint16_t>(0x0800 + cell);
}
std::uint16_t EdgeMarker(int cell) {
    return static_cast<std::uint16_t>(0x4000 + cell);
}

int RightmostColumn(int cell, int aColumn, int bColumn) {
    if (cell == kSlotA) {
        return aColumn;
    }
    if (cell == kSlotB) {
        return bColumn;
    }
    return 5;
}

// Stacks 58 cells in one column, which is why the strip is 58 times as tall as a cell. The
// function returns void because gtest's ASSERT macros need that.
void MakeStrip(CGDIBitmap& strip, int width, int cellHeight, int aColumn, int bColumn) {
    ASSERT_EQ(strip.Create(width, cellHeight * 58), 1);
    ASSERT_NE(strip.bitmap, nullptr);
    ASSERT_NE(strip.bitmap->pixels, nullptr);
    for (int cell = 0; cell < 58; ++cell) {
        if (cell == kSlotZ) {
            // A cell with no ink at all is the only way to see that an empty glyph measures 0.
            continue;
        }
        // For 'B' in the 19 x 20 strip, top is 33 * 20 = 660: the corner marker goes to column 0
        // of row 660 and the edge marker to column 12 of row 679.
        const int top = cell * cellHeight;
        strip.bitmap->pixels[top * width] = CornerMarker(cell);
        const int column = RightmostColumn(cell, aColumn, bColumn);
        strip.bitmap->pixels[column + (top + cellHeight - 1) * width] = EdgeMarker(cell);
    }
}

class BitmapFontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The size is fixed here, before the address is bound. Resizing the vector later could
        // move the pixels and leave the back surface pointing at freed memory.
        buffer.assign(kScreenWidth * kScreenHeight, 0);
        BindBackSurface(buffer.data());
        // The strip is destroyed when SetUp returns, so the tests also depend on the font's glyphs
        // outliving it.
        CGDIBitmap strip;
        MakeStrip(strip, 19, 20, 13, 12);
        font.LoadFromStrip(strip);
    }
    void TearDown() override {
        // The back surface and the resource overrides are global. Both are reset here, which gtest
        // runs even after a failed ASSERT, so that nothing leaks into the next test.
        BindBackSurface(nullptr);
        port::ClearResourceOverrides();
    }

    std::uint16_t Pixel(int x, int y) const { return buffer[x + y * kScreenWidth]; }
    // Works because the buffer starts at 0 and markers are nonzero: a glyph drawn whole adds
    // exactly two pixels, and 'Z' adds none.
    int InkedPixels() const {
        int count = 0;
        for (const std::uint16_t pixel : buffer) {
            count += pixel != 0 ? 1 : 0;
        }
        return count;
    }
    // Where the glyph's top-left marker landed, or (-1, -1) when it is not on the screen.
    std::pair<int, int> FindCell(int cell) const {
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                if (Pixel(x, y) == CornerMarker(cell)) {
                    return {x, y};
                }
            }
        }
        return {-1, -1};
    }
    // Fills in place, so the address bound in SetUp stays valid.
    void Clear() { std::fill(buffer.begin(), buffer.end(), std::uint16_t{0}); }

    std::vector<std::uint16_t> buffer;
    CBitmapFont font;
};

TEST(BitmapFontFresh, StartsEmpty) {
    CBitmapFont font;
    for (int slot = 0; slot < CBitmapFont::kSlots; ++slot) {
        EXPECT_EQ(font.glyphs[slot].bitmap, nullptr) << slot;
        EXPECT_EQ(font.glyphWidths[slot], 0) << slot;
    }
    EXPECT_EQ(font.glyphHeight, 0);
}

// A glyph's width is the column index of its rightmost ink, not a count of columns: ink in column
// 13 measures 13. Slots from 58 up have no cell in the strip and must stay empty.
TEST_F(BitmapFontTest, CutsFiftyEightCellsAndMeasuresTheirInk) {
    EXPECT_EQ(font.glyphHeight, 20);
    for (int slot = 0; slot < 58; ++slot) {
        const NativeBitmap* glyph = font.glyphs[slot].bitmap;
        ASSERT_NE(glyph, nullptr) << slot;
        EXPECT_EQ(glyph->width, 19);
        EXPECT_EQ(glyph->height, 20);
        if (slot == kSlotZ) {
            EXPECT_EQ(font.glyphWidths[slot], 0) << "an empty glyph measures 0";
            continue;
        }
        EXPECT_EQ(glyph->pixels[0], CornerMarker(slot)) << slot;
        EXPECT_EQ(font.glyphWidths[slot], RightmostColumn(slot, 13, 12)) << slot;
    }
    EXPECT_EQ(font.glyphWidths[kSlotA], 13);
    EXPECT_EQ(font.glyphWidths[kSlotB], 12);
    for (int slot = 58; slot < CBitmapFont::kSlots; ++slot) {
        EXPECT_EQ(font.glyphs[slot].bitmap, nullptr) << slot;
        EXPECT_EQ(font.glyphWidths[slot], 0) << slot;
    }
}

// Each glyph advances by its width plus 2 blank columns, while a space advances by the width of
// 'A' alone. So "AB" is 15 + 14 = 29 and "A B" is 15 + 13 + 14 = 42. Measuring stops at the first
// line feed, and unmapped characters, including an embedded zero byte, add nothing.
TEST_F(BitmapFontTest, TextWidthOfTheFirstLine) {
    const struct {
        std::string text;
        int width;
    } cases[] = {
        {"AB", 29},
        {"A B", 42},
        {"ab", 29},
        {"aB", 29},
        {"AB\nAAAA", 29},
        {"\nAB", 0},
        {"", 0},
        {" ", 13},
        {"Z", 2},     // an empty glyph still advances by its 0 and the blank columns
        {"!", 7},     // the first cell
        {"[{~`@", 7}, // '@' is inside the strip; the others are not
        {"A[B{~\x7f\x80\xff\x01\t\r", 29},
        {std::string("A\0B", 3), 29},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font.TextWidth(c.text), c.width) << '"' << c.text << '"';
    }
}

// 'A' moves the pen from 10 to 10 + 13 + 2 = 25, where 'B' starts.
TEST_F(BitmapFontTest, InPlaceGlyphsSitOnThePen) {
    font.DrawText("AB", 10, 50, 0.0);
    EXPECT_EQ(Pixel(10, 50), CornerMarker(kSlotA));
    EXPECT_EQ(Pixel(10 + 13, 50 + 19), EdgeMarker(kSlotA));
    EXPECT_EQ(Pixel(25, 50), CornerMarker(kSlotB));
    EXPECT_EQ(Pixel(25 + 12, 50 + 19), EdgeMarker(kSlotB));
    EXPECT_EQ(InkedPixels(), 4) << "black is transparent and nothing else is drawn";

    const std::vector<std::uint16_t> capitals = buffer;
    Clear();
    font.DrawText("ab", 10, 50, 0.0);
    EXPECT_EQ(buffer, capitals) << "lower case draws the capitals";
}

// Cells of 20 rows step 24, so the second line is at 50 + 24 = 74 and the pen is back at column
// 10. There 'B' takes 14 columns and the space 13, which puts 'A' at 37.
TEST_F(BitmapFontTest, LineFeedStartsTheNextLineTwentyFourRowsLower) {
    font.DrawText("AA\nB A", 10, 50, 0.0);
    EXPECT_EQ(FindCell(kSlotB), std::make_pair(10, 74));
    EXPECT_EQ(Pixel(10 + 14 + 13, 74), CornerMarker(kSlotA)) << "B, then a space as wide as A";
    EXPECT_EQ(Pixel(25, 50), CornerMarker(kSlotA));
}

TEST_F(BitmapFontTest, UnmappedCharactersDrawNothingAndTakeNoRoom) {
    font.DrawText("A[{~\x7f\x80\xff\x01\tB", 10, 50, 0.0);
    EXPECT_EQ(Pixel(10, 50), CornerMarker(kSlotA));
    EXPECT_EQ(Pixel(25, 50), CornerMarker(kSlotB));
    EXPECT_EQ(InkedPixels(), 4);

    // Gathers every code outside the two mapped ranges, with zero, line feed and space among them.
    // Codes above 127 are negative where char is signed, so they must not turn into a slot below
    // 0.
    Clear();
    std::string unmapped;
    for (int code = 0; code < 256; ++code) {
        const bool mapped = (code >= 33 && code <= 90) || (code >= 97 && code <= 122);
        if (!mapped) {
            unmapped += static_cast<char>(code);
        }
    }
    font.DrawText(unmapped, 10, 50, 0.0);
    EXPECT_EQ(InkedPixels(), 0);
}

// NaN compares false with everything, so a plain "scatter >= 1" check would let it through; it has
// to draw nothing as well.
TEST_F(BitmapFontTest, ScatterOneAndAboveDrawsNothing) {
    for (const double scatter : {1.0, 1.5, 1e300, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()}) {
        font.DrawText("AB\nAB", 10, 50, scatter);
        EXPECT_EQ(InkedPixels(), 0) << scatter;
    }
}

// Positions worked out separately from the scattered-draw formulas (double precision, the
// amplitude rounded to float, scatter raised to 1.8 from glyph to glyph, the index counting
// the line feed).
TEST_F(BitmapFontTest, ScatteredGlyphsAreThrownByTheirPhases) {
    // At rest 'A' would be at (100, 100) and 'B' at (115, 100). The throw moves them by (-21, +86)
    // and (+24, +33). The bound checked for the column of 'A' is 240 * 0.5^1.8, about 68.
    font.DrawText("AB", 100, 100, 0.5);
    EXPECT_EQ(FindCell(kSlotA), std::make_pair(79, 186));
    EXPECT_EQ(FindCell(kSlotB), std::make_pair(139, 133));
    EXPECT_LE(std::abs(79 - 100), static_cast<int>(240 * std::pow(0.5, 1.8)));
    EXPECT_EQ(InkedPixels(), 4);

    // The amplitude is rounded to single precision: unrounded, this 'A' would land in column 78.
    Clear();
    font.DrawText("A", 100, 100, 0.4979691);
    EXPECT_EQ(FindCell(kSlotA), std::make_pair(79, 186));

    Clear();
    // Here 'B' has index 2 instead of 1, so its phase differs: from its resting place (100, 124)
    // it moves by (-14, +27).
    font.DrawText("A\nB", 100, 100, 0.5);
    EXPECT_EQ(FindCell(kSlotA), std::make_pair(79, 186));
    EXPECT_EQ(FindCell(kSlotB), std::make_pair(86, 151));
}

// A negative number raised to 1.8 is NaN, so negative scatter has to be handled like 0 and not
// reach the formula.
TEST_F(BitmapFontTest, NegativeScatterDrawsInPlace) {
    font.DrawText("AB", 10, 50, 0.0);
    const std::vector<std::uint16_t> inPlace = buffer;
    Clear();
    font.DrawText("AB", 10, 50, -0.25);
    EXPECT_EQ(buffer, inPlace);
}

TEST_F(BitmapFontTest, AnyBytesAnywhereDrawWithoutFault) {
    std::string everything;
    for (int round = 0; round < 4; ++round) {
        for (int code = 0; code < 256; ++code) {
            everything += static_cast<char>(code);
        }
    }
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Pens at the ends of the 32-bit range: advancing or stepping a line must not wrap round and
    // bring glyphs onto the screen. From -100000 the text stays off screen too, since one line of
    // it is well under 1000 columns wide.
    const std::pair<std::int32_t, std::int32_t> farOut[] = {
        {kMin, kMin}, {kMax, kMax}, {kMin, kMax}, {kMax, 0}, {0, kMax}, {-100000, 50}};
    const double scatters[] = {0.0, 1e-300, 0.3, 0.999999, 1.0, -0.5};
    for (const double scatter : scatters) {
        for (const auto& [x, y] : farOut) {
            font.DrawText(everything, x, y, scatter);
            EXPECT_EQ(InkedPixels(), 0) << x << ", " << y << " at scatter " << scatter;
        }
    }
    // Across the screen's edges, clipped by the blit.
    for (const double scatter : scatters) {
        font.DrawText(everything, -7, -13, scatter);
        font.DrawText(everything, 230, 310, scatter);
    }
    // Shows that glyphs crossing an edge are drawn in part, not dropped altogether.
    EXPECT_GT(InkedPixels(), 0);
    // Code 10 is the line feed, so the first line is just codes 0 to 9, none of them mapped.
    EXPECT_EQ(font.TextWidth(everything), font.TextWidth(everything.substr(0, 10)));
}

TEST(BitmapFontLarge, FortyRowCellsStepFortyEightRows) {
    std::vector<std::uint16_t> buffer(kScreenWidth * kScreenHeight, 0);
    BindBackSurface(buffer.data());
    CGDIBitmap strip;
    MakeStrip(strip, 38, 40, 27, 20);
    CBitmapFont font;
    font.LoadFromStrip(strip);
    EXPECT_EQ(font.glyphHeight, 40);
    ASSERT_NE(font.glyphs[kSlotA].bitmap, nullptr);
    EXPECT_EQ(font.glyphs[kSlotA].bitmap->width, 38);
    EXPECT_EQ(font.glyphs[kSlotA].bitmap->height, 40);
    EXPECT_EQ(font.TextWidth(" "), 27);
    // 'A' takes 27 + 2, the space 27 and 'B' 20 + 2. Below, the 40-row cells step 48 rows, from 20
    // to 68.
    EXPECT_EQ(font.TextWidth("A B"), 29 + 27 + 22);
    font.DrawText("A\nB", 5, 20, 0.0);
    EXPECT_EQ(buffer[5 + 20 * kScreenWidth], CornerMarker(kSlotA));
    EXPECT_EQ(buffer[5 + 68 * kScreenWidth], CornerMarker(kSlotB));
    BindBackSurface(nullptr);
}

// A strip that did not load leaves a font with no glyphs: it draws nothing, and measures each
// glyph character by the two blank columns alone (every width is 0).
TEST_F(BitmapFontTest, AMissingStripLeavesNoGlyphsBehind) {
    // The font already holds the glyphs from SetUp, so this load has to clear them and not merely
    // add none.
    const CGDIBitmap missing;
    font.LoadFromStrip(missing);
    EXPECT_EQ(font.glyphHeight, 0);
    for (int slot = 0; slot < CBitmapFont::kSlots; ++slot) {
        EXPECT_EQ(font.glyphs[slot].bitmap, nullptr) << slot;
        EXPECT_EQ(font.glyphWidths[slot], 0) << slot;
    }
    EXPECT_EQ(font.TextWidth("A B"), 4);
    font.DrawText("AB\nAB", 10, 50, 0.0);
    font.DrawText("AB\nAB", 10, 50, 0.5);
    EXPECT_EQ(InkedPixels(), 0);
}

TEST_F(BitmapFontTest, LoadCutsTheStripResource) {
    // The same layout as the in-memory strip, through a picture resource. Pure red, green and
    // blue survive the image conversion unchanged in their bits, so they mark the cells.
    constexpr int kWidth = 19;
    // 58 cells of 20 rows.
    constexpr int kHeight = 1160;
    std::vector<std::uint8_t> rgb(kWidth * kHeight * 3, 0);
    auto ink = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* pixel = &rgb[(x + y * kWidth) * 3];
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
    };
    ink(0, kSlotA * 20, 255, 0, 0);
    ink(13, kSlotA * 20 + 19, 255, 0, 0);
    ink(0, kSlotB * 20, 0, 0, 255);
    // The edge ink of 'B' is in row 7 this time, not the last, so the measurement has to look at
    // every row of a cell.
    ink(12, kSlotB * 20 + 7, 0, 0, 255);
    const std::vector<std::uint8_t> png = testpng::Encode(kWidth, kHeight, rgb);
    port::OverrideResource("GIF", 9501, png.data(), png.size());

    EXPECT_EQ(font.Load(9501), 1);
    EXPECT_EQ(font.glyphHeight, 20);
    EXPECT_EQ(font.glyphWidths[kSlotA], 13);
    EXPECT_EQ(font.glyphWidths[kSlotB], 12);
    EXPECT_EQ(font.glyphWidths[0], 0) << "the old glyphs are gone";
    font.DrawText("AB", 10, 50, 0.0);
    // Full red and full blue in 5-6-5 pixels.
    EXPECT_EQ(Pixel(10, 50), 0xF800);
    EXPECT_EQ(Pixel(25, 50), 0x001F);

    // Load returns 1 even when the resource is gone, so its result does not tell whether there are
    // glyphs; the glyph height of 0 does.
    port::RemoveResource("GIF", 9501);
    EXPECT_EQ(font.Load(9501), 1);
    EXPECT_EQ(font.glyphHeight, 0);
    EXPECT_EQ(font.glyphs[kSlotA].bitmap, nullptr);
}

// 3 rows divided among 58 cells leave 0 whole rows for each.
TEST_F(BitmapFontTest, AStripShorterThanItsCellsGivesNoGlyphs) {
    // Test picture 9001 is 5 x 3: fewer rows than cells.
    EXPECT_EQ(font.Load(9001), 1);
    EXPECT_EQ(font.glyphHeight, 0);
    EXPECT_EQ(font.glyphs[kSlotA].bitmap, nullptr);
    font.DrawText("AB", 10, 50, 0.0);
    EXPECT_EQ(InkedPixels(), 0);
}

TEST(BitmapFontAssets, TheGameFontsLoadFiftyEightInkedGlyphs) {
    const struct {
        int id;
        int cellWidth;
        int cellHeight;
    } fonts[] = {{102, 19, 20}, {167, 38, 40}};
    for (const auto& f : fonts) {
        CBitmapFont font;
        EXPECT_EQ(font.Load(f.id), 1);
        EXPECT_EQ(font.glyphHeight, f.cellHeight) << f.id;
        for (int slot = 0; slot < 58; ++slot) {
            const NativeBitmap* glyph = font.glyphs[slot].bitmap;
            ASSERT_NE(glyph, nullptr) << f.id << " slot " << slot;
            ASSERT_NE(glyph->pixels, nullptr);
            EXPECT_EQ(glyph->width, f.cellWidth);
            EXPECT_EQ(glyph->height, f.cellHeight);
            int inked = 0;
            for (int i = 0; i < glyph->width * glyph->height; ++i) {
                inked += glyph->pixels[i] != 0 ? 1 : 0;
            }
            EXPECT_GT(inked, 0) << f.id << " slot " << slot << " ('" << static_cast<char>(33 + slot)
                                << "')";
            // The width is a column index, so it stays below the cell width even when ink reaches
            // the last column.
            EXPECT_LT(font.glyphWidths[slot], f.cellWidth);
        }
    }
}

// Text in place comes out exactly as the glyphs' whole cells copied keyed at the pen, with the
// game's two fonts, near the edges too.
TEST(BitmapFontAssets, TextInPlaceIsTheWholeCellsCopiedKeyed) {
    const std::string text = "Velkora 1.1 by brenmoth #1: 12,345 pts! ?=/";
    for (const int id : {102, 167}) {
        CBitmapFont font;
        ASSERT_EQ(font.Load(id), 1);
        for (const int x : {3, -7, 150}) {
            for (const int y : {10, -5, 300}) {
                // The background is not black, so a transparent pixel wrongly copied as 0 would
                // show up in the comparison.
                std::vector<std::uint16_t> drawn(kScreenWidth * kScreenHeight, 0x0841);
                std::vector<std::uint16_t> expected = drawn;
                BindBackSurface(drawn.data());
                font.DrawText(text, x, y, 0.0);
                // DrawText and BlitKeyed both write to the one back surface, so each buffer is
                // bound in turn.
                BindBackSurface(expected.data());
                int penX = x;
                for (const char ch : text) {
                    if (ch == ' ') {
                        penX += font.glyphWidths[kSlotA];
                        continue;
                    }
                    // Lower case shares the capitals' slots: 'a' is 97 - 65 = 32, the same as 'A'.
                    // There is no range check, so the text may hold only mapped characters and
                    // spaces.
                    const int slot = ch >= 'a' && ch <= 'z' ? ch - 65 : ch - 33;
                    const NativeBitmap* glyph = font.glyphs[slot].bitmap;
                    ASSERT_NE(glyph, nullptr);
                    gBackSurface.BlitKeyed(penX, y, glyph->width, glyph->height, glyph, 0, 0, 0);
                    penX += font.glyphWidths[slot] + 2;
                }
                BindBackSurface(nullptr);
                EXPECT_EQ(drawn, expected) << id << " at " << x << ", " << y;
            }
        }
    }
}

} // namespace
