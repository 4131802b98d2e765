/*
 * Checks each screen pixel for pixel. A test sets the game's clock and layout fields, calls one
 * draw method, then builds the same frame on the expected canvas with the fixture's Expect calls
 * and compares the two. The Expect calls must run in painter's order, since later ones cover
 * earlier ones, and the comparison comes last. Both canvases outlive a single frame, so most cases
 * first fill the back buffer with a marker colour that betrays untouched or stray pixels.
 */
#include "screens/ScreenParts.h"
#include "tests/screens/ScreenFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

class ScreensTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // ExpectPlasma reads this same field after the draw, so both plasmas are computed for one
        // moment.
        game->effectTime = 2.75;
    }
};

TEST_F(ScreensTest, MenuShowsItsTextsOnlyAbove300Rows) {
    // 301 and 300 sit on either side of the limit: the first shows both texts, the second neither.
    for (const int height : {320, 301, 300, 240}) {
        game->screenHeightMetric = height;
        FillBackBuffer(0x1234);
        game->DrawMenuScreen();
        ExpectPlasma();
        if (height > 300) {
            ExpectCentred(game->smallFont, "Velkora 1.1", 120, 10, 0.0);
            ExpectCentred(game->smallFont, "by brenmoth", 120, 295, 0.0);
        }
        EXPECT_TRUE(FrameIsExpected()) << height;
    }
}

class TattooScreenTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        MakePicture(game->skinImage, 240, 320, 0x2000);
        MakePicture(game->stencilImage, 95, 165, 0x0040);
        MakePicture(game->inkImage, 95, 165, 0x5000);
        // Ink only on the left half of the grid, so the design shows on the right.
        for (int y = 0; y < 165; ++y) {
            for (int x = 47; x < 95; ++x) {
                game->inkImage.bitmap->pixels[x + y * 95] = 0;
            }
        }
        // The 95 x 165 grid then ends at column 168 and row 304, inside the canvas. 139 is 320 -
        // 181, the same distance from the bottom that the short-screen test uses.
        game->gridX = 73;
        game->gridY = 139;
        // Counted from zero: the caption shows level + 1, here 5.
        game->level = 4;
    }

    void ExpectField(int height) {
        ExpectFill(0x7777);
        // At height 240 the photo starts at row -80, so its row 80 lands on row 0 and rows 240 to
        // 319 keep the fill. It is copied with its black pixels, while the two layers above let
        // theirs show what lies beneath.
        ExpectImage(game->skinImage, 0, height - 320, false);
        ExpectImage(game->stencilImage, game->gridX, game->gridY, true);
        ExpectImage(game->inkImage, game->gridX, game->gridY, true);
    }
};

TEST_F(TattooScreenTest, PhotoDesignInkAndCaptionInThatOrder) {
    struct Case {
        double levelTime;
        bool caption;
        double scatter;
    };
    // The caption is absent at exactly 0.0 and again from 5.0; the scatter in those rows is not
    // used.
    const Case cases[] = {{0.0, false, 1.0}, {0.5, true, 0.5},  {1.0, true, 0.0},
                          {2.0, true, 0.0},  {4.0, true, 0.0},  {4.5, true, 0.5},
                          {5.0, false, 0.0}, {60.0, false, 0.0}};
    for (const Case& c : cases) {
        FillBackBuffer(0x7777);
        game->levelTime = c.levelTime;
        game->DrawTattooScreen();
        ExpectField(320);
        if (c.caption) {
            ExpectText(game->smallFont, "LEVEL 5...", 50, 220, c.scatter);
        }
        EXPECT_TRUE(FrameIsExpected()) << c.levelTime;
    }
}

TEST_F(TattooScreenTest, ShortScreenKeepsThePhotoBottomAtTheBottom) {
    game->screenHeightMetric = 240;
    game->gridY = 240 - 181;
    game->level = 11;
    game->levelTime = 2.0;
    FillBackBuffer(0x7777);
    game->DrawTattooScreen();
    ExpectField(240);
    ExpectText(game->smallFont, "LEVEL 12...", 50, 140, 0.0);
    EXPECT_TRUE(FrameIsExpected());
    // Column 1, because picture index 80 * 240 is a multiple of 5 and therefore black, while the
    // next pixel has a colour of its own.
    EXPECT_EQ(Pixel(1, 0), game->skinImage.bitmap->pixels[1 + 80 * 240]);
}

