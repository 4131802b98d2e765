/*
 * Checks the state of a newly built game object, the tables that are ready once one exists, and
 * the conversion between 24-bit colours and 16-bit 565 pixels. The object tests go through
 * MakeGame, which installs a headless system first and constructs the game second, because the
 * system version decides mirrorX. The installed system and the gGame pointer are both
 * process-wide, so games are built one at a time. The Rgb565 tests need no game.
 */
#include "game/Game.h"
#include "game/Rgb565.h"
#include "platform/headless/HeadlessSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// A game object on a fresh headless back end that reports the given system version.
std::unique_ptr<CGame> MakeGame(int versionMajor = 6) {
    auto headless = std::make_unique<port::HeadlessSystem>();
    // The version has to be set before the system is handed over, and the system installed before
    // the game is constructed; a later change would miss the constructor.
    headless->SetVersionMajor(versionMajor);
    port::InstallSystem(std::move(headless));
    return std::make_unique<CGame>();
}

// Red goes in the low byte and blue in the third, so Rgb(40, 192, 40) is 0x28C028. Arguments above
// 255 would spill into the next channel, since nothing is masked.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | g << 8 | b << 16;
}

TEST(GameObject, SineAndCosineTables) {
    const auto game = MakeGame();
    // A full turn is 1024 steps and 1.0 is stored as 1024. Index 1 shows the truncation: 1024 *
    // sin(2 pi / 1024) is about 6.28 and gives 6, while the cosine, just under 1024, gives 1023.
    // Index 1023 gives -6, so negative values truncate toward zero.
    const struct {
        int index;
        std::int32_t sine;
        std::int32_t cosine;
    } cases[] = {
        {0, 0, 1024},    {1, 6, 1023},    {256, 1024, 0},
        {512, 0, -1024}, {768, -1024, 0}, {1023, -6, 1023},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sineTable[c.index], c.sine) << c.index;
        EXPECT_EQ(cosineTable[c.index], c.cosine) << c.index;
    }
}

TEST(GameObject, PlasmaPalette) {
    const auto game = MakeGame();
    ASSERT_NE(game->plasmaPalette, nullptr);
    EXPECT_EQ(game->plasmaPaletteSize, 512);
    // Worked through: 40 >> 3 is 5 for red and blue, 192 >> 2 is 48 for green, and 5 << 11 | 48 <<
    // 5 | 5 is 0x2E05.
    EXPECT_EQ(game->plasmaPalette[0], 0x2E05);   // (40, 192, 40)
    EXPECT_EQ(game->plasmaPalette[128], 0x530A); // (80, 96, 80)
    EXPECT_EQ(game->plasmaPalette[256], 0x2805); // (40, 0, 40)
    // The angle constant sits just below 2 pi: the cosine there is a hair below 0 and the
    // green truncates to 95, not 96.
    EXPECT_EQ(game->plasmaPalette[384], PackRgb565(Rgb(0, 95, 0)));
    // The one-step difference survives packing, as 95 >> 2 is 23 and 96 >> 2 is 24, which makes
    // this check meaningful.
    EXPECT_NE(game->plasmaPalette[384], PackRgb565(Rgb(0, 96, 0)));
    for (int i = 0; i < game->plasmaPaletteSize; ++i) {
        const std::uint16_t entry = game->plasmaPalette[i];
        EXPECT_EQ(entry >> 11, entry & 0x1F) << "red and blue are the same, entry " << i;
    }
}

TEST(Rgb565, PackingAnUnpackedPixelGivesItBack) {
    for (std::uint32_t pixel = 0; pixel <= 0xFFFF; ++pixel) {
        const std::uint32_t colour = UnpackRgb565(static_cast<std::uint16_t>(pixel));
        // The mask covers the three low bits of red and blue and the two low bits of green, which
        // a 565 pixel cannot hold.
        ASSERT_EQ(colour & 0x070307, 0u) << "low bits are zero, not replicated: " << pixel;
        ASSERT_EQ(PackRgb565(colour), pixel) << pixel;
    }
}

