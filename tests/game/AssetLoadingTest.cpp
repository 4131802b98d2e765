/*
 * Drives ShowLoadingProgress and LoadAssets through the game fixture and checks what they leave
 * behind: back buffer pixels, log messages, completed frames, buttons and sounds. Log messages
 * reach gLog through an observer that SetUp installs and TearDown removes. Sounds are recorded
 * only in the test that sets a sound observer. The bar and the button layout are checked from
 * tables of cases, the rest by single tests. Tests that count frames open the display themselves,
 * and TearDown closes it again.
 */
#include "tests/support/GameFixture.h"

#include "audio/FSound.h"

#include "gfx/GX.h"
#include "platform/LogMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Global because RecordLog is a free function with no fixture object to write to. SetUp empties
// it, so messages from one test are not counted in the next.
std::vector<std::string> gLog;

void RecordLog(const std::string& message) {
    gLog.push_back(message);
}

class AssetLoadingTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        gLog.clear();
        port::SetLogObserver(&RecordLog);
    }

    void TearDown() override {
        // The observer set by the sound test captures the fixture's this pointer. It has to go
        // before the fixture does, or a later sound event would write into a destroyed vector.
        port::SetSoundObserver({});
        port::SetLogObserver(nullptr);
        port::GXCloseDisplay();
        GameFixture::TearDown();
        port::FSOUND_Close();
    }

    // Corners of one colour make the whole panel that colour.
    void PlainCorners(std::uint16_t colour) {
        // The 8 by 8 size gives the 64 pixels filled below. A failed ASSERT leaves only this
        // helper, not the test that called it.
        for (CGDIBitmap& corner : game->frameCornerImages) {
            ASSERT_EQ(corner.Create(8, 8), 1);
            ASSERT_NE(corner.bitmap, nullptr);
            std::fill_n(corner.bitmap->pixels, 64, colour);
        }
    }

    // Width of the run of non-black pixels starting at (x, y).
    int RunWidth(int x, int y) const {
        // Stops at column 240, so a run touching the right edge does not read into the next row.
        // The result is 0 when the first pixel is already black, which the tests use to show that
        // a row is empty.
        int width = 0;
        while (x + width < 240 && Pixel(x + width, y) != 0) {
            ++width;
        }
        return width;
    }

    std::vector<std::string> ProgressMessages() const {
        std::vector<std::string> progress;
        // Keeps only messages that begin with the progress prefix, in the order they were logged,
        // so anything else logged during loading does not disturb the comparison.
        for (const std::string& message : gLog) {
            if (message.rfind("Loading at: ", 0) == 0) {
                progress.push_back(message);
            }
        }
        return progress;
    }

    std::vector<port::SoundEvent> sounds;
};

// One input percentage and the bar width in pixels it must give.
struct BarCase {
    float percentage;
    int width;
};

class LoadingBarTest : public AssetLoadingTest, public ::testing::WithParamInterface<BarCase> {};

// The product is cut to whole pixels: 50 gives 99.5 and so 99, and 100 gives 199. A small
// percentage is raised to the minimum, as 4 gives 7.96 and so 16, but 0 draws no bar at all.
TEST_P(LoadingBarTest, BarIsPercentageTimes1_99AtLeast16Wide) {
    const BarCase& c = GetParam();
    PlainCorners(0xFFDF);
    game->ShowLoadingProgress(c.percentage);
    // The bar starts at column 19 and covers the 26 rows from 150 to 175. The checks after the
    // loop look one pixel to the left, one row above and one row below.
    for (int y = 150; y < 176; ++y) {
        ASSERT_EQ(RunWidth(19, y), c.width) << "row " << y;
    }
    EXPECT_EQ(Pixel(18, 160), 0);
    EXPECT_EQ(RunWidth(19, 149), 0);
    EXPECT_EQ(RunWidth(19, 176), 0);
    // Counting the whole 240 by 320 buffer catches stray pixels that the edge checks miss. At 50
    // percent the count must be 99 * 26 = 2574.
    const auto drawn = std::count_if(game->backBuffer, game->backBuffer + 240 * 320,
                                     [](std::uint16_t pixel) { return pixel != 0; });
    EXPECT_EQ(drawn, c.width * 26);
}