TEST_F(ScreensTest, TimedTextCentresByHalfItsWidth) {
    const std::string text = "AB C";
    const int width = game->smallFont.TextWidth(text);
    ASSERT_EQ(width % 2, 1); // so the halving truncates
    struct Case {
        bool centred;
        float now;
        bool drawn;
        double scatter;
    };
    // With start 2 and stay 6 the text exists strictly between 0.5 and 9.5. 1.25 is halfway
    // through the 1.5 seconds of flying in, 8.75 halfway through flying out.
    const Case cases[] = {{true, 4.0f, true, 0.0},   {false, 4.0f, true, 0.0},
                          {true, 1.25f, true, 0.5},  {false, 0.5f, false, 0.0},
                          {false, 9.5f, false, 0.0}, {true, 8.75f, true, 0.5}};
    for (const Case& c : cases) {
        FillBackBuffer(0);
        game->DrawTimedText(c.centred, text, 120, 50, 2.0f, 6.0f, c.now);
        ExpectFill(0);
        if (c.drawn) {
            ExpectText(game->smallFont, text, c.centred ? 120 - width / 2 : 120, 50, c.scatter);
        }
        EXPECT_TRUE(FrameIsExpected()) << c.centred << " " << c.now;
    }
}

// The credits as the game tables them, typed in here on their own.
struct Credit {
    std::string text;
    bool centred;
    int x;
    int y;          // from the top, or ...
    int fromBottom; // ... if not 0, H minus this
    float start, duration;
};
// List order is drawing order, not order of start: "sorvanek" (30.5) comes before "lunnikki"
// (29.0). Scattered glyphs can overlap, and the later line lies on top, so sorting the list could
// change the expected frame.
const std::vector<Credit>& Credits() {
    static const std::vector<Credit> credits = {
        {"idea by", false, 50, 40, 0, 2.0f, 6.0f},
        {"vadrelo", false, 70, 70, 0, 3.0f, 6.0f},
        {"code by", false, 110, 0, 60, 5.0f, 7.0f},
        {"quemby", false, 120, 0, 30, 6.0f, 7.0f},
        {"gfx by", false, 70, 80, 0, 11.0f, 6.0f},
        {"rostipan", false, 60, 110, 0, 12.0f, 6.0f},
        {"and", false, 100, 140, 0, 12.5f, 6.0f},
        {"quemby", false, 70, 170, 0, 13.0f, 6.0f},
        {"audio by", true, 120, 0, 150, 19.0f, 6.0f},
        {"a person who", true, 120, 0, 120, 20.0f, 6.0f},
        {"doesn't want", true, 120, 0, 90, 21.0f, 6.0f},
        {"to confess", true, 120, 0, 60, 21.5f, 6.0f},
        {"thanks to", false, 40, 20, 0, 27.0f, 6.0f},
        {"ilvo", false, 70, 60, 0, 28.0f, 6.0f},
        {"murkatel", false, 75, 90, 0, 28.5f, 6.0f},
        {"sorvanek", false, 55, 120, 0, 30.5f, 6.0f},
        {"pello", false, 75, 150, 0, 30.0f, 6.0f},
        {"lunnikki", false, 70, 180, 0, 29.0f, 6.0f},
        {"korvess", false, 75, 210, 0, 29.5f, 6.0f},
    };
    return credits;
}

