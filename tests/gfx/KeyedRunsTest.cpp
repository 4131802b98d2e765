// A picture's shown runs copy exactly what the keyed blit copies, wherever the picture lies, and
// mark exactly those pixels in a cover mask; the mask's own bookkeeping.
#include "gfx/KeyedRuns.h"
#include "gfx/CoverMask.h"
#include "gfx/STGapiBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;

// Black (the key) in stripes, blocks and single pixels, so that runs start and end everywhere,
// a row of nothing but black included.
void MakePicture(CGDIBitmap& image, int width, int height) {
    ASSERT_EQ(image.Create(width, height), 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool black = y == 3 || (x * 7 + y * 3) % 11 < 4 || (x > 20 && x < 40);
            image.bitmap->pixels[x + y * width] =
                black ? 0 : static_cast<std::uint16_t>(1 + x + y * width);
        }
    }
}

std::vector<std::uint16_t> Background() {
    std::vector<std::uint16_t> buffer(kWidth * kHeight);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = static_cast<std::uint16_t>(0x8000 | (i * 37 % 30011));
    }
    return buffer;
}

struct Place {
    int x;
    int y;
};

// Whole, and past each edge and corner, and wholly off (x = 240 draws no column).
constexpr Place kPlaces[] = {{0, 0},    {30, 100},  {-45, 10},  {200, 150},  {60, -25},
                             {10, 290}, {-50, -30}, {210, 300}, {240, 0},    {-120, 5},
                             {0, -60},  {0, 320},   {239, 319}, {-119, 200}, {100, -59}};

TEST(KeyedRunsTest, CopyWhatTheKeyedBlitCopiesAndCoverIt) {
    for (const auto& [w, h] : {std::pair{120, 60}, std::pair{240, 320}, std::pair{1, 1}}) {
        CGDIBitmap image;
        MakePicture(image, w, h);
        CKeyedRuns runs;
        runs.Build(image.bitmap);
        ASSERT_TRUE(runs.Matches(image.bitmap));
        for (const Place p : kPlaces) {
            std::vector<std::uint16_t> viaRuns = Background();
            std::vector<std::uint16_t> viaBlit = viaRuns;
            BindBackSurface(viaBlit.data());
            gBackSurface.BlitKeyed(p.x, p.y, w, h, image.bitmap, 0, 0, 0);
            BindBackSurface(viaRuns.data());
            runs.BlitKeyed(gBackSurface, image.bitmap, p.x, p.y);
            BindBackSurface(nullptr);
            EXPECT_EQ(viaRuns, viaBlit) << w << "x" << h << " at " << p.x << ", " << p.y;

            CCoverMask mask;
            mask.Clear();
            runs.Cover(mask, image.bitmap, p.x, p.y);
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const int c = x - p.x;
                    const int r = y - p.y;
                    const bool shown =
                        c >= 0 && c < w && r >= 0 && r < h && image.bitmap->pixels[c + r * w] != 0;
                    wrong += mask.IsCovered(x, y) != shown ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0) << w << "x" << h << " at " << p.x << ", " << p.y;
        }
    }
}

// Runs remember the picture they came from: another picture, even one made where the first
// one lay, is copied by the plain blit and covers nothing.
TEST(KeyedRunsTest, AnotherPictureIsCopiedPlainAndCoversNothing) {
    CGDIBitmap image;
    MakePicture(image, 50, 40);
    CKeyedRuns runs;
    runs.Build(image.bitmap);
    image.Free();
    MakePicture(image, 50, 40);
    std::fill_n(image.bitmap->pixels, 50 * 40, std::uint16_t{0x07E0});
    EXPECT_FALSE(runs.Matches(image.bitmap));

    std::vector<std::uint16_t> buffer = Background();
    BindBackSurface(buffer.data());
    runs.BlitKeyed(gBackSurface, image.bitmap, 5, 6);
    BindBackSurface(nullptr);
    EXPECT_EQ(buffer[5 + 6 * kWidth], 0x07E0);
    EXPECT_EQ(buffer[54 + 45 * kWidth], 0x07E0);

    CCoverMask mask;
    mask.Clear();
    runs.Cover(mask, image.bitmap, 5, 6);
    EXPECT_TRUE(mask.Empty());
    runs.Build(nullptr);
    EXPECT_FALSE(runs.Matches(nullptr));
    EXPECT_EQ(runs.RunCount(), 0u);
}

TEST(CoverMaskTest, SpansClipToTheBufferAndAreFoundAgain) {
    CCoverMask mask;
    mask.Clear();
    EXPECT_TRUE(mask.Empty());
    mask.CoverSpan(10, -20, 5);   // clipped on the left
    mask.CoverSpan(11, 230, 400); // clipped on the right
    mask.CoverSpan(12, 60, 70);   // across a word boundary
    mask.CoverSpan(-1, 0, 240);   // off the buffer: nothing
    mask.CoverSpan(320, 0, 240);  // off the buffer: nothing
    mask.CoverSpan(13, 50, 50);   // empty
    mask.CoverRect(-5, 300, 300, 330);
    EXPECT_FALSE(mask.Empty());
    EXPECT_TRUE(mask.IsCovered(0, 10));
    EXPECT_TRUE(mask.IsCovered(4, 10));
    EXPECT_FALSE(mask.IsCovered(5, 10));
    EXPECT_TRUE(mask.IsCovered(239, 11));
    EXPECT_FALSE(mask.IsCovered(229, 11));
    EXPECT_TRUE(mask.CoversSpan(12, 60, 70));
    EXPECT_FALSE(mask.CoversSpan(12, 59, 70));
    EXPECT_FALSE(mask.CoversSpan(12, 60, 71));
    EXPECT_FALSE(mask.RowTouched(13));
    EXPECT_FALSE(mask.RowFull(11));
    EXPECT_TRUE(mask.RowFull(300));
    EXPECT_TRUE(mask.RowFull(319));
    EXPECT_FALSE(mask.RowFull(299));
    EXPECT_EQ(mask.SpanLeft(319), 0);
    EXPECT_EQ(mask.SpanRight(319), 240);
    EXPECT_EQ(mask.SpanLeft(12), mask.SpanRight(12)); // spans come from rectangles only
    EXPECT_EQ(mask.NextColumn(12, 0, 240, true), 60);
    EXPECT_EQ(mask.NextColumn(12, 60, 240, false), 70);
    EXPECT_EQ(mask.NextColumn(12, 70, 240, true), 240);
    EXPECT_EQ(mask.NextColumn(11, 0, 235, true), 230);
    EXPECT_EQ(mask.NextColumn(11, 230, 240, false), 240);

    // The widest rectangle of a row is the one kept whole.
    mask.CoverRect(20, 50, 40, 51);
    mask.CoverRect(100, 50, 180, 51);
    mask.CoverRect(190, 50, 200, 51);
    EXPECT_EQ(mask.SpanLeft(50), 100);
    EXPECT_EQ(mask.SpanRight(50), 180);

    mask.Clear();
    EXPECT_TRUE(mask.Empty());
    for (int row = 0; row < kHeight; ++row) {
        EXPECT_FALSE(mask.RowTouched(row)) << row;
        EXPECT_EQ(mask.SpanRight(row), 0) << row;
    }
}

} // namespace