INSTANTIATE_TEST_SUITE_P(Percentages, LoadingBarTest,
                         ::testing::Values(BarCase{0.0f, 0}, BarCase{0.5f, 16}, BarCase{4.0f, 16},
                                           BarCase{50.0f, 99}, BarCase{100.0f, 199}),
                         [](const ::testing::TestParamInfo<BarCase>& param) {
                             // Multiplied by ten before the cut to an integer, so 0.5 becomes
                             // Percent5. Without that, 0.0 and 0.5 would both be Percent0, and
                             // GoogleTest needs distinct names.
                             return "Percent" +
                                    std::to_string(static_cast<int>(param.param.percentage * 10));
                         });

TEST_F(AssetLoadingTest, LoadingPictureIsDrawnOpaqueUnderTheBar) {
    PlainCorners(0xFFDF);
    // A filler colour that neither the picture nor the corners contain, so one pixel left undrawn
    // shows up in the count below.
    std::fill_n(game->backBuffer, 240 * 320, std::uint16_t{0x7777});
    game->loadingImage = new CGDIBitmap();
    ASSERT_EQ(game->loadingImage->Create(240, 320), 1);
    // Pixels are stored row by row, 240 to a row, so this index is the point (5, 5). It lies
    // outside the bar and must survive when the bar is drawn.
    game->loadingImage->bitmap->pixels[5 + 5 * 240] = 0x1234;
    game->ShowLoadingProgress(0.0f);
    EXPECT_EQ(Pixel(5, 5), 0x1234);
    // Black is copied too: nothing of the old contents shows through.
    EXPECT_EQ(std::count(game->backBuffer, game->backBuffer + 240 * 320, 0x7777), 0);
    game->ShowLoadingProgress(50.0f);
    EXPECT_EQ(RunWidth(19, 160), 99);
    EXPECT_EQ(Pixel(5, 5), 0x1234);
}

TEST_F(AssetLoadingTest, EachStepLogsAndPresentsTheBackBuffer) {
    PlainCorners(0xFFDF);
    port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN);
    const std::uint64_t before = port::CompletedFrameCount();
    game->ShowLoadingProgress(33.333f);
    std::vector<std::uint16_t> frame;
    // The newest frame's number must be exactly one above the earlier count, which shows that the
    // step presented once.
    EXPECT_EQ(port::CopyNewestFrame(frame), before + 1);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), game->backBuffer));
    // 33.333 * 1.99 is about 66.3, cut to 66, while the log message keeps two decimals of the
    // percentage.
    EXPECT_EQ(RunWidth(19, 160), 66);
    EXPECT_EQ(gLog, std::vector<std::string>{"Loading at: 33.33"});
}

TEST_F(AssetLoadingTest, WithoutADisplayNothingIsPresented) {
    port::GXCloseDisplay();
    const std::uint64_t before = port::CompletedFrameCount();
    game->ShowLoadingProgress(10.0f);
    EXPECT_EQ(port::CompletedFrameCount(), before);
}

// Counting from 0 to 100 in steps of 4 gives 26 values, both ends included. Each must be logged
// once, in order, and each must complete one frame, so adding or removing a loading step changes
// both expectations.
TEST_F(AssetLoadingTest, LoadAssetsShowsTwentySixStepsOfProgress) {
    port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN);
    const std::uint64_t before = port::CompletedFrameCount();
    EXPECT_EQ(game->LoadAssets(), 0);
    std::vector<std::string> expected;
    for (int percent = 0; percent <= 100; percent += 4) {
        char text[32];
        std::snprintf(text, sizeof text, "Loading at: %d.00", percent);
        expected.emplace_back(text);
    }
    EXPECT_EQ(ProgressMessages(), expected);
    EXPECT_EQ(port::CompletedFrameCount(), before + 26);
}

