/*
 * Checks how encoded pictures become 16-bit pixel images, and how blank and cut-out images are
 * made. Most tests load a resource id into a holder and compare its pixels with values worked out
 * by hand or by the colour conversion, which is itself checked against fixed numbers. The fixture
 * collects log messages in one shared list, so error reports can be compared as well as return
 * values. The last test runs the same loads with decoding queued beforehand and demands identical
 * pixels. Loading depends on the colour depth stored in the global back surface, so a test that
 * changes the depth must put it back.
 */
#include "gfx/Bitmap.h"
#include "gfx/PicturePrefetch.h"
#include "gfx/STGapiBuffer.h"
#include "platform/LogMessage.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ids of the test pictures in assets/resources.txt.
constexpr int kRows5x3Png = 9001;
constexpr int kPalette4x2Gif = 9002;
constexpr int kAlpha2x1Png = 9003;
constexpr int kBrokenPng = 9004;

// The list is a function-local static, so the log observer can reach it without capturing
// anything. It outlives each test, which is why SetUp empties it before installing the observer.
std::vector<std::string>& Logged() {
    static std::vector<std::string> messages;
    return messages;
}

class BitmapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Logged().clear();
        port::SetLogObserver([](const std::string& message) { Logged().push_back(message); });
    }
    // Both the observer and the resource overrides are global, so they are undone here to keep one
    // test from affecting the next.
    void TearDown() override {
        port::SetLogObserver(nullptr);
        port::ClearResourceOverrides();
    }
};

// Each channel keeps its top five bits, and green sits in bits 6 to 10. For 0x0000FF00, 0xFF >> 3
// is 31 and 31 << 6 is 0x07C0; a green of 8 keeps just the lowest of those bits, 0x0040.
TEST_F(BitmapTest, ToNativeColorKeepsFiveGreenBits) {
    struct Case {
        std::uint32_t colour; // 0x00BBGGRR
        std::uint16_t pixel;
    };
    const Case cases[] = {
        {0x00FFFFFF, 0xFFDF}, // white: bit 5 is never set
        {0x00070707, 0x0000}, // all channels below 8: the transparent colour
        {0x00FF00FF, 0xF81F}, // magenta
        {0x0000FF00, 0x07C0}, // pure green
        {0x000000FF, 0xF800}, // red lives in the low byte
        {0x00FF0000, 0x001F},
        {0x00000800, 0x0040},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSTGapiBuffer::ToNativeColor(c.colour), c.pixel) << std::hex << c.colour;
    }
}

TEST_F(BitmapTest, PngComesOutTopRowFirstWithoutPadding) {
    CGDIBitmap image;
    ASSERT_EQ(image.LoadFromResource(kRows5x3Png), 1);
    ASSERT_NE(image.bitmap, nullptr);
    ASSERT_NE(image.bitmap->pixels, nullptr);
    EXPECT_EQ(image.bitmap->width, 5);
    EXPECT_EQ(image.bitmap->height, 3);
    EXPECT_EQ(image.bitmap->pixels[0], 0xFFDF); // the white top-left pixel
    for (int y = 0; y < 3; ++y) {
        // Row 0 starts at column 1 because its first pixel is the white one checked above, which
        // does not follow the gradient.
        for (int x = (y == 0 ? 1 : 0); x < 5; ++x) {
            // Red grows with x, green with y, and blue stays at 200. At (2, 1) that is red 88,
            // green 68, blue 200, which converts to 0x5A19. Indexing with y * 5 also proves that
            // rows follow each other with no padding.
            const std::uint32_t colour = (40u * x + 8) | (60u * y + 8) << 8 | 200u << 16;
            EXPECT_EQ(image.bitmap->pixels[x + y * 5], CSTGapiBuffer::ToNativeColor(colour))
                << x << "," << y;
        }
    }
}

TEST_F(BitmapTest, GifGoesThroughTheSameRoute) {
    CGDIBitmap image;
    ASSERT_EQ(image.LoadFromResource(kPalette4x2Gif), 1);
    ASSERT_EQ(image.bitmap->width, 4);
    ASSERT_EQ(image.bitmap->height, 2);
    // Four pixels per row, top row first, so index 4 is the left pixel of the second row. The grey
    // 0x808080 keeps 16 in each channel and becomes 0x8410.
    const std::uint16_t expected[] = {0xF81F, 0x07C0, 0x0000, 0xFFDF, 0x0000, 0xF800, 0x001F,
                                      CSTGapiBuffer::ToNativeColor(0x808080)};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(image.bitmap->pixels[i], expected[i]) << i;
    }
}

