/*
 * Follows frames from GXBeginDraw through GXEndDraw to the two places they come out: the copy of
 * the newest frame and the viewer of the headless back end. The open display and the frame count
 * belong to the process, not to a test. So each test that opens the display closes it again, and
 * counts are compared with an earlier reading instead of a fixed number.
 */
#include "gfx/GX.h"
#include "platform/Presentation.h"
#include "platform/headless/HeadlessSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(DisplayTest, AnswersForTheHandheldScreen) {
    const port::GXDisplayProperties properties = port::GXGetDisplayProperties();
    EXPECT_EQ(properties.cxWidth, 240u);
    EXPECT_EQ(properties.cyHeight, 320u);
    EXPECT_EQ(properties.cbxPitch, 2);
    // One row is 240 pixels of 2 bytes, 480 bytes.
    EXPECT_EQ(properties.cbyPitch, 480);
    EXPECT_EQ(properties.cBPP, 16);
}

TEST(DisplayTest, FramesAreCompletedOnlyWhileOpen) {
    EXPECT_EQ(port::GXBeginDraw(), nullptr); // not open yet
    const std::uint64_t before = port::CompletedFrameCount();
    EXPECT_EQ(port::GXEndDraw(), 0);
    EXPECT_EQ(port::CompletedFrameCount(), before);

    port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN);
    auto* frame = static_cast<std::uint16_t*>(port::GXBeginDraw());
    ASSERT_NE(frame, nullptr);
    frame[0] = 0xABCD;
    frame[240 * 320 - 1] = 0x1234;
    EXPECT_EQ(port::GXEndDraw(), 1);
    EXPECT_EQ(port::CompletedFrameCount(), before + 1);
    std::vector<std::uint16_t> copy;
    // The copy sizes the vector itself and returns the number of the frame it took.
    EXPECT_EQ(port::CopyNewestFrame(copy), before + 1);
    ASSERT_EQ(copy.size(), 240u * 320u);
    EXPECT_EQ(copy[0], 0xABCD);
    EXPECT_EQ(copy.back(), 0x1234);
    port::GXCloseDisplay();
    EXPECT_EQ(port::GXBeginDraw(), nullptr);
}

TEST(DisplayTest, EachCompletedFrameIsTheOneJustDrawn) {
    port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN);
    std::vector<std::uint16_t> copy;
    for (const std::uint16_t colour : {std::uint16_t{0x1111}, std::uint16_t{0x2222},
                                       std::uint16_t{0x3333}, std::uint16_t{0x4444}}) {
        auto* frame = static_cast<std::uint16_t*>(port::GXBeginDraw());
        ASSERT_NE(frame, nullptr);
        for (int i = 0; i < 240 * 320; ++i) {
            // Frames use values that do not overlap, 0x1111 to 0x1117, then 0x2222 to 0x2228 and
            // so on, so a pixel left from another frame counts as wrong. 240 is no multiple of 7,
            // so the pattern shifts by two from row to row and a picture displaced by one row
            // shows as well.
            frame[i] = static_cast<std::uint16_t>(colour + i % 7);
        }
        EXPECT_EQ(port::GXEndDraw(), 1);
        port::CopyNewestFrame(copy);
        ASSERT_EQ(copy.size(), 240u * 320u);
        // Counted, so that a bad frame gives one failure instead of up to 76800.
        int wrong = 0;
        for (int i = 0; i < 240 * 320; ++i) {
            wrong += copy[static_cast<std::size_t>(i)] != colour + i % 7 ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0) << std::hex << colour;
        // Taking a copy twice gives the same frame: reading hands nothing back to the drawing.
        std::vector<std::uint16_t> again;
        port::CopyNewestFrame(again);
        EXPECT_EQ(again, copy);
    }
    port::GXCloseDisplay();
}

// What the back end is handed: the pixels just drawn and the frame's number, once a frame.
TEST(DisplayTest, HandsEachFrameDownWithItsNumber) {
    struct Seen {
        std::uint64_t number;
        std::uint16_t first;
        std::uint16_t last;
    };
    // The viewer holds a reference to this list, which is why the last line of the test replaces
    // the back end while the list still exists.
    std::vector<Seen> seen;
    auto headless = std::make_unique<port::HeadlessSystem>();
    headless->SetFrameViewer([&seen](const port::Frame& frame) {
        seen.push_back(Seen{frame.number, frame.pixels[0], frame.pixels[240 * 320 - 1]});
    });
    port::InstallSystem(std::move(headless));
    port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN);
    struct Case {
        std::uint16_t fill;
        std::uint16_t last; // the frame's last pixel
    };
    // The second frame repeats the first and the third differs from it in the last pixel alone, so
    // neither an unchanged nor a barely changed picture may be skipped.
    const Case cases[] = {
        {0x0101, 0x0101},
        {0x0101, 0x0101},
        {0x0101, 0xFFFF},
        {0x0000, 0x0000},
    };
    for (const Case& c : cases) {
        auto* frame = static_cast<std::uint16_t*>(port::GXBeginDraw());
        ASSERT_NE(frame, nullptr);
        std::fill(frame, frame + 240 * 320, c.fill);
        frame[240 * 320 - 1] = c.last;
        port::GXEndDraw();
        // The viewer must have run by the time GXEndDraw returns; nothing here waits for it.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().number, port::CompletedFrameCount());
        EXPECT_EQ(seen.back().first, c.fill);
        EXPECT_EQ(seen.back().last, c.last);
    }
    EXPECT_EQ(seen.size(), std::size(cases)) << "once per frame, the same picture again too";
    port::GXCloseDisplay();
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
}

} // namespace