TEST(Rgb565, WorkedValues) {
    EXPECT_EQ(PackRgb565(Rgb(255, 255, 255)), 0xFFFF);
    EXPECT_EQ(PackRgb565(255), 0xF800) << "red lives in the low byte";
    EXPECT_EQ(PackRgb565(Rgb(0, 255, 0)), 0x07E0) << "six bits of green";
    EXPECT_EQ(PackRgb565(Rgb(0, 0, 255)), 0x001F);
    EXPECT_EQ(PackRgb565(Rgb(7, 3, 7)), 0) << "dropped, not rounded";
    EXPECT_EQ(PackRgb565(0xFF000000u | Rgb(255, 0, 0)), 0xF800) << "the top byte is ignored";
    EXPECT_EQ(UnpackRgb565(0xFFFF), Rgb(248, 252, 248));
    EXPECT_EQ(UnpackRgb565(0xF800), Rgb(248, 0, 0));
    EXPECT_EQ(UnpackRgb565(0x07E0), Rgb(0, 252, 0));
    EXPECT_EQ(UnpackRgb565(0x001F), Rgb(0, 0, 248));
}

TEST(GameObject, MirrorsTheStylusOnlyOnVersionFive) {
    const struct {
        int version;
        bool mirror;
    } cases[] = {{4, false}, {5, true}, {6, false}, {0, false}, {-5, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(MakeGame(c.version)->mirrorX, c.mirror) << c.version;
    }
    // The last case leaves a system that reports version -5 installed, so a plain one replaces it
    // for whatever test runs next.
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
}

TEST(GameObject, FreshObjectDefaults) {
    const auto game = MakeGame();
    EXPECT_EQ(gGame, game.get());
    EXPECT_TRUE(game->running);
    EXPECT_FALSE(game->penDown);
    EXPECT_EQ(game->penX, 0);
    EXPECT_EQ(game->penY, 0);
    EXPECT_EQ(game->needleSound.sample, nullptr);
    EXPECT_EQ(game->clickSound.sample, nullptr);
    EXPECT_EQ(game->painSound.sample, nullptr);
    EXPECT_EQ(game->endMusicSound.sample, nullptr);
    EXPECT_FALSE(game->buttonGrabbed);
    EXPECT_EQ(game->loadingImage, nullptr);
    EXPECT_EQ(game->backBuffer, nullptr);
    EXPECT_EQ(game->skinImage.bitmap, nullptr);
    EXPECT_EQ(game->inkImage.bitmap, nullptr);
    EXPECT_EQ(game->stencilImage.bitmap, nullptr);
    EXPECT_EQ(game->gameOverImage.bitmap, nullptr);
    EXPECT_EQ(game->victoryImage.bitmap, nullptr);
    EXPECT_EQ(game->resultPanelImage.bitmap, nullptr);
    for (const CGDIBitmap& corner : game->frameCornerImages) {
        EXPECT_EQ(corner.bitmap, nullptr);
    }
    EXPECT_EQ(game->smallFont.glyphs[0].bitmap, nullptr);
    EXPECT_EQ(game->largeFont.glyphHeight, 0);
    EXPECT_TRUE(game->buttons.empty());
    EXPECT_TRUE(game->highScores.empty());
    EXPECT_EQ(game->frameDelta, 0.0);
    EXPECT_EQ(game->state, StateMenu);
    EXPECT_EQ(game->inkGrid, nullptr);
    EXPECT_EQ(game->voiceCooldown, 0.0) << "the menu's tick lowers it before any level sets it";
    EXPECT_EQ(game->gameOverTimer, 0.0);
    EXPECT_EQ(game->victoryTimer, 0.0);
    EXPECT_EQ(game->ratingTimer, 0.0);
    EXPECT_EQ(game->okButton, nullptr);
    EXPECT_EQ(game->exitGameButton, nullptr);
    EXPECT_EQ(game->dialogOpenness, 0.0);
    EXPECT_EQ(game->dialogPhase, 0);
    EXPECT_TRUE(game->dialogText.empty());
    EXPECT_TRUE(game->dialogId.empty());
    EXPECT_EQ(game->totalScore, 0);
    EXPECT_EQ(game->effectTime, 0.0);
    EXPECT_EQ(game->level, 0);
    EXPECT_EQ(game->focusCounter, 0);
    EXPECT_EQ(game->scoreFilePath, "/tattooscores.dat");
    EXPECT_EQ(game->exitFade, 0.0);
    EXPECT_EQ(game->exiting, 0);
    EXPECT_FALSE(game->mirrorX);
    EXPECT_EQ(game->screenWidthMetric, 0);
    EXPECT_EQ(game->screenHeightMetric, 0);
}

TEST(GameObject, DestructionClearsTheGlobalPointer) {
    auto game = MakeGame();
    // Makes sure the pointer was set to begin with; otherwise the null check after the reset would
    // prove nothing.
    ASSERT_EQ(gGame, game.get());
    game.reset();
    EXPECT_EQ(gGame, nullptr);
}

} // namespace
