// The game's own pictures and sounds, loaded through the routes the game uses.
#include "gfx/Bitmap.h"
#include "platform/Resources.h"
#include "widgets/BitmapFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct PictureCase {
    int id;
    int width;
    int height;
};

// Every picture id the game loads: the start-up table, the buttons, the customers and designs.
constexpr PictureCase kPictures[] = {
    {102, 19, 1160}, {167, 38, 2320}, {153, 50, 50},   {154, 50, 50},   {157, 50, 50},
    {158, 50, 50},   {159, 50, 50},   {160, 50, 50},   {162, 8, 8},     {163, 8, 8},
    {164, 8, 8},     {165, 8, 8},     {166, 240, 320}, {178, 240, 320}, {180, 150, 50},
    {181, 150, 50},  {182, 150, 50},  {183, 150, 50},  {184, 150, 50},  {185, 150, 50},
    {186, 150, 50},  {187, 150, 50},  {189, 240, 320}, {191, 240, 320}, {149, 240, 320},
    {150, 240, 320}, {151, 240, 320}, {170, 95, 165},  {171, 95, 165},  {172, 95, 165},
    {173, 95, 165},  {174, 95, 165},  {175, 95, 165},  {193, 95, 165},  {194, 95, 165},
    {195, 95, 165},  {196, 95, 165},  {197, 95, 165},  {198, 95, 165},
};

// In level order.
constexpr int kDesigns[] = {170, 171, 172, 173, 174, 175, 193, 194, 195, 196, 197, 198};

constexpr std::uint16_t kWhite = 0xFFDF; // white after the loader's five-bit green

std::uint16_t At(const CGDIBitmap& image, int x, int y) {
    return image.bitmap->pixels[x + y * image.bitmap->width];
}

// Loads a picture and fails the test unless it has pixels.
void Load(CGDIBitmap& image, int id) {
    ASSERT_EQ(image.LoadFromResource(id), 1) << id;
    ASSERT_NE(image.bitmap, nullptr) << id;
    ASSERT_NE(image.bitmap->pixels, nullptr) << id;
}

TEST(AssetsTest, EveryPictureLoadsAtItsSize) {
    for (const PictureCase& c : kPictures) {
        CGDIBitmap image;
        Load(image, c.id);
        if (image.bitmap == nullptr || image.bitmap->pixels == nullptr) {
            continue;
        }
        EXPECT_EQ(image.bitmap->width, c.width) << c.id;
        EXPECT_EQ(image.bitmap->height, c.height) << c.id;
    }
}

TEST(AssetsTest, TheCornerPiecesAreStoredAsGif) {
    // So the GIF decoding route runs on the game's own data, not only on test pictures.
    for (int id : {162, 163, 164, 165}) {
        const port::Resource* resource = port::FindResource("GIF", id);
        ASSERT_NE(resource, nullptr) << id;
        ASSERT_GE(resource->size, 6u);
        const bool gif = std::memcmp(resource->data, "GIF87a", 6) == 0 ||
                         std::memcmp(resource->data, "GIF89a", 6) == 0;
        EXPECT_TRUE(gif) << id;
    }
}

TEST(AssetsTest, FontStripsCutIntoFiftyEightInkedLeftAlignedGlyphs) {
    struct FontCase {
        int id;
        int cellWidth;
        int cellHeight;
        int minA; // rightmost inked column of 'A'
        int maxA;
    };
    const FontCase cases[] = {{102, 19, 20, 12, 13}, {167, 38, 40, 26, 28}};
    for (const FontCase& c : cases) {
        CBitmapFont font;
        ASSERT_EQ(font.Load(c.id), 1);
        EXPECT_EQ(font.glyphHeight, c.cellHeight) << c.id;
        for (int n = 0; n < CBitmapFont::kCells; ++n) {
            const CGDIBitmap& glyph = font.glyphs[n];
            ASSERT_NE(glyph.bitmap, nullptr) << c.id << " cell " << n;
            ASSERT_EQ(glyph.bitmap->width, c.cellWidth);
            ASSERT_EQ(glyph.bitmap->height, c.cellHeight);
            int left = c.cellWidth;
            for (int y = 0; y < c.cellHeight; ++y) {
                for (int x = 0; x < c.cellWidth; ++x) {
                    if (At(glyph, x, y) != 0) {
                        left = std::min(left, x);
                    }
                }
            }
            // Each glyph has ink, and it starts at the cell's left edge: the advance is the
            // rightmost inked column + 2, so ink further right would open a gap before it.
            EXPECT_LE(left, 1) << c.id << " '" << static_cast<char>(33 + n) << "'";
            EXPECT_GT(font.glyphWidths[n], left)
                << c.id << " '" << static_cast<char>(33 + n) << "'";
        }
        for (int n = CBitmapFont::kCells; n < CBitmapFont::kSlots; ++n) {
            EXPECT_EQ(font.glyphs[n].bitmap, nullptr);
        }
        EXPECT_GE(font.glyphWidths['A' - 33], c.minA) << c.id;
        EXPECT_LE(font.glyphWidths['A' - 33], c.maxA) << c.id;
    }
}