TEST_F(ScreensTest, CreditsFollowTheirTimeline) {
    const double clocks[] = {0.5,  0.6,  2.0,  5.5,  6.0,  8.0,  9.0,  9.5,  12.7, 14.0, 20.5,
                             21.9, 26.0, 28.1, 29.2, 29.7, 30.3, 33.0, 36.4, 37.9, 38.0, 39.9};
    for (const int height : {320, 240}) {
        game->screenHeightMetric = height;
        for (const double clock : clocks) {
            game->creditsTimer = clock;
            FillBackBuffer(0x1234);
            game->DrawCreditsScreen();
            ExpectPlasma();
            for (const Credit& line : Credits()) {
                // Timing comes from the helper that ScreenPartsTest checks by value; this test
                // adds the texts, places and drawing order.
                const std::optional<double> scatter =
                    screens::TimedTextScatter(line.start, line.duration, static_cast<float>(clock));
                if (!scatter) {
                    continue;
                }
                // "code by", 60 from the bottom, moves from row 260 to row 180 on the short
                // screen.
                const int y = line.fromBottom != 0 ? height - line.fromBottom : line.y;
                const int x =
                    line.centred ? line.x - game->smallFont.TextWidth(line.text) / 2 : line.x;
                ExpectText(game->smallFont, line.text, x, y, *scatter);
            }
            EXPECT_TRUE(FrameIsExpected()) << "H " << height << " at " << clock;
        }
    }
}

TEST_F(ScreensTest, CreditsEdgesOfTheFirstLine) {
    // 0.5: nothing yet; 0.6: "idea by" almost wholly scattered; 2.0: it rests at (50, 40) while
    // "vadrelo" flies in; from 38.0 only the plasma.
    game->creditsTimer = 0.5;
    game->DrawCreditsScreen();
    ExpectPlasma();
    EXPECT_TRUE(FrameIsExpected());

    game->creditsTimer = 2.0;
    game->DrawCreditsScreen();
    // The canvas still holds the plasma expected above, and effectTime has not changed, so only
    // the texts are added.
    ExpectText(game->smallFont, "idea by", 50, 40, 0.0);
    ExpectText(game->smallFont, "vadrelo", 70, 70, *screens::TimedTextScatter(3.0f, 6.0f, 2.0f));
    EXPECT_TRUE(FrameIsExpected());
    // Row 41, since the top row of every glyph cell is blank. The lower-case "i" is drawn from the
    // capital's cell, 73 - 33 = 40, coloured 0xA829.
    EXPECT_EQ(Pixel(50, 41), GlyphColour('I' - 33));

    // The last line to leave starts at 30.5: 30.5 + 6 + 1.5 = 38.0.
    game->creditsTimer = 38.0;
    game->DrawCreditsScreen();
    ExpectPlasma();
    EXPECT_TRUE(FrameIsExpected());
}

class VictoryScreenTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        MakePicture(game->victoryImage, 240, 320, 0x3000);
        game->totalScore = 9870;
    }
};

TEST_F(VictoryScreenTest, PanelCaptionAndScoreOverTime) {
    struct Case {
        double timer;
        int panelY, panelH;
        double caption, score;
    };
    // The panel grows about row 270: 270 - 56 / 2 = 242. Caption scatter is (timer - 4) / 2 and
    // score scatter (timer - 2) / 2, both held to 0..1. A score scattered by 1.0 is still drawn,
    // unlike the level caption at time 0.
    const Case cases[] = {
        {5.0, 262, 16, 0.5, 1.0}, {4.5, 242, 56, 0.25, 1.0}, {4.0, 222, 96, 0.0, 1.0},
        {3.0, 222, 96, 0.0, 0.5}, {2.0, 222, 96, 0.0, 0.0},  {0.0, 222, 96, 0.0, 0.0},
    };
    for (const int height : {320, 240}) {
        game->screenHeightMetric = height;
        for (const Case& c : cases) {
            game->victoryTimer = c.timer;
            FillBackBuffer(0x1234);
            game->DrawVictoryScreen();
            ExpectFill(0x1234);
            ExpectImage(game->victoryImage, 0, height - 320, false);
            ExpectPanel(10, c.panelY, 220, c.panelH); // fixed rows, whatever the height
            ExpectCentred(game->smallFont, "final score:", 120, 230, c.caption);
            ExpectCentred(game->largeFont, "9870", 120, 260, c.score);
            EXPECT_TRUE(FrameIsExpected()) << "H " << height << " at " << c.timer;
        }
    }
    // At rest the score's first glyph sits at its place.
    const int x = 120 - game->largeFont.TextWidth("9870") / 2;
    // Reads the last frame drawn, height 240 at timer 0.0; row 261 skips the blank top row of the
    // cell.
    EXPECT_EQ(Pixel(x, 261), GlyphColour('9' - 33));
}

} // namespace