// What one button must look like after loading: its name, its position and the picture resources
// for its two states.
struct ButtonRow {
    const char* name;
    int x;
    int y;
    int normalId;
    int pressedId;
};

// Whether the image holds exactly the pixels of the picture resource `id`.
bool HoldsPicture(const CGDIBitmap& image, int id) {
    // Loads the resource afresh and compares contents, since the button holds its own image. A
    // failed load or a missing bitmap on either side counts as a mismatch.
    CGDIBitmap picture;
    if (picture.LoadFromResource(id) != 1 || picture.bitmap == nullptr || image.bitmap == nullptr) {
        return false;
    }
    const NativeBitmap& a = *image.bitmap;
    const NativeBitmap& b = *picture.bitmap;
    // Sizes are compared first, and the && chain stops there if they differ, so std::equal does
    // not run past the end of the second picture.
    return a.width == b.width && a.height == b.height && a.pixels != nullptr &&
           b.pixels != nullptr &&
           std::equal(a.pixels, a.pixels + static_cast<std::size_t>(a.width) * a.height, b.pixels);
}

// Rows are listed in creation order, because the test matches them to the game's button list by
// index.
struct LayoutCase {
    int screenHeightMetric;
    std::vector<ButtonRow> rows;
};

class ButtonLayoutTest : public AssetLoadingTest,
                         public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ButtonLayoutTest, NineButtonsInCreationOrderAtTheirPositions) {
    const LayoutCase& c = GetParam();
    // Set before LoadAssets, because the positions given to the buttons depend on it.
    game->screenHeightMetric = c.screenHeightMetric;
    game->LoadAssets();
    // An ASSERT, so that a list of the wrong length ends the test before the loop indexes past its
    // end.
    ASSERT_EQ(game->buttons.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const CButton* button = game->buttons[i];
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->name, c.rows[i].name) << "button " << i;
        EXPECT_EQ(button->x, c.rows[i].x) << c.rows[i].name;
        EXPECT_EQ(button->y, c.rows[i].y) << c.rows[i].name;
        EXPECT_EQ(button->owner, game.get()) << c.rows[i].name;
        EXPECT_TRUE(HoldsPicture(button->normalImage, c.rows[i].normalId)) << c.rows[i].name;
        EXPECT_TRUE(HoldsPicture(button->pressedImage, c.rows[i].pressedId)) << c.rows[i].name;
    }
    // The named members must point to the same objects as the list, in the same order, not to
    // equal copies. Code that hides or shows a button by its member then affects the one in the
    // list.
    const std::vector<const CButton*> named = {
        game->inkButton,       game->tattooReadyButton, game->abortGameButton,
        game->startGameButton, game->highScoreButton,   game->creditsButton,
        game->exitGameButton,  game->okButton,          game->noButton};
    EXPECT_TRUE(std::equal(named.begin(), named.end(), game->buttons.begin()));
}