TEST(AssetsTest, DesignsAreBlackLinesOnWhiteRisingWithTheLevel) {
    int previous = 0;
    for (int id : kDesigns) {
        CGDIBitmap design;
        Load(design, id);
        if (design.bitmap == nullptr || design.bitmap->pixels == nullptr) {
            continue;
        }
        int lines = 0;
        int others = 0;
        for (int i = 0; i < 95 * 165; ++i) {
            const std::uint16_t p = design.bitmap->pixels[i];
            lines += p == 0 ? 1 : 0;
            others += (p != 0 && p != kWhite) ? 1 : 0;
        }
        EXPECT_EQ(others, 0) << id;
        // An untouched design costs 2 error points a pixel and accuracy is 0 at 750 errors.
        EXPECT_GE(lines, 450) << id;
        EXPECT_LE(lines, 1600) << id;
        EXPECT_GT(lines, previous) << id;
        previous = lines;
    }
}

TEST(AssetsTest, CustomerSkinKeepsGreenUnderTheGridAndTonesDiffer) {
    std::vector<long> brightness;
    for (int id : {149, 150, 151}) {
        CGDIBitmap photo;
        Load(photo, id);
        if (photo.bitmap == nullptr || photo.bitmap->pixels == nullptr) {
            continue;
        }
        long sum = 0;
        int greenless = 0;
        for (int y = 139; y <= 303; ++y) {
            for (int x = 73; x <= 167; ++x) {
                const std::uint16_t p = At(photo, x, y);
                // The stencil takes the skin's green; none would erase the design there.
                greenless += ((p >> 5) & 0x3F) == 0 ? 1 : 0;
                sum += (p >> 11) + ((p >> 5) & 0x3F) / 2 + (p & 0x1F);
            }
        }
        EXPECT_EQ(greenless, 0) << id;
        brightness.push_back(sum / (95 * 165));
    }
    ASSERT_EQ(brightness.size(), 3u);
    std::sort(brightness.begin(), brightness.end());
    EXPECT_GT(brightness[1] - brightness[0], 3);
    EXPECT_GT(brightness[2] - brightness[1], 3);
}