TEST_F(BitmapTest, AlphaIsFlattenedOntoBlack) {
    CGDIBitmap image;
    ASSERT_EQ(image.LoadFromResource(kAlpha2x1Png), 1);
    EXPECT_EQ(image.bitmap->pixels[0], 0xFFDF);
    EXPECT_EQ(image.bitmap->pixels[1], CSTGapiBuffer::ToNativeColor(0x808080));
}

TEST_F(BitmapTest, MissingOrUndecodableResourceEmptiesTheHolder) {
    for (int id : {4242, kBrokenPng}) {
        CGDIBitmap image;
        // A good picture goes in first, so the null pointer afterwards shows that the failed load
        // discarded the old image, not merely that none was ever set.
        ASSERT_EQ(image.LoadFromResource(kRows5x3Png), 1);
        EXPECT_EQ(image.LoadFromResource(id), 0) << id;
        EXPECT_EQ(image.bitmap, nullptr) << id;
    }
    // These are the first four bytes of the PNG signature, so the data is found under its id but
    // ends before any picture.
    const unsigned char truncated[] = {0x89, 'P', 'N', 'G'};
    port::OverrideResource("GIF", 4243, truncated, sizeof truncated);
    CGDIBitmap image;
    EXPECT_EQ(image.LoadFromResource(4243), 0);
    EXPECT_EQ(image.bitmap, nullptr);
}

TEST_F(BitmapTest, CreateMakesABlackImageAndAFailureKeepsThePreviousOne) {
    CGDIBitmap image;
    ASSERT_EQ(image.Create(240, 320), 1);
    ASSERT_NE(image.bitmap->pixels, nullptr);
    int nonZero = 0;
    for (int i = 0; i < 240 * 320; ++i) {
        nonZero += image.bitmap->pixels[i] != 0;
    }
    EXPECT_EQ(nonZero, 0);
    // Keeping the pointer lets the test show that the holder still owns the very same image after
    // both failures, not an equal replacement.
    NativeBitmap* before = image.bitmap;
    EXPECT_EQ(image.Create(0, 10), 0);
    EXPECT_EQ(image.Create(-5, -5), 0);
    EXPECT_EQ(image.bitmap, before);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"CGDIBitmap::Create failed",
                                                  "CGDIBitmap::Create failed"}));
}

TEST_F(BitmapTest, CopyAreaCutsAGlyphCellOutOfAStrip) {
    CGDIBitmap strip;
    ASSERT_EQ(strip.Create(19, 1160), 1);
    for (int i = 0; i < 19 * 1160; ++i) {
        // The values wrap at 16 bits, but 7 is odd, so no two of the 22,040 pixels are equal and a
        // cell cut from the wrong place cannot match by chance.
        strip.bitmap->pixels[i] = static_cast<std::uint16_t>(i * 7 + 1);
    }
    CGDIBitmap cell;
    // The strip holds 58 cells of 20 rows, and starting at row 20 takes the second one.
    EXPECT_EQ(strip.CopyArea(cell, 0, 20, 19, 20), 1);
    ASSERT_EQ(cell.bitmap->width, 19);
    ASSERT_EQ(cell.bitmap->height, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 19; ++x) {
            ASSERT_EQ(cell.bitmap->pixels[x + y * 19], strip.bitmap->pixels[x + (20 + y) * 19]);
        }
    }
}

TEST_F(BitmapTest, CopyAreaPastTheSourceStaysInsideIt) {
    CGDIBitmap source;
    ASSERT_EQ(source.Create(4, 4), 1);
    for (int i = 0; i < 16; ++i) {
        source.bitmap->pixels[i] = static_cast<std::uint16_t>(100 + i);
    }
    CGDIBitmap dest;
    // The result keeps the requested 4x3 size although only source pixels (2, 3) and (3, 3) exist.
    // They hold 114 and 115; the positions checked beyond them are black.
    EXPECT_EQ(source.CopyArea(dest, 2, 3, 4, 3), 1);
    ASSERT_EQ(dest.bitmap->width, 4);
    EXPECT_EQ(dest.bitmap->pixels[0], 100 + 2 + 3 * 4);
    EXPECT_EQ(dest.bitmap->pixels[1], 100 + 3 + 3 * 4);
    EXPECT_EQ(dest.bitmap->pixels[2], 0);
    EXPECT_EQ(dest.bitmap->pixels[4], 0); // row 4 of the source does not exist
    CGDIBitmap fromEmpty;
    CGDIBitmap empty;
    // An empty source is not an error: the call succeeds and the destination still gets an image,
    // black at its first pixel.
    EXPECT_EQ(empty.CopyArea(fromEmpty, 0, 0, 3, 3), 1);
    EXPECT_EQ(fromEmpty.bitmap->pixels[0], 0);
}

