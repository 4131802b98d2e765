/*
 * Checks the result, game over and high score screens by building the expected picture and
 * comparing the whole frame with it. Each test sets the screen's countdown timer, calls its draw
 * method, then repeats the layers in drawing order into the fixture's expected picture, since
 * later layers cover earlier ones. Texts carry a scatter value: 1.0 is still invisible, 0.0 is at
 * rest, and values between are partly gathered. Single pixels are also checked against glyph
 * colours, so that the real frame is tested apart from the fixture's own text drawing.
 */
#include "screens/ScreenParts.h"
#include "tests/screens/ScreenFixture.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class ResultScreenTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        game->effectTime = 7.5;
        // Black but for a few lines and an oval's rim, some of them over the texts' places.
        ASSERT_EQ(game->resultPanelImage.Create(240, 320), 1);
        std::uint16_t* pixels = game->resultPanelImage.bitmap->pixels;
        for (int x = 0; x < 240; ++x) {
            // The panel rests at y -30, so image row 40 lands on screen row 10.
            pixels[x + 40 * 240] = 0xF800; // row 10 on screen, across the speed text
            pixels[x + 100 * 240] = 0x07E0;
            pixels[x + 160 * 240] = 0x001F;
        }
        // On screen these two columns run from row 170 to 249, to either side of the points
        // centred on column 130.
        for (int y = 200; y < 280; ++y) {
            pixels[90 + y * 240] = 0xFFFF;
            pixels[170 + y * 240] = 0xFFFF;
        }
        // 100% speed leaves the combined mark equal to the accuracy, so both texts read 62.5%.
        game->speedPercent = 100.0;
        game->accuracyPercent = 62.5;
        game->levelScore = 625;
    }

    // The four numbers are scatter values, not percentages. The panel is left to the caller
    // because it lies over the texts and must be added last, and because it is not on screen at
    // the start.
    void ExpectResult(double speed, double accuracy, double mark, double points,
                      const std::string& score) {
        ExpectPlasma();
        ExpectText(game->smallFont, "100.0%", 100, 4, speed);
        ExpectText(game->smallFont, "62.5%", 152, 51, accuracy);
        ExpectText(game->smallFont, "62.5%", 118, 99, mark);
        ExpectCentred(game->largeFont, score, 130, 185, points);
    }
};

TEST_F(ResultScreenTest, ValuesFlyInOneASecondUnderThePanel) {
    struct Case {
        double timer;
        double speed, accuracy, mark, points;
        int panelY; // or 1000 for below the screen
    };
    // The panel arrives while the timer runs from 5 to 4. After that each value takes one second:
    // speed is timer - 3, accuracy timer - 2, mark timer - 1 and points the timer itself, each
    // held to 0..1. At 2.25 that gives 0, 0.25, 1 and 1.
    const Case cases[] = {
        {5.0, 1.0, 1.0, 1.0, 1.0, 1000}, // only the backdrop
        {4.0, 1.0, 1.0, 1.0, 1.0, -30},  // the panel in place, the speed still invisible
        {3.5, 0.5, 1.0, 1.0, 1.0, -30},  // the speed half gathered
        {2.25, 0.0, 0.25, 1.0, 1.0, -30}, {1.5, 0.0, 0.0, 0.5, 1.0, -30},
        {0.5, 0.0, 0.0, 0.0, 0.5, -30},   {0.0, 0.0, 0.0, 0.0, 0.0, -30}, // all at rest
    };
    for (const Case& c : cases) {
        game->resultTimer = c.timer;
        FillBackBuffer(0x1234);
        game->DrawResultScreen();
        ExpectResult(c.speed, c.accuracy, c.mark, c.points, "625");
        if (c.panelY != 1000) {
            ExpectImage(game->resultPanelImage, 0, c.panelY, true);
        }
        EXPECT_TRUE(FrameIsExpected()) << c.timer;
    }
    // Guards the comparisons above: if the expected plasma were entirely black, a blank backdrop
    // would match it.
    ExpectPlasma();
    EXPECT_GT(ExpectedPixelsOtherThan(0), 0);
}

TEST_F(ResultScreenTest, PointsCentredOnColumn130AtRest) {
    game->resultTimer = 0.0;
    game->DrawResultScreen();
    const int width = game->largeFont.TextWidth("625");
    // The halving is in integers, so an odd width leans right by half a pixel: a width of 41 would
    // start at 130 - 20 = 110.
    const int x = 130 - width / 2;
    // '6', '2', '5' in their cells from x on row 186 (the cells' first inked row).
    EXPECT_EQ(Pixel(x, 186), GlyphColour('6' - 33));
    EXPECT_EQ(Pixel(x + game->largeFont.glyphWidths['6' - 33] + 2, 186), GlyphColour('2' - 33));
    EXPECT_NE(Pixel(x - 1, 186), GlyphColour('6' - 33));
    // The speed text at (100, 4), pierced by the panel's line on row 10.
    EXPECT_EQ(Pixel(100, 5), GlyphColour('1' - 33));
    EXPECT_EQ(Pixel(100, 10), 0xF800);
}

