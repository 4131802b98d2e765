/*
 * Checks that copying an image to the back surface clips at the screen edges, honours a
 * transparent key and rejects unusable arguments. The fixture binds a buffer filled with a marker
 * value to the global surface, and the tests draw numbered pixels into it, so each result shows
 * which source pixel landed where. Counting the pixels that differ from the marker reveals stray
 * writes. A result of 1 covers drawing that is clipped away entirely, while 0 means the call could
 * not be carried out. The final test swaps the surface's pixel steps and binds a buffer of its
 * own.
 */
#include "gfx/STGapiBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;
// The marker is 4660, above the largest value of 2500 in a 50x50 test image, so a copied pixel of
// that size can never be mistaken for untouched background.
constexpr std::uint16_t kBackground = 0x1234;

// A back buffer filled with a marker colour, bound to the one surface for the test's lifetime.
class BlitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        buffer.assign(kWidth * kHeight, kBackground);
        BindBackSurface(buffer.data());
    }
    // The surface holds a bare pointer into the vector, so it is unbound before the fixture and
    // its buffer are destroyed.
    void TearDown() override { BindBackSurface(nullptr); }

    // Pixel (x, y) of an image made by MakeImage: never 0, and different for every position of
    // images up to 65,535 pixels.
    static std::uint16_t Value(int x, int y, int width) {
        // In a 50-pixel-wide image, (10, 0) gives 11 and (49, 49) gives 2500. Starting at 1 keeps
        // 0 free to act as the key.
        return static_cast<std::uint16_t>(1 + (x + y * width) % 65535);
    }

    void MakeImage(CGDIBitmap& image, int width, int height) {
        // ASSERT_EQ may be used only in a function returning void, so the image is delivered
        // through the reference.
        ASSERT_EQ(image.Create(width, height), 1);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.bitmap->pixels[x + y * width] = Value(x, y, width);
            }
        }
    }

    std::uint16_t At(int x, int y) const { return buffer[x + y * kWidth]; }

    // A write that happens to store the marker value is not counted, so the images counted must
    // not contain it.
    int CountChanged() const {
        int changed = 0;
        for (std::uint16_t pixel : buffer) {
            changed += pixel != kBackground;
        }
        return changed;
    }

    std::vector<std::uint16_t> buffer;
};

TEST_F(BlitTest, SurfaceReadsTheHandheldDisplayAtStaticConstruction) {
    EXPECT_EQ(gBackSurface.properties.cxWidth, 240u);
    EXPECT_EQ(gBackSurface.properties.cyHeight, 320u);
    EXPECT_EQ(gBackSurface.properties.cBPP, 16);
    EXPECT_EQ(gBackSurface.xStep, 1);
    // The steps count pixels, not bytes: one row down is 240 entries of the 16-bit buffer.
    EXPECT_EQ(gBackSurface.yStep, 240);
}

TEST_F(BlitTest, LeftEdgeClipsNegativeX) {
    CGDIBitmap image;
    MakeImage(image, 50, 50);
    EXPECT_EQ(gBackSurface.Blit(-10, 100, 50, 50, image.bitmap, 0, 0), 1);
    // Source columns 10..49 land on screen columns 0..39.
    EXPECT_EQ(At(0, 100), Value(10, 0, 50));
    // Screen column 39 is source column 49 because ten columns were cut off. The count below,
    // 2000, shows that the clipped columns did not spill into neighbouring rows.
    EXPECT_EQ(At(39, 149), Value(49, 49, 50));
    EXPECT_EQ(At(40, 100), kBackground);
    EXPECT_EQ(CountChanged(), 40 * 50);
}

TEST_F(BlitTest, RightEdgeAndBeyondDrawNothingButSucceed) {
    CGDIBitmap image;
    MakeImage(image, 50, 50);
    // Column 240 is the first one off the screen. Nothing is left after clipping, yet the call is
    // valid and returns 1.
    EXPECT_EQ(gBackSurface.Blit(240, 0, 50, 50, image.bitmap, 0, 0), 1);
    EXPECT_EQ(gBackSurface.Blit(300, 0, 50, 50, image.bitmap, 0, 0), 1);
    EXPECT_EQ(gBackSurface.Blit(0, 320, 50, 50, image.bitmap, 0, 0), 1);
    EXPECT_EQ(gBackSurface.Blit(-60, 0, 50, 50, image.bitmap, 0, 0), 1);
    EXPECT_EQ(gBackSurface.Blit(0, -400, 50, 50, image.bitmap, 0, 0), 1);
    // Corners at the ends of the 32-bit range clip without overflowing.
    EXPECT_EQ(gBackSurface.Blit(INT32_MIN, INT32_MIN, 50, 50, image.bitmap, 0, 0), 1);
    EXPECT_EQ(gBackSurface.Blit(INT32_MAX, INT32_MAX, 50, 50, image.bitmap, 0, 0), 1);
    EXPECT_EQ(CountChanged(), 0);
}

