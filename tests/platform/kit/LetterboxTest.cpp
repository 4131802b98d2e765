// The desktop window's geometry and scaling: the whole-number fit, the mapping of window
// positions back onto the 240 x 320 picture, and the scaler that fills the window surface.
#include "platform/kit/Letterbox.h"
#include "platform/kit/FrameScaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace port::kit;

TEST(LetterboxTest, LargestWholeScaleThatFits) {
    struct Case {
        int width;
        int height;
        int scale;
    };
    const Case cases[] = {
        {1280, 1024, 3}, {1920, 1050, 3}, {3840, 2100, 6}, {720, 960, 3}, {719, 960, 2},
        {240, 320, 1},   {239, 319, 1},   {100, 100, 1},   {0, 0, 1},     {4800, 1000, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargestScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
    }
}

TEST(LetterboxTest, PictureIsCentredWithBars) {
    struct Case {
        int width;
        int height;
        Letterbox box;
    };
    const Case cases[] = {
        {720, 960, {3, 0, 0}}, {800, 960, {3, 40, 0}},    {1920, 1080, {3, 600, 60}},
        {241, 321, {1, 0, 0}}, {200, 300, {1, -20, -10}}, {2880, 1800, {5, 840, 100}},
    };
    for (const Case& c : cases) {
        const Letterbox box = FitPicture(c.width, c.height);
        EXPECT_EQ(box.scale, c.box.scale) << c.width << " x " << c.height;
        EXPECT_EQ(box.left, c.box.left) << c.width << " x " << c.height;
        EXPECT_EQ(box.top, c.box.top) << c.width << " x " << c.height;
    }
}

TEST(LetterboxTest, WindowPositionsMapToClampedPicturePixels) {
    struct Case {
        int x, y, windowWidth, windowHeight, surfaceWidth, surfaceHeight;
        int px, py;
    };
    const Case cases[] = {
        {0, 0, 720, 960, 720, 960, 0, 0},
        {2, 2, 720, 960, 720, 960, 0, 0},
        {3, 5, 720, 960, 720, 960, 1, 1},
        {719, 959, 720, 960, 720, 960, 239, 319},
        {362, 5, 720, 960, 720, 960, 120, 1},
        // Outside the window (a captured release): clamped to the picture's edge.
        {-50, 2000, 720, 960, 720, 960, 0, 319},
        {5000, -7, 720, 960, 720, 960, 239, 0},
        // Bars: 40 columns left and right at 800 x 960.
        {39, 0, 800, 960, 800, 960, 0, 0},
        {43, 0, 800, 960, 800, 960, 1, 0},
        {799, 0, 800, 960, 800, 960, 239, 0},
        // HiDPI: 360 x 480 points over 720 x 960 pixels.
        {180, 240, 360, 480, 720, 960, 120, 160},
        {359, 479, 360, 480, 720, 960, 239, 319},
        // A surface smaller than the picture: it is cut, not shrunk.
        {0, 0, 200, 300, 200, 300, 20, 10},
    };
    for (const Case& c : cases) {
        const PicturePoint p =
            MapToPicture(c.x, c.y, c.windowWidth, c.windowHeight, c.surfaceWidth, c.surfaceHeight);
        EXPECT_EQ(p.x, c.px) << c.x << "," << c.y << " in " << c.windowWidth;
        EXPECT_EQ(p.y, c.py) << c.x << "," << c.y << " in " << c.windowWidth;
    }
}

TEST(LetterboxTest, VisiblePartIsCutToThePicture) {
    const VisibleRect full = ClipToPicture(VisibleRect{});
    EXPECT_EQ(full.width, 240);
    EXPECT_EQ(full.height, 320);
    // The closing fade at t 0.5: 155 rows from row 75.
    const VisibleRect half = ClipToPicture(VisibleRect{0, 75, 240, 155});
    EXPECT_EQ(half.y, 75);
    EXPECT_EQ(half.height, 155);
    const VisibleRect gone = ClipToPicture(VisibleRect{0, 155, 240, -9});
    EXPECT_EQ(gone.height, 0);
    const VisibleRect cut = ClipToPicture(VisibleRect{-10, 300, 300, 100});
    EXPECT_EQ(cut.x, 0);
    EXPECT_EQ(cut.width, 240);
    EXPECT_EQ(cut.y, 300);
    EXPECT_EQ(cut.height, 20);
}

TEST(FrameScalerTest, ColourTableWidensEveryChannel) {
    const std::vector<std::uint32_t> table =
        BuildColourTable([](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
        });
    ASSERT_EQ(table.size(), 65536u);
    EXPECT_EQ(table[0x0000], 0x000000u);
    EXPECT_EQ(table[0xFFFF], 0xFFFFFFu);
    EXPECT_EQ(table[0xF800], 0xFF0000u);
    EXPECT_EQ(table[0x07E0], 0x00FF00u);
    EXPECT_EQ(table[0x001F], 0x0000FFu);
    // The game's white has green's lowest bit clear.
    EXPECT_EQ(table[0xFFDF], 0xFFFBFFu);
    EXPECT_EQ(table[0x0821], 0x080408u);
}

// A frame whose every pixel says where it is, a table that keeps the value recognisable, and a
// surface with padding at the end of each row that must stay untouched.
struct ScaledSurface {
    ScaledSurface(int w, int h, int bytes) : width(w), height(h), bytesPerPixel(bytes) {
        pitch = w * bytes + 7;
        pixels.assign(static_cast<std::size_t>(pitch) * h, 0xAB);
    }

    ScaleTarget Target() {
        return ScaleTarget{pixels.data(), pitch, width, height, bytesPerPixel, DirectFormat{}};
    }

    std::uint32_t At(int x, int y) const {
        std::uint32_t value = 0;
        std::memcpy(&value, pixels.data() + static_cast<std::size_t>(y) * pitch + x * bytesPerPixel,
                    bytesPerPixel);
        return value;
    }

    bool PaddingUntouched() const {
        for (int y = 0; y < height; ++y) {
            for (int i = width * bytesPerPixel; i < pitch; ++i) {
                if (pixels[static_cast<std::size_t>(y) * pitch + i] != 0xAB) {
                    return false;
                }
            }
        }
        return true;
    }

    int width, height, bytesPerPixel, pitch;
    std::vector<std::uint8_t> pixels;
};

std::vector<std::uint16_t> PositionFrame() {
    std::vector<std::uint16_t> frame(240 * 320);
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            frame[y * 240 + x] = static_cast<std::uint16_t>((x * 7 + y * 131) & 0xFFFF);
        }
    }
    return frame;
}

