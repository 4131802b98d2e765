#include "screens/ScreenParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ScreenPartsTest, TimedTextWindowAndScatter) {
    struct Case {
        float start, stay, now;
        bool drawn;
        double scatter;
    };
    // "idea by" (2.0, 6.0) and "vadrelo" (3.0, 6.0) of the credits.
    const Case cases[] = {
        {2.0f, 6.0f, 0.5f, false, 0.0},          // the window opens only after start - 1.5
        {2.0f, 6.0f, 0.50001f, true, 0.9999933}, // just inside: almost wholly scattered
        {2.0f, 6.0f, 0.6f, true, 0.9333333},     // flying in
        {2.0f, 6.0f, 1.25f, true, 0.5},          //
        {2.0f, 6.0f, 2.0f, true, 0.0},           // at rest from the start
        {3.0f, 6.0f, 2.0f, true, 0.6666667},     // "vadrelo" meanwhile
        {2.0f, 6.0f, 8.0f, true, 0.0},           // exactly at its end, still at rest
        {2.0f, 6.0f, 9.0f, true, 0.6666667},     // flying out
        {2.0f, 6.0f, 9.49f, true, 0.9933334},    //
        {2.0f, 6.0f, 9.5f, false, 0.0},          // gone
        {2.0f, 6.0f, 40.0f, false, 0.0},         //
        {1.5f, 10.0f, 0.0f, false, 0.0},         // the high-score title as the screen opens
        {1.5f, 10.0f, 5.0f, true, 0.0},          // and at rest
        {3.75f, 10.0f, 3.0f, true, 0.5},         // the tenth row halfway in
    };
    for (const Case& c : cases) {
        const std::optional<double> scatter = screens::TimedTextScatter(c.start, c.stay, c.now);
        ASSERT_EQ(scatter.has_value(), c.drawn) << c.start << " " << c.now;
        if (c.drawn) {
            EXPECT_NEAR(*scatter, c.scatter, 2e-7) << c.start << " " << c.now;
        }
    }
}

TEST(ScreenPartsTest, TimedTextComputesInSinglePrecision) {
    // 0.6 in single precision: (0.6f + 1.5f - 2.0f) * 0.6666667f is not the double result.
    const float k = ((0.6f + 1.5f) - 2.0f) * 0.6666667f;
    EXPECT_EQ(*screens::TimedTextScatter(2.0f, 6.0f, 0.6f), 1.0 - static_cast<double>(k));
    EXPECT_NE(*screens::TimedTextScatter(2.0f, 6.0f, 0.6f), 1.0 - (0.6 + 1.5 - 2.0) * (2.0 / 3.0));
}

TEST(ScreenPartsTest, CaptionScatterOverTheFirstFiveSeconds) {
    struct Case {
        double levelTime;
        float scatter;
    };
    const Case cases[] = {{0.0, 1.0f}, {0.25, 0.75f}, {0.5, 0.5f}, {1.0, 0.0f}, {2.0, 0.0f},
                          {2.5, 0.0f}, {3.0, 0.0f},   {4.0, 0.0f}, {4.5, 0.5f}, {-1.0, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(screens::CaptionScatter(c.levelTime), c.scatter) << c.levelTime;
    }
    EXPECT_NEAR(screens::CaptionScatter(4.99), 0.99f, 1e-6f);
    EXPECT_EQ(screens::CaptionScatter(4.99), static_cast<float>(1.0 - (5.0 - 4.99)));
}

TEST(ScreenPartsTest, VictoryPanelGrowsDuringTheFirstSecond) {
    struct Case {
        double timer;
        int height;
    };
    const Case cases[] = {{6.0, 16}, {5.0, 16}, {4.75, 36}, {4.5, 56},
                          {4.0, 96}, {3.0, 96}, {0.0, 96}};
    for (const Case& c : cases) {
        EXPECT_EQ(screens::VictoryPanelHeight(c.timer), c.height) << c.timer;
    }
}

TEST(ScreenPartsTest, ResultPanelRisesIntoViewLate) {
    struct Case {
        double timer;
        int y;
    };
    const Case cases[] = {
        {5.0, 57570},     // 240^2 - 30: far below
        {6.0, 57570},     // v held at 240
        {4.078125, 321},  // 18.75^2 - 30 = 321.56: just below the last row
        {4.0703125, 254}, // 16.875^2 - 30 = 254.77: in view
        {4.0625, 195},    // 15^2 - 30
        {4.0, -30},       // at rest
        {3.5, -30},       {0.0, -30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screens::ResultPanelY(c.timer), c.y) << c.timer;
    }
}

TEST(ScreenPartsTest, Formats) {
    EXPECT_EQ(screens::FormatPercent(87.5), "87.5%");
    EXPECT_EQ(screens::FormatPercent(100.0), "100.0%");
    EXPECT_EQ(screens::FormatPercent(62.5), "62.5%");
    EXPECT_EQ(screens::FormatPercent(99.83333333333333), "99.8%");
    EXPECT_EQ(screens::FormatPercent(0.0), "0.0%");
    EXPECT_EQ(screens::FormatNumber(0), "0");
    EXPECT_EQ(screens::FormatNumber(625), "625");
    EXPECT_EQ(screens::FormatNumber(-12), "-12");
    EXPECT_EQ(screens::FormatNumber(INT32_MIN), "-2147483648");
    EXPECT_EQ(screens::FormatNumber(INT32_MAX), "2147483647");
    EXPECT_EQ(screens::FormatRank(1, 2000), "1. 2000");
    EXPECT_EQ(screens::FormatRank(9, 0), "9. 0");
    EXPECT_EQ(screens::FormatRank(10, 200), "10. 200");
    EXPECT_EQ(screens::FormatRank(3, -7), "3. -7");
}

// Every value a result can show, and the awkward ones, spelt exactly as "%.1f%%" spells them:
// ties at the last digit, values just either side of one, the largest and smallest doubles.
TEST(ScreenPartsTest, PercentsAreSpeltAsPrintfSpellsThem) {
    std::vector<double> values = {0.05,   0.15,   0.25,    0.35,     2.675,   -0.05, -0.0,
                                  1e-300, 1e300,  1.7976931348623157e308, 4.9e-324,
                                  -99.95, 99.95,  99.949999999999989,      100.05,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    for (int hundredths = -20000; hundredths <= 20000; ++hundredths) {
        values.push_back(hundredths / 100.0);
        values.push_back(hundredths * 0.01);
        values.push_back(std::nextafter(hundredths / 100.0, 1e9));
        values.push_back(std::nextafter(hundredths / 100.0, -1e9));
    }
    for (int speed = 0; speed <= 100; ++speed) {
        for (int accuracy = 0; accuracy <= 100; accuracy += 7) {
            values.push_back((speed * 0.987 * (accuracy * 1.013)) * 0.01);
        }
    }
    for (const double value : values) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.1f%%", value);
        ASSERT_EQ(screens::FormatPercent(value), expected) << value;
    }
}

TEST(ScreenPartsTest, Clamp01) {
    EXPECT_EQ(screens::Clamp01(-0.5), 0.0);
    EXPECT_EQ(screens::Clamp01(0.25), 0.25);
    EXPECT_EQ(screens::Clamp01(1.5), 1.0);
}

} // namespace