TEST(AssetsTest, ResultPanelLeavesTheValuesClear) {
    CGDIBitmap panel;
    Load(panel, 166);
    ASSERT_NE(panel.bitmap, nullptr);
    ASSERT_NE(panel.bitmap->pixels, nullptr);
    // Drawn colour-keyed at y = -30, so screen row r is picture row r + 30.
    struct Area {
        int x0, y0, x1, y1; // screen pixels, inclusive
    };
    const Area values[] = {
        {100, 4, 239, 23},   // speed, small font
        {152, 51, 239, 70},  // accuracy
        {118, 99, 239, 118}, // combined mark
        {66, 185, 194, 224}, // points, large font, centred on column 130
    };
    for (const Area& a : values) {
        int covered = 0;
        for (int y = a.y0; y <= a.y1; ++y) {
            for (int x = a.x0; x <= a.x1; ++x) {
                covered += At(panel, x, y + 30) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(covered, 0) << a.x0 << "," << a.y0;
        // A label sits on the same rows, left of the value.
        int label = 0;
        for (int y = a.y0; y <= a.y1; ++y) {
            for (int x = 0; x < a.x0; ++x) {
                label += At(panel, x, y + 30) != 0 ? 1 : 0;
            }
        }
        if (a.y0 < 185) {
            EXPECT_GT(label, 0) << a.x0 << "," << a.y0;
        }
    }
}

// The lowest inked row of a glyph cell: where the outline below the baseline ends.
int LowestInkedRow(const CGDIBitmap& glyph) {
    int lowest = -1;
    for (int y = 0; y < glyph.bitmap->height; ++y) {
        for (int x = 0; x < glyph.bitmap->width; ++x) {
            if (At(glyph, x, y) != 0) {
                lowest = y;
            }
        }
    }
    return lowest;
}

TEST(AssetsTest, ResultPanelLabelsSitOnTheBaselineOfTheirValues) {
    CGDIBitmap panel;
    Load(panel, 166);
    ASSERT_NE(panel.bitmap, nullptr);
    ASSERT_NE(panel.bitmap->pixels, nullptr);
    CBitmapFont small;
    ASSERT_EQ(small.Load(102), 1);
    ASSERT_NE(small.glyphs['0' - 33].bitmap, nullptr);
    // The values are digits drawn with the small font, cell tops on these screen rows; the
    // panel is drawn 30 rows up. A label's letters must end on the row the digits end on.
    const int digitBottom = LowestInkedRow(small.glyphs['0' - 33]);
    ASSERT_GT(digitBottom, 0);
    struct Row {
        int valueX, valueY;
    };
    for (const Row& r : {Row{100, 4}, Row{152, 51}, Row{118, 99}}) {
        int lowest = -1;
        int highest = -1;
        for (int y = r.valueY - 12; y < r.valueY + 32; ++y) {
            for (int x = 0; x < r.valueX; ++x) {
                if (At(panel, x, y + 30) != 0) {
                    lowest = y;
                    highest = highest < 0 ? y : highest;
                }
            }
        }
        EXPECT_EQ(lowest, r.valueY + digitBottom) << "label left of " << r.valueX;
        EXPECT_GE(highest, r.valueY) << "label left of " << r.valueX;
    }
}

TEST(AssetsTest, PanelCornersAreRoundAndTheirBandsHaveNoBlack) {
    CGDIBitmap pieces[4];
    for (int i = 0; i < 4; ++i) {
        Load(pieces[i], 162 + i);
        ASSERT_NE(pieces[i].bitmap, nullptr);
        ASSERT_NE(pieces[i].bitmap->pixels, nullptr);
    }
    const CGDIBitmap& topLeft = pieces[0];
    const CGDIBitmap& topRight = pieces[1];
    const CGDIBitmap& bottomLeft = pieces[2];
    const CGDIBitmap& bottomRight = pieces[3];
    // The outer corner is cut away, the inner corner is fill.
    EXPECT_EQ(At(topLeft, 0, 0), 0);
    EXPECT_EQ(At(topRight, 7, 0), 0);
    EXPECT_EQ(At(bottomLeft, 0, 7), 0);
    EXPECT_EQ(At(bottomRight, 7, 7), 0);
    EXPECT_NE(At(topLeft, 7, 7), 0);
    // The panel copies its bands from these edges without a key: black there would show.
    for (int k = 0; k < 8; ++k) {
        EXPECT_NE(At(topLeft, 7, k), 0) << "top band row " << k;
        EXPECT_NE(At(topLeft, k, 7), 0) << "left band column " << k;
        EXPECT_NE(At(topRight, k, 7), 0) << "right band column " << k;
        EXPECT_NE(At(bottomLeft, 7, k), 0) << "bottom band row " << k;
    }
}

TEST(AssetsTest, ButtonsHaveTransparentCornersAndPressedLooksDiffer) {
    struct ButtonCase {
        int normal;
        int pressed;
    };
    const ButtonCase cases[] = {{153, 154}, {159, 160}, {158, 157}, {187, 186},
                                {185, 184}, {181, 180}, {183, 182}};
    for (const ButtonCase& c : cases) {
        CGDIBitmap normal;
        CGDIBitmap pressed;
        Load(normal, c.normal);
        Load(pressed, c.pressed);
        if (normal.bitmap == nullptr || pressed.bitmap == nullptr ||
            normal.bitmap->pixels == nullptr || pressed.bitmap->pixels == nullptr) {
            continue;
        }
        const int w = normal.bitmap->width;
        const int h = normal.bitmap->height;
        ASSERT_EQ(pressed.bitmap->width, w);
        ASSERT_EQ(pressed.bitmap->height, h);
        for (const CGDIBitmap* image : {&normal, &pressed}) {
            EXPECT_EQ(At(*image, 0, 0), 0) << c.normal;
            EXPECT_EQ(At(*image, w - 1, h - 1), 0) << c.normal;
            EXPECT_NE(At(*image, w / 2, h / 2 - 12), 0) << c.normal;
        }
        EXPECT_NE(std::memcmp(normal.bitmap->pixels, pressed.bitmap->pixels,
                              sizeof(std::uint16_t) * w * h),
                  0)
            << c.normal;
    }
}

} // namespace