TEST_F(ResultScreenTest, ZeroPointsShowOneDigit) {
    game->levelScore = 0;
    game->resultTimer = 0.0;
    game->DrawResultScreen();
    ExpectResult(0.0, 0.0, 0.0, 0.0, "0");
    ExpectImage(game->resultPanelImage, 0, -30, true);
    EXPECT_TRUE(FrameIsExpected());
    const int x = 130 - game->largeFont.TextWidth("0") / 2;
    EXPECT_EQ(Pixel(x, 186), GlyphColour('0' - 33));
    // Where a second digit would begin there must be no other '0', which rules out padding.
    EXPECT_NE(Pixel(x + game->largeFont.glyphWidths['0' - 33] + 2, 186), GlyphColour('0' - 33));
}

TEST_F(ResultScreenTest, CombinedMarkIsTheProductTimesAHundredth) {
    // The mark has to come from the unrounded accuracy. 87.5 * 99.8333 / 100 is 87.354 and prints
    // as 87.4, while the displayed 99.8 would give 87.325 and print as 87.3.
    game->speedPercent = 87.5;
    game->accuracyPercent = 99.83333333333333;
    game->resultTimer = 0.0;
    game->DrawResultScreen();
    ExpectPlasma();
    ExpectText(game->smallFont, "87.5%", 100, 4, 0.0);
    ExpectText(game->smallFont, "99.8%", 152, 51, 0.0);
    ExpectText(game->smallFont, "87.4%", 118, 99, 0.0); // 87.354...
    ExpectCentred(game->largeFont, "625", 130, 185, 0.0);
    ExpectImage(game->resultPanelImage, 0, -30, true);
    EXPECT_TRUE(FrameIsExpected());
}

class GameOverScreenTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        MakePicture(game->gameOverImage, 240, 320, 0x4100);
        game->totalScore = 3210;
    }
};

TEST_F(GameOverScreenTest, CaptionThenTotalGather) {
    struct Case {
        double timer;
        double caption, total;
    };
    // Caption and total take two seconds each, one after the other: the caption's scatter is
    // (timer - 6) / 2 and the total's (timer - 4) / 2, held to 0..1. At 7.0 the caption is half
    // gathered and the total has not begun.
    const Case cases[] = {{8.0, 1.0, 1.0}, {7.0, 0.5, 1.0}, {6.0, 0.0, 1.0},
                          {5.0, 0.0, 0.5}, {4.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    for (const int height : {320, 240}) {
        game->screenHeightMetric = height;
        for (const Case& c : cases) {
            game->gameOverTimer = c.timer;
            FillBackBuffer(0x1234);
            game->DrawGameOverScreen();
            // On the short screen the picture starts at 240 - 320 = -80 and ends on row 239, so
            // the rows from 240 on must keep the fill colour. The texts stay at rows 20 and 70 for
            // both heights.
            ExpectFill(0x1234);
            ExpectImage(game->gameOverImage, 0, height - 320, false);
            ExpectCentred(game->smallFont, "final score:", 120, 20, c.caption);
            ExpectCentred(game->largeFont, "3210", 120, 70, c.total);
            EXPECT_TRUE(FrameIsExpected()) << "H " << height << " at " << c.timer;
        }
    }
}

class HighScoreScreenTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        game->effectTime = 11.0;
        game->highScores = {2000, 1800, 1600, 1400, 1200, 1000, 800, 600, 400, 200};
    }

    // Title and rows as timed lines on the clock t (seconds since entering).
    void ExpectList(const std::string& title, int rows, float t) {
        ExpectPlasma();
        const auto line = [&](const std::string& text, int x, int y, float start) {
            // No value means that the line is not drawn at all at this time. The gathering curve
            // is taken from TimedTextScatter, so what this pins down is the texts, places and
            // start times.
            if (const std::optional<double> s = screens::TimedTextScatter(start, 10.0f, t)) {
                ExpectText(game->smallFont, text, x, y, *s);
            }
        };
        line(title, 40, 10, 1.5f);
        for (int i = 0; i < rows; ++i) {
            // Two ints of at most eleven characters, the separator and the terminator need 25
            // bytes.
            char text[32];
            std::snprintf(text, sizeof text, "%d. %d", i + 1,
                          game->highScores[static_cast<std::size_t>(i)]);
            // The first row starts together with the title at 1.5 and the tenth at 1.5 + 9 * 0.25
            // = 3.75, so all have begun before the clock stops at 5.
            line(text, 60, 40 + 25 * i, 1.5f + 0.25f * static_cast<float>(i));
        }
    }
};

