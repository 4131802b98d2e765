#include "tests/tattoo/LevelFixture.h"

#include "game/Rgb565.h"
#include "support/CaseName.h"

#include <cstdint>

namespace {

class LevelSetupTest : public LevelFixture {
  protected:
    // The resource as the game would load it, for comparison.
    static bool SameImage(const CGDIBitmap& image, int id) {
        CGDIBitmap expected;
        expected.LoadFromResource(id);
        if (image.bitmap == nullptr || expected.bitmap == nullptr ||
            image.bitmap->width != expected.bitmap->width ||
            image.bitmap->height != expected.bitmap->height) {
            return false;
        }
        return std::equal(image.bitmap->pixels,
                          image.bitmap->pixels + image.bitmap->width * image.bitmap->height,
                          expected.bitmap->pixels);
    }

    // Where the one dot of design k lies after preparation (its only non-zero pixel).
    static int DotColumn(const CGDIBitmap& stencil) {
        int found = -1;
        for (int x = 0; x < stencil.bitmap->width; ++x) {
            for (int y = 0; y < stencil.bitmap->height; ++y) {
                if (stencil.bitmap->pixels[x + y * stencil.bitmap->width] != 0) {
                    if (found != -1 || y != 20) {
                        return -2;
                    }
                    found = x;
                }
            }
        }
        return found;
    }
};

struct CustomerCase {
    int level;
    int photograph;
    float pitch;
    int design;
};

class CustomerTableTest : public LevelSetupTest,
                          public ::testing::WithParamInterface<CustomerCase> {};

TEST_P(CustomerTableTest, PicksPhotographPitchAndDesign) {
    const CustomerCase c = GetParam();
    game->level = c.level;
    game->StartLevel();
    EXPECT_TRUE(SameImage(game->skinImage, c.photograph));
    EXPECT_EQ(game->voicePitch, c.pitch);
    // Design k has its dot in column 10 + k.
    int k = 0;
    while (leveltest::kDesigns[k] != c.design) {
        ++k;
    }
    EXPECT_EQ(DotColumn(game->stencilImage), 10 + k);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CustomerTableTest,
    ::testing::Values(CustomerCase{0, 149, 1.0f, 170}, CustomerCase{1, 151, 0.8f, 171},
                      CustomerCase{2, 150, 0.9f, 172}, CustomerCase{4, 151, 0.8f, 174},
                      CustomerCase{6, 149, 1.0f, 193}, CustomerCase{11, 150, 0.9f, 198}),
    [](const ::testing::TestParamInfo<CustomerCase>& c) {
        return "level" + CaseNumber(c.param.level);
    });

TEST_F(LevelSetupTest, FreshLevelHasClearedGridFullNeedleAndLevelButtons) {
    game->level = 3;
    game->inkLevel = 0.5;
    game->dialogPhase = 2;
    game->dialogOpenness = 1.0;
    game->effectTime = 12.0;
    game->painTapCount = 2;
    game->painTimer = 1.5;
    game->levelTime = 77.0;
    game->startGameButton->hidden = false;
    game->StartLevel();

    EXPECT_EQ(game->state, StateTattooing);
    EXPECT_EQ(game->gridX, 73);
    EXPECT_EQ(game->gridY, 139);
    EXPECT_EQ(game->gridWidth, 95);
    EXPECT_EQ(game->gridHeight, 165);
    ASSERT_NE(game->inkGrid, nullptr);
    EXPECT_TRUE(std::all_of(game->inkGrid, game->inkGrid + 95 * 165,
                            [](std::uint8_t cell) { return cell == 0; }));
    ASSERT_NE(game->inkImage.bitmap, nullptr);
    EXPECT_EQ(game->inkImage.bitmap->width, 95);
    EXPECT_EQ(game->inkImage.bitmap->height, 165);
    EXPECT_TRUE(std::all_of(game->inkImage.bitmap->pixels, game->inkImage.bitmap->pixels + 95 * 165,
                            [](std::uint16_t pixel) { return pixel == 0; }));
    EXPECT_EQ(game->inkLevel, 9.0);
    EXPECT_EQ(game->ratingTimer, 35.0);
    EXPECT_EQ(game->lastRating, -1);
    EXPECT_EQ(game->painTapCount, 0);
    EXPECT_EQ(game->painTimer, 0.0);
    EXPECT_EQ(game->effectTime, 0.0);
    EXPECT_EQ(game->levelTime, 0.0);
    EXPECT_EQ(game->dialogOpenness, 0.0);
    // Closed by step 8 before the buttons are hidden, so it stays closed.
    EXPECT_EQ(game->dialogPhase, 0);
    EXPECT_FALSE(game->inkButton->hidden);
    EXPECT_FALSE(game->tattooReadyButton->hidden);
    EXPECT_FALSE(game->abortGameButton->hidden);
    EXPECT_TRUE(game->startGameButton->hidden);
    EXPECT_TRUE(game->okButton->hidden);
    // The greeting always plays (cool-down -1.0), which takes one draw and starts the cool-down.
    EXPECT_EQ(game->voiceCooldown, 3.5);
    EXPECT_EQ(GameRand(), 18467);
}

TEST_F(LevelSetupTest, SecondLevelReplacesTheInkedGrid) {
    game->StartLevel();
    game->inkGrid[500] = 2;
    game->inkImage.bitmap->pixels[500] = 0x1234;
    game->level = 1;
    game->StartLevel();
    EXPECT_EQ(game->inkGrid[500], 0);
    EXPECT_EQ(game->inkImage.bitmap->pixels[500], 0);
}

TEST_F(LevelSetupTest, LevelTwelveIsVictoryWithoutLoadingAnything) {
    game->level = 12;
    game->totalScore = 5000;
    game->ratingTimer = 3.0;
    game->lastRating = 2;
    game->painTapCount = 3;
    game->painTimer = 2.0;
    game->effectTime = 9.0;
    game->voiceCooldown = -7.0;
    game->StartLevel();

    EXPECT_EQ(game->state, StateVictory);
    EXPECT_EQ(game->skinImage.bitmap, nullptr);
    EXPECT_EQ(game->stencilImage.bitmap, nullptr);
    EXPECT_EQ(game->inkGrid, nullptr);
    EXPECT_EQ(game->ratingTimer, 35.0);
    EXPECT_EQ(game->lastRating, -1);
    EXPECT_EQ(game->painTapCount, 0);
    EXPECT_EQ(game->painTimer, 0.0);
    EXPECT_EQ(game->effectTime, 0.0);
    // No greeting: no draw, no cool-down.
    EXPECT_EQ(game->voiceCooldown, -7.0);
    EXPECT_EQ(GameRand(), 41);
    EXPECT_TRUE(game->inkButton->hidden);
}

// The mend: on the very first level the grid is placed before the stencil is coloured from it.
TEST_F(LevelSetupTest, FirstLevelColoursTheStencilFromTheSkinUnderTheGrid) {
    // Green varies with the position, so a stencil read from the wrong place shows.
    RegisterPicture(149, 240, 320, [](int x, int y) {
        return static_cast<std::uint32_t>(((x + 3 * y) % 64) * 4) << 8;
    });
    RegisterPicture(170, 95, 165, [](int, int) { return 0x000000u; });
    ASSERT_EQ(game->gridX, 0);
    game->StartLevel();
    ASSERT_NE(game->stencilImage.bitmap, nullptr);
    int wrong = 0;
    for (int x = 0; x < 95; ++x) {
        for (int y = 0; y < 165; ++y) {
            const int sx = 73 + x;
            const int sy = 139 + y;
            // Loaded pictures keep five bits of green.
            const auto green = static_cast<std::uint16_t>(((((sx + 3 * sy) % 64) * 4) & 0xF8) << 3);
            wrong += At(game->stencilImage, x, y) != green;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(LevelSetupTest, ShortScreenPlacesTheGridHigherButColoursFromTheSameSkinRows) {
    game->screenHeightMetric = 240;
    RegisterPicture(149, 240, 320, [](int, int y) {
        return y == 139 ? 0x00FC00u : (y == 59 ? 0x008000u : 0x000000u);
    });
    RegisterPicture(170, 95, 165, [](int, int) { return 0x000000u; });
    game->StartLevel();
    EXPECT_EQ(game->gridY, 59);
    // Skin row gridY + y + 80: stencil row 0 comes from skin row 139, not 59.
    EXPECT_EQ(At(game->stencilImage, 5, 0), 0x07C0);
    EXPECT_EQ(At(game->stencilImage, 5, 1), 0);
}

struct StencilCase {
    std::uint16_t design;
    std::uint16_t skin;
    std::uint16_t expected;
};

class PrepareStencilTest : public LevelFixture,
                           public ::testing::WithParamInterface<StencilCase> {};

TEST_P(PrepareStencilTest, LinesTakeTheSkinsGreenAndTheRestBecomesTransparent) {
    const StencilCase c = GetParam();
    game->gridX = 73;
    game->gridY = 139;
    FillImages(0, c.design);
    // Only the skin pixel under stencil pixel (7, 9) has the colour; rows measured from 320.
    At(game->skinImage, 73 + 7, 139 + 9) = c.skin;
    game->PrepareStencil();
    EXPECT_EQ(At(game->stencilImage, 7, 9), c.expected);
    EXPECT_EQ(At(game->stencilImage, 8, 9), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, PrepareStencilTest,
    ::testing::Values(StencilCase{0x0000, 0x07C0, 0x07C0}, // a line over green skin
                      StencilCase{0x0000, 0xF81F, 0x0000}, // over skin without green: no mark
                      StencilCase{0x0000, 0xFFFF, 0x07E0}, // all six bits of green
                      StencilCase{0x0000, 0x1234, 0x0220}, // red and blue dropped
                      StencilCase{0xFFFF, 0x07C0, 0x0000}, // white: 0, and not then coloured
                      StencilCase{0x0001, 0x07C0, 0x0000}, // any colour that is not black
                      StencilCase{0xFFDF, 0xFFFF, 0x0000}),
    [](const ::testing::TestParamInfo<StencilCase>& c) {
        return "design" + CaseHex(c.param.design) + "_skin" + CaseHex(c.param.skin);
    });

TEST_F(LevelSetupTest, StencilOverMissingOrSmallSkinReadsBlack) {
    game->gridX = 73;
    game->gridY = 139;
    game->stencilImage.Create(95, 165); // all black: every pixel is a line
    game->skinImage.Free();
    game->PrepareStencil();
    EXPECT_TRUE(std::all_of(game->stencilImage.bitmap->pixels,
                            game->stencilImage.bitmap->pixels + 95 * 165,
                            [](std::uint16_t pixel) { return pixel == 0; }));

    // A skin that ends inside the grid: the part it covers is coloured, the rest reads black.
    game->stencilImage.Create(95, 165);
    game->skinImage.Create(100, 200);
    std::fill_n(game->skinImage.bitmap->pixels, 100 * 200, std::uint16_t{0x07E0});
    game->PrepareStencil();
    EXPECT_EQ(At(game->stencilImage, 26, 60), 0x07E0); // skin (99, 199)
    EXPECT_EQ(At(game->stencilImage, 27, 60), 0);      // skin (100, 199)
    EXPECT_EQ(At(game->stencilImage, 26, 61), 0);      // skin (99, 200)
}

} // namespace