// The shorter screen moves the menu buttons from 60 pixels apart to 45 and the answers from y 250
// to 170, while the three level buttons stay put. The answer ok shares its pictures with
// tattooReady, and no shares them with abortGame.
INSTANTIATE_TEST_SUITE_P(Screens, ButtonLayoutTest,
                         ::testing::Values(LayoutCase{320,
                                                      {{"ink", 10, 10, 153, 154},
                                                       {"tattooReady", 180, 10, 159, 160},
                                                       {"abortGame", 180, 70, 158, 157},
                                                       {"mmStartGame", 30, 45, 187, 186},
                                                       {"mmHighScore", 55, 105, 185, 184},
                                                       {"mmCredits", 35, 165, 181, 180},
                                                       {"mmExitGame", 50, 225, 183, 182},
                                                       {"ok", 45, 250, 159, 160},
                                                       {"no", 145, 250, 158, 157}}},
                                           LayoutCase{240,
                                                      {{"ink", 10, 10, 153, 154},
                                                       {"tattooReady", 180, 10, 159, 160},
                                                       {"abortGame", 180, 70, 158, 157},
                                                       {"mmStartGame", 30, 15, 187, 186},
                                                       {"mmHighScore", 55, 60, 185, 184},
                                                       {"mmCredits", 35, 105, 181, 180},
                                                       {"mmExitGame", 50, 150, 183, 182},
                                                       {"ok", 45, 170, 159, 160},
                                                       {"no", 145, 170, 158, 157}}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                             return "Height" + std::to_string(param.param.screenHeightMetric);
                         });

TEST_F(AssetLoadingTest, LoadAssetsEndsInTheMenuWithOnlyItsButtonsSlidingIn) {
    game->LoadAssets();
    EXPECT_EQ(game->state, StateMenu);
    EXPECT_EQ(game->loadingImage, nullptr);
    ASSERT_EQ(game->buttons.size(), 9u);
    std::string sliding;
    for (const CButton* button : game->buttons) {
        // Every button starts fully slid out, whether hidden or not. The hidden flag alone decides
        // which ones come in, so the names gathered here are the menu's four.
        EXPECT_EQ(button->hideAmount, 1.0) << button->name;
        if (!button->hidden) {
            sliding += sliding.empty() ? button->name : " " + button->name;
        }
    }
    EXPECT_EQ(sliding, "mmStartGame mmHighScore mmCredits mmExitGame");
    ASSERT_NE(game->inkImage.bitmap, nullptr);
    EXPECT_EQ(game->inkImage.bitmap->width, 240);
    EXPECT_EQ(game->inkImage.bitmap->height, 320);
}

TEST_F(AssetLoadingTest, TheFirstTickDoesNotCountTheLoadingTime) {
    // Time moves only when the test advances it. The tick must measure the 0.04 seconds after
    // loading, not 3.04, so LoadAssets has to reset the time that the first frame is measured
    // from.
    system->AdvanceSeconds(3.0);
    game->LoadAssets();
    system->AdvanceSeconds(0.04);
    game->Tick();
    EXPECT_DOUBLE_EQ(game->frameDelta, 0.04);
}

TEST_F(AssetLoadingTest, LoadAssetsStartsTheSoundSystemAndTheMenuMusicOnce) {
    // Closed first so that the open check below can succeed only if LoadAssets opens the sound
    // system itself. The observer is set before loading because the music starts during it.
    port::FSOUND_Close();
    port::SetSoundObserver([this](const port::SoundEvent& event) { sounds.push_back(event); });
    game->LoadAssets();
    EXPECT_TRUE(port::SoundSystemOpen());
    const CSound* samples[] = {&game->needleSound,    &game->clickSound,      &game->missSound1,
                               &game->missSound2,     &game->musicSound,      &game->thisKindSound1,
                               &game->thisKindSound2, &game->thisKindSound3,  &game->ratingBadSound,
                               &game->ratingMidSound, &game->ratingGoodSound, &game->painSound,
                               &game->endMusicSound};
    for (const CSound* sound : samples) {
        EXPECT_NE(sound->sample, nullptr);
    }
    // Started once while loading; entering the menu only confirms its volume.
    int plays = 0;
    for (const port::SoundEvent& event : sounds) {
        if (event.kind == port::SoundEvent::Kind::PlaySound) {
            // Any other sample played while loading fails here, so the final count is of music
            // starts alone.
            EXPECT_EQ(event.sample, game->musicSound.sample);
            ++plays;
        }
    }
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(game->musicSound.looping);
    // The state is optional, so it is asserted to be present before its volume and pause flag are
    // read.
    const auto state = port::SoundChannelState(game->musicSound.channel);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->volume, 255);
    EXPECT_FALSE(state->paused);
}

} // namespace