TEST_F(HighScoreScreenTest, TenRowsOnATallScreenEightOnAShortOne) {
    struct Case {
        int height;
        const char* title;
        int rows;
        int lastRow;
    };
    // Rows are 25 apart from 40, so the eighth is at 215 and a ninth would start at 240, just
    // below a 240-row screen. Height 319 shows that the long list needs the full 320.
    for (const Case c :
         {Case{320, "top 10", 10, 265}, Case{240, "top 8", 8, 215}, Case{319, "top 8", 8, 215}}) {
        game->screenHeightMetric = c.height;
        game->highScoresTimer = 0.0; // t = 5.0: everything at rest
        FillBackBuffer(0x1234);
        game->DrawHighScoreScreen();
        ExpectPlasma();
        ExpectText(game->smallFont, c.title, 40, 10, 0.0);
        for (int i = 0; i < c.rows; ++i) {
            ExpectText(game->smallFont,
                       std::to_string(i + 1) + ". " + std::to_string(2000 - 200 * i), 60,
                       40 + 25 * i, 0.0);
        }
        EXPECT_TRUE(FrameIsExpected()) << c.height;
        // The last row's first glyph.
        EXPECT_EQ(Pixel(60, c.lastRow + 1), GlyphColour((c.rows == 10 ? '1' : '8') - 33));
    }
}

TEST_F(HighScoreScreenTest, RowsGatherAQuarterSecondApart) {
    // highScoresTimer counts down from 5.0; t = 5 - timer, in single precision, held to 0..5.
    for (const double timer : {5.0, 4.9, 4.0, 3.5, 3.0, 2.6, 2.0, 1.25, 0.0, -1.0, 7.0}) {
        game->highScoresTimer = timer;
        game->DrawHighScoreScreen();
        // The difference is taken in double and only then narrowed. Another order could round
        // differently and shift scattered pixels, which the exact comparison would reject.
        float t = static_cast<float>(5.0 - timer);
        t = t < 0.0f ? 0.0f : (t > 5.0f ? 5.0f : t);
        ExpectList("top 10", 10, t);
        EXPECT_TRUE(FrameIsExpected()) << timer;
    }
    // As the screen opens nothing shows yet.
    game->highScoresTimer = 5.0;
    game->DrawHighScoreScreen();
    ExpectPlasma();
    EXPECT_TRUE(FrameIsExpected());
}

TEST_F(HighScoreScreenTest, ZerosFromAShortFileAreShownAsRows) {
    // Three entries in a 12-byte file: the table reads them and zeros after them.
    const std::string path = system->DataRoot() + game->scoreFilePath;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Three 32-bit numbers, lowest byte first: 0x0BB8 is 3000, 0x07D0 is 2000 and 0x03E8 is 1000.
    const unsigned char bytes[12] = {0xB8, 0x0B, 0, 0, 0xD0, 0x07, 0, 0, 0xE8, 0x03, 0, 0};
    ASSERT_EQ(std::fwrite(bytes, 1, sizeof bytes, file), sizeof bytes);
    // The file must be closed before ReadScores, or the twelve bytes might still sit in the
    // stream's buffer.
    std::fclose(file);
    game->ReadScores();
    ASSERT_EQ(game->highScores.size(), 10u);
    game->highScoresTimer = 0.0;
    game->DrawHighScoreScreen();
    ExpectPlasma();
    ExpectText(game->smallFont, "top 10", 40, 10, 0.0);
    const char* rows[] = {"1. 3000", "2. 2000", "3. 1000", "4. 0", "5. 0",
                          "6. 0",    "7. 0",    "8. 0",    "9. 0", "10. 0"};
    for (int i = 0; i < 10; ++i) {
        ExpectText(game->smallFont, rows[i], 60, 40 + 25 * i, 0.0);
    }
    EXPECT_TRUE(FrameIsExpected());
}

TEST_F(HighScoreScreenTest, ATableShorterThanTheListShowsWhatItHas) {
    // The title follows the screen height and not the number of entries, so it still says "top 10"
    // above three rows.
    game->highScores = {500, 400, 300};
    game->highScoresTimer = 0.0;
    game->DrawHighScoreScreen();
    ExpectPlasma();
    ExpectText(game->smallFont, "top 10", 40, 10, 0.0);
    ExpectText(game->smallFont, "1. 500", 60, 40, 0.0);
    ExpectText(game->smallFont, "2. 400", 60, 65, 0.0);
    ExpectText(game->smallFont, "3. 300", 60, 90, 0.0);
    EXPECT_TRUE(FrameIsExpected());
    // An empty table is valid too: the title stands alone and no row is read.
    game->highScores.clear();
    game->DrawHighScoreScreen();
    ExpectPlasma();
    ExpectText(game->smallFont, "top 10", 40, 10, 0.0);
    EXPECT_TRUE(FrameIsExpected());
}

} // namespace