TEST_F(BitmapTest, NoPictureGivesTheConversionMessage) {
    EXPECT_EQ(gBackSurface.CreateNativeBitmap(nullptr), nullptr);
    EXPECT_EQ(Logged(), (std::vector<std::string>{
                            "CSTGapiBuffer::CreateNativeBitmap() failed, invalid HBITMAP"}));
}

TEST_F(BitmapTest, ADisplayThatIsNot16BitGivesABitmapWithoutPixels) {
    const std::int32_t depth = gBackSurface.properties.cBPP;
    gBackSurface.properties.cBPP = 32;
    CGDIBitmap image;
    EXPECT_EQ(image.LoadFromResource(kRows5x3Png), 1);
    // A blank image likewise: it has no pixels to clear.
    CGDIBitmap blank;
    EXPECT_EQ(blank.Create(4, 2), 1);
    // The depth is restored before the first ASSERT, because a failing ASSERT leaves the function
    // and would hand the wrong depth to later tests.
    gBackSurface.properties.cBPP = depth;
    ASSERT_NE(blank.bitmap, nullptr);
    EXPECT_EQ(blank.bitmap->pixels, nullptr);
    EXPECT_EQ(blank.bitmap->width, 4);
    ASSERT_NE(image.bitmap, nullptr);
    EXPECT_EQ(image.bitmap->pixels, nullptr);
    EXPECT_EQ(image.bitmap->width, 5);
    std::vector<std::uint16_t> buffer(240 * 320, 0x1111);
    BindBackSurface(buffer.data());
    // The depth is 16 again and a buffer is bound, so the refusal comes from the image having no
    // pixels.
    EXPECT_EQ(gBackSurface.Blit(0, 0, 5, 3, image.bitmap, 0, 0), 0);
    BindBackSurface(nullptr);
    EXPECT_EQ(buffer[0], 0x1111);
}

} // namespace

// Decoded ahead on another thread, a picture loads to the same pixels, once; broken bytes still
// load as nothing.
TEST_F(BitmapTest, PrefetchedPicturesLoadAsTheyWouldHaveDecoded) {
    const int ids[] = {kRows5x3Png, kPalette4x2Gif, kAlpha2x1Png, kBrokenPng, 178, 166};
    std::vector<std::vector<std::uint16_t>> expected;
    for (const int id : ids) {
        CGDIBitmap plain;
        const int loaded = plain.LoadFromResource(id);
        // An empty vector stands for a picture that did not load; the second loop derives the
        // expected return value from it.
        expected.push_back(
            loaded == 1 ? std::vector<std::uint16_t>(
                              plain.bitmap->pixels,
                              plain.bitmap->pixels + static_cast<std::size_t>(plain.bitmap->width) *
                                                         plain.bitmap->height)
                        : std::vector<std::uint16_t>{});
        // Queued after the plain load, so the reference pixels cannot come from this prefetch.
        CGDIBitmap::Prefetch(id);
    }
    CGDIBitmap::Prefetch(kRows5x3Png); // queued twice: decoded once
    // Backwards, so some find their decode finished, some under way, some not begun.
    for (std::size_t i = std::size(ids); i-- > 0;) {
        const port::Resource* resource = port::FindResource("GIF", ids[i]);
        ASSERT_NE(resource, nullptr) << ids[i];
        CGDIBitmap image;
        EXPECT_EQ(image.LoadFromResource(ids[i]), expected[i].empty() ? 0 : 1) << ids[i];
        const std::vector<std::uint16_t> pixels =
            image.bitmap != nullptr
                ? std::vector<std::uint16_t>(image.bitmap->pixels,
                                             image.bitmap->pixels +
                                                 static_cast<std::size_t>(image.bitmap->width) *
                                                     image.bitmap->height)
                : std::vector<std::uint16_t>{};
        EXPECT_EQ(pixels, expected[i]) << ids[i];
        std::unique_ptr<port::DecodedPicture> again;
        // The load above has already used up the prefetched result, so asking again with the same
        // data and size finds nothing, even for the picture queued twice.
        EXPECT_FALSE(port::TakePrefetchedPicture(resource->data, resource->size, again))
            << ids[i] << " taken once";
    }
    CGDIBitmap::Prefetch(178);
    // Dropping discards a decode that was queued but not collected, whatever stage it had reached.
    port::DropPrefetchedPictures();
    const port::Resource* dropped = port::FindResource("GIF", 178);
    std::unique_ptr<port::DecodedPicture> picture;
    EXPECT_FALSE(port::TakePrefetchedPicture(dropped->data, dropped->size, picture)) << "dropped";
}