TEST_F(BlitTest, RightAndBottomEdgesClipPartly) {
    CGDIBitmap image;
    MakeImage(image, 50, 50);
    EXPECT_EQ(gBackSurface.Blit(220, 300, 50, 50, image.bitmap, 0, 0), 1);
    EXPECT_EQ(At(220, 300), Value(0, 0, 50));
    EXPECT_EQ(At(239, 319), Value(19, 19, 50));
    // From (220, 300) only 20 columns and 20 rows remain before the edges at 240 and 320.
    EXPECT_EQ(CountChanged(), 20 * 20);
}

TEST_F(BlitTest, FullScreenImageAtMinus160DrawsItsLowerHalfOnTop) {
    CGDIBitmap image;
    MakeImage(image, 240, 320);
    EXPECT_EQ(gBackSurface.Blit(0, -160, 240, 320, image.bitmap, 0, 0), 1);
    EXPECT_EQ(At(0, 0), Value(0, 160, 240));
    // This image has 76,800 pixels, more than the distinct values available, so the numbering
    // wraps: index 76,799 gives 1 + 11,264, or 11,265.
    EXPECT_EQ(At(239, 159), Value(239, 319, 240));
    EXPECT_EQ(At(0, 160), kBackground);
}

TEST_F(BlitTest, UnusableCallsReturnZeroAndDrawNothing) {
    CGDIBitmap image;
    MakeImage(image, 50, 50);
    CGDIBitmap empty;
    struct Case {
        const char* what;
        int x, y, w, h, srcX, srcY;
        const NativeBitmap* source;
    };
    // The source rectangle must lie wholly inside the image: 50 columns from column 1 would need
    // 51. In the last case 10 + 0x7FFFFFFF exceeds the 32-bit signed range, so a plain sum could
    // turn negative and pass a bounds check.
    const Case cases[] = {
        {"no image", 0, 0, 50, 50, 0, 0, nullptr},
        {"empty holder", 0, 0, 50, 50, 0, 0, empty.bitmap},
        {"zero width", 0, 0, 0, 50, 0, 0, image.bitmap},
        {"zero height", 0, 0, 50, 0, 0, 0, image.bitmap},
        {"negative source x", 0, 0, 10, 10, -1, 0, image.bitmap},
        {"negative source y", 0, 0, 10, 10, 0, -1, image.bitmap},
        {"source past the right edge", 0, 0, 50, 50, 1, 0, image.bitmap},
        {"source past the bottom", 0, 0, 50, 50, 0, 1, image.bitmap},
        {"huge width that would wrap", 0, 0, 0x7FFFFFFF, 10, 10, 0, image.bitmap},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gBackSurface.Blit(c.x, c.y, c.w, c.h, c.source, c.srcX, c.srcY), 0) << c.what;
    }
    EXPECT_EQ(CountChanged(), 0);
}

TEST_F(BlitTest, UnboundSurfaceDrawsNothing) {
    CGDIBitmap image;
    MakeImage(image, 4, 4);
    BindBackSurface(nullptr);
    EXPECT_EQ(gBackSurface.Blit(0, 0, 4, 4, image.bitmap, 0, 0), 0);
    EXPECT_EQ(CountChanged(), 0);
}

TEST_F(BlitTest, KeyZeroSkipsBlackWhileNoKeyCopiesEverything) {
    CGDIBitmap image;
    ASSERT_EQ(image.Create(2, 1), 1);
    image.bitmap->pixels[0] = 0;
    image.bitmap->pixels[1] = 0xFFFF;
    EXPECT_EQ(gBackSurface.BlitKeyed(0, 0, 2, 1, image.bitmap, 0, 0, 0), 1);
    EXPECT_EQ(At(0, 0), kBackground);
    EXPECT_EQ(At(1, 0), 0xFFFF);
    // The key comes right after the image, before the source corner. 0xFFFF means no key, so black
    // is copied, and so is a pixel that is itself 0xFFFF.
    EXPECT_EQ(gBackSurface.BlitKeyed(0, 1, 2, 1, image.bitmap, 0xFFFF, 0, 0), 1);
    EXPECT_EQ(At(0, 1), 0);
    EXPECT_EQ(At(1, 1), 0xFFFF);
}

TEST_F(BlitTest, KeyedAndClippedTakeTheSameArgumentsInDifferentOrder) {
    CGDIBitmap image;
    MakeImage(image, 20, 20);
    image.bitmap->pixels[5] = 0;
    gBackSurface.BlitKeyed(-3, -4, 20, 20, image.bitmap, 0, 0, 0);
    const std::vector<std::uint16_t> keyed = buffer;
    // The size is unchanged, so the vector keeps its storage and the surface's pointer still
    // refers to it.
    buffer.assign(kWidth * kHeight, kBackground);
    gBackSurface.BlitClipped(-3, -4, 20, 20, image.bitmap, 0, 0, 0);
    EXPECT_EQ(buffer, keyed);
}

