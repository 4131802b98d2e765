// The window's icon (resource 9100) as the game's own picture route delivers it.
#include "gfx/WindowIcon.h"
#include "gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

constexpr int kWindowIcon = 9100;
constexpr int kSize = 64;

std::uint16_t At(const CGDIBitmap& image, int x, int y) {
    return image.bitmap->pixels[x + y * image.bitmap->width];
}

TEST(WindowIconTest, LoadsAsA64SquareWithKeyedCornersOnly) {
    CGDIBitmap icon;
    ASSERT_EQ(icon.LoadFromResource(kWindowIcon), 1);
    ASSERT_NE(icon.bitmap, nullptr);
    ASSERT_EQ(icon.bitmap->width, kSize);
    ASSERT_EQ(icon.bitmap->height, kSize);

    // The rounded corners are the transparent black, so a colour key shows the shape.
    for (const auto& [x, y] :
         {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}}) {
        EXPECT_EQ(At(icon, x, y), 0) << "corner " << x << "," << y;
    }
    // Away from the corners nothing may vanish under the key: every row inside the curve's
    // reach and every column of the middle band is solid.
    const int curve = 13; // the corner radius is 19 % of 64 pixels
    int holes = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool inCorner =
                (x < curve || x >= kSize - curve) && (y < curve || y >= kSize - curve);
            if (!inCorner && At(icon, x, y) == 0) {
                ++holes;
            }
        }
    }
    EXPECT_EQ(holes, 0);
}

struct Rgb5 {
    int r, g, b;
};

// Five bits per channel (green loses its lowest bit), so the three compare directly.
Rgb5 Channels(std::uint16_t p) {
    return {p >> 11, ((p >> 5) & 0x3F) >> 1, p & 0x1F};
}

TEST(WindowIconTest, ShowsTheRedHeartOnSkin) {
    CGDIBitmap icon;
    ASSERT_EQ(icon.LoadFromResource(kWindowIcon), 1);
    ASSERT_NE(icon.bitmap, nullptr);
    // The middle of the heart is red ink.
    const Rgb5 heart = Channels(At(icon, kSize / 2, kSize / 2));
    EXPECT_GT(heart.r, 2 * heart.g);
    EXPECT_GT(heart.r, 2 * heart.b);
    // Above it lies bare skin: warm, red over green over blue.
    const Rgb5 skin = Channels(At(icon, kSize / 2, 4));
    EXPECT_GT(skin.r, skin.g);
    EXPECT_GT(skin.g, skin.b);
}

// Handed to the window as RGBA: the same colours, the keyed corners see-through, nothing else.
TEST(WindowIconTest, ReachesTheWindowAsRgbaWithTheKeyedPixelsClear) {
    CGDIBitmap keyed;
    ASSERT_EQ(keyed.LoadFromResource(kWindowIcon), 1);
    const port::IconImage icon = port::LoadWindowIcon(kWindowIcon);
    ASSERT_EQ(icon.width, kSize);
    ASSERT_EQ(icon.height, kSize);
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(kSize * kSize * 4));
    int clear = 0;
    int mismatched = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::uint8_t* p = &icon.rgba[static_cast<std::size_t>(y * kSize + x) * 4];
            const bool transparent = p[3] == 0;
            clear += transparent ? 1 : 0;
            mismatched += transparent != (At(keyed, x, y) == 0) ? 1 : 0;
            if (!transparent) {
                // The top five bits of each channel are those the game keeps of the pixel.
                const Rgb5 game = Channels(At(keyed, x, y));
                mismatched += game.r != p[0] >> 3 || game.g != p[1] >> 3 || game.b != p[2] >> 3;
            }
        }
    }
    EXPECT_GT(clear, 4) << "the rounded corners";
    EXPECT_EQ(mismatched, 0);
    EXPECT_EQ(port::LoadWindowIcon(-1).width, 0) << "no such resource";
}

} // namespace
