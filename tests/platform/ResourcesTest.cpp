/*
 * Checks the lookup of embedded files by type and id, and the overrides that tests can lay over
 * it. Overrides are shared state of the process, so whoever sets them has to clear them.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ResourcesTest, FindsEmbeddedFilesByTypeAndId) {
    // The type is a label to search by, not a promise about the format: this "GIF" resource holds
    // PNG data.
    const port::Resource* png = port::FindResource("GIF", 9001);
    ASSERT_NE(png, nullptr);
    ASSERT_GT(png->size, 8u);
    EXPECT_EQ(std::memcmp(png->data, "\x89PNG", 4), 0);
    const port::Resource* gif = port::FindResource("GIF", 9002);
    ASSERT_NE(gif, nullptr);
    // These four bytes begin both GIF87a and GIF89a files.
    EXPECT_EQ(std::memcmp(gif->data, "GIF8", 4), 0);
}

// Type and id must both match; a right id under another type finds nothing.
TEST(ResourcesTest, WrongTypeOrIdFindsNothing) {
    EXPECT_EQ(port::FindResource("AUDIO", 9001), nullptr);
    EXPECT_EQ(port::FindResource("GIF", 1), nullptr);
    EXPECT_EQ(port::FindResource("", 9001), nullptr);
}

TEST(ResourcesTest, OverridesReplaceAndHideUntilCleared) {
    const unsigned char bytes[] = {1, 2, 3};
    port::OverrideResource("AUDIO", 77, bytes, sizeof bytes);
    ASSERT_NE(port::FindResource("AUDIO", 77), nullptr);
    EXPECT_EQ(port::FindResource("AUDIO", 77)->size, 3u);
    port::RemoveResource("GIF", 9001);
    EXPECT_EQ(port::FindResource("GIF", 9001), nullptr);
    // Clearing undoes both kinds of override at once: the added sound goes and the hidden picture
    // returns.
    port::ClearResourceOverrides();
    EXPECT_EQ(port::FindResource("AUDIO", 77), nullptr);
    EXPECT_NE(port::FindResource("GIF", 9001), nullptr);
}

} // namespace