// Rows of every width from 1 to 70 (whole blocks, ends of every length) at several columns:
// each pixel is the source's unless it is the key.
TEST_F(BlitTest, KeyedRowsOfEveryWidthKeepWhatIsBelowTheKey) {
    for (int width = 1; width <= 70; ++width) {
        // The left edge, an odd column, and flush against the right edge; none of the three is
        // clipped, since the widest row ends at 73 or at exactly 240.
        for (int x : {0, 3, 240 - width}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " at " << x);
            CGDIBitmap image;
            MakeImage(image, width, 3);
            // Row 0: the key in short runs and alone; row 1: blocks of sixteen wholly of the
            // key, wholly without it, and mixed; row 2: the key everywhere but one pixel.
            for (int ix = 0; ix < width; ++ix) {
                std::uint16_t* row = image.bitmap->pixels;
                // Columns 2 and 16 are keyed alone, while 5 to 9 and 20 to 24 form runs.
                if (ix % 7 == 2 || (ix / 5) % 3 == 1) {
                    row[ix] = 0;
                }
                // Columns 0 to 15 are all key, 16 to 31 have none, 32 to 47 alternate, and 48
                // starts the cycle again.
                if ((ix / 16) % 3 == 0 || ((ix / 16) % 3 == 2 && ix % 2 == 0)) {
                    row[width + ix] = 0;
                }
                if (ix != width / 2) {
                    row[2 * width + ix] = 0;
                }
            }
            for (int i = 0; i < kWidth * kHeight; ++i) {
                // Bit 15 is set in every background value, while image values stop at 210, so
                // leftover background and copied source cannot be confused.
                buffer[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0x8000 | i);
            }
            const std::vector<std::uint16_t> before = buffer;
            gBackSurface.BlitKeyed(x, 10, width, 3, image.bitmap, 0, 0, 0);
            // Mismatches are counted over the whole screen and checked once, so a failure gives
            // one message per width and column rather than thousands.
            int wrong = 0;
            for (int py = 0; py < kHeight; ++py) {
                for (int px = 0; px < kWidth; ++px) {
                    const std::size_t i = static_cast<std::size_t>(px + py * kWidth);
                    std::uint16_t expected = before[i];
                    const int ix = px - x;
                    const int iy = py - 10;
                    if (ix >= 0 && ix < width && iy >= 0 && iy < 3) {
                        const std::uint16_t source = image.bitmap->pixels[ix + iy * width];
                        expected = source != 0 ? source : before[i];
                    }
                    wrong += buffer[i] != expected ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(BlitTest, SourceRectangleInsideTheImage) {
    CGDIBitmap image;
    MakeImage(image, 10, 10);
    EXPECT_EQ(gBackSurface.Blit(5, 6, 3, 2, image.bitmap, 4, 7), 1);
    EXPECT_EQ(At(5, 6), Value(4, 7, 10));
    // Two columns right and one row down from source corner (4, 7) is (6, 8).
    EXPECT_EQ(At(7, 7), Value(6, 8, 10));
    EXPECT_EQ(CountChanged(), 6);
}

} // namespace

namespace {

// A display whose rows run down the buffer (pixel steps swapped) takes the stepped loops; the
// picture must come out transposed, with the same clipping and key.
TEST(BlitSteppedTest, FollowsThePixelSteps) {
    std::vector<std::uint16_t> buffer(240 * 320, 0x1234);
    BindBackSurface(buffer.data());
    const std::int32_t xStep = gBackSurface.xStep;
    const std::int32_t yStep = gBackSurface.yStep;
    // Pixel (x, y) now lies at x * 320 + y, so the 240 columns of 320 entries fill the same
    // 76,800-entry buffer.
    gBackSurface.xStep = 320;
    gBackSurface.yStep = 1;
    CGDIBitmap image;
    ASSERT_EQ(image.Create(3, 2), 1);
    const std::uint16_t pixels[] = {1, 0, 3, 4, 5, 6};
    std::copy(std::begin(pixels), std::end(pixels), image.bitmap->pixels);
    gBackSurface.BlitKeyed(-1, 0, 3, 2, image.bitmap, 0, 0, 0);
    gBackSurface.Blit(10, 20, 3, 2, image.bitmap, 0, 0);
    // The surface is shared by all tests, so its steps and binding are put back before the results
    // are examined.
    gBackSurface.xStep = xStep;
    gBackSurface.yStep = yStep;
    BindBackSurface(nullptr);
    // Keyed at x = -1: source columns 1 and 2 land on columns 0 and 1; the black one is skipped.
    EXPECT_EQ(buffer[0 * 320 + 0], 0x1234);
    EXPECT_EQ(buffer[1 * 320 + 0], 3);
    EXPECT_EQ(buffer[0 * 320 + 1], 5);
    EXPECT_EQ(buffer[1 * 320 + 1], 6);
    // Opaque at (10, 20): the black pixel is copied.
    EXPECT_EQ(buffer[11 * 320 + 20], 0);
    // Screen pixel (12, 21) is source pixel (2, 1), the last of the six.
    EXPECT_EQ(buffer[12 * 320 + 21], 6);
}

} // namespace