std::vector<std::uint32_t> MarkedTable(std::uint32_t mask) {
    std::vector<std::uint32_t> table(65536);
    for (std::uint32_t v = 0; v < 65536; ++v) {
        table[v] = ((v * 2654435761u) | 1u) & mask; // never equal to black (0)
    }
    return table;
}

TEST(FrameScalerTest, EverySurfacePixelIsPictureOrBlack) {
    struct Case {
        int width, height, bytes;
        VisibleRect visible;
    };
    const Case cases[] = {
        {800, 970, 4, VisibleRect{}},                // scale 3 with bars on every side
        {720, 960, 4, VisibleRect{}},                // exact fit, no bars
        {500, 700, 2, VisibleRect{}},                // 16-bit surface, scale 2
        {490, 650, 3, VisibleRect{}},                // 24-bit surface, scale 2
        {200, 300, 4, VisibleRect{}},                // smaller than the picture: cut
        {800, 970, 4, VisibleRect{0, 75, 240, 155}}, // the closing fade's shrunken part
        {800, 970, 4, VisibleRect{0, 150, 240, 0}},  // nothing left
        {240, 320, 4, VisibleRect{}},                // whole rows at every scale from 1 to 5
        {480, 640, 4, VisibleRect{}},
        {960, 1280, 4, VisibleRect{}},
        {1210, 1610, 4, VisibleRect{}},
        {730, 980, 3, VisibleRect{}},
        {250, 330, 2, VisibleRect{}},
        {800, 970, 4, VisibleRect{10, 75, 200, 155}}, // cut at the sides too
    };
    const std::vector<std::uint16_t> frame = PositionFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " @" << c.bytes
                                        << " visible " << c.visible.y << "+" << c.visible.height);
        const std::uint32_t mask = c.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes)) - 1;
        const std::vector<std::uint32_t> table = MarkedTable(mask);
        ScaledSurface surface(c.width, c.height, c.bytes);
        const Letterbox box = FitPicture(c.width, c.height);
        ScaleFrame(frame.data(), table.data(), 0, surface.Target(), box, c.visible);
        const VisibleRect shown = ClipToPicture(c.visible);
        int mismatches = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int px = (x - box.left) >= 0 ? (x - box.left) / box.scale : -1;
                const int py = (y - box.top) >= 0 ? (y - box.top) / box.scale : -1;
                std::uint32_t expected = 0;
                if (px >= shown.x && px < shown.x + shown.width && py >= shown.y &&
                    py < shown.y + shown.height) {
                    expected = table[frame[py * 240 + px]];
                }
                if (surface.At(x, y) != expected && ++mismatches <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << surface.At(x, y)
                                  << ", expected " << expected;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_TRUE(surface.PaddingUntouched());
    }
}

} // namespace
