#include "gfx/GX.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DisplayTest, AnswersForTheHandheldScreen) {
    const port::GXDisplayProperties properties = port::GXGetDisplayProperties();
    EXPECT_EQ(properties.cxWidth, 240u);
    EXPECT_EQ(properties.cyHeight, 320u);
    EXPECT_EQ(properties.cbxPitch, 2);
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
    EXPECT_EQ(port::CopyNewestFrame(copy), before + 1);
    ASSERT_EQ(copy.size(), 240u * 320u);
    EXPECT_EQ(copy[0], 0xABCD);
    EXPECT_EQ(copy.back(), 0x1234);
    port::GXCloseDisplay();
    EXPECT_EQ(port::GXBeginDraw(), nullptr);
}

} // namespace
