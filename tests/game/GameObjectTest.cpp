/*
 * Checks what a game object sets up when it is made, what it saves and what it leaves behind,
 * together with the 16-bit colour packing its palette uses. The installed system and gGame are
 * shared by the whole process, so a system goes in before the game that reads it. Tests that give
 * the system a special version or data folder finish by installing a plain headless one.
 */
#include "game/Game.h"
#include "game/Rgb565.h"
#include "platform/headless/HeadlessSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A game object on a fresh headless back end that reports the given system version.
std::unique_ptr<CGame> MakeGame(int versionMajor = 6) {
    auto headless = std::make_unique<port::HeadlessSystem>();
    // The version has to be set before the move gives the back end away, and the system installed
    // before the game is made, since mirrorX is already decided on a new game.
    headless->SetVersionMajor(versionMajor);
    port::InstallSystem(std::move(headless));
    return std::make_unique<CGame>();
}

// Red sits in the low byte and nothing is clamped: a value above 255 would run into the next
// channel.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | g << 8 | b << 16;
}

TEST(GameObject, SineAndCosineTables) {
    const auto game = MakeGame();
    // A full turn is 1024 steps and 1.0 is stored as 1024. Fractions are cut toward zero: step 1
    // has a sine of about 6.28, stored as 6, and a cosine of about 1023.98, stored as 1023, while
    // step 1023 gives -6 and not -7.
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
    // 95 and 96 fall into different six-bit steps, 23 and 24, so the packed value can tell them
    // apart.
    EXPECT_NE(game->plasmaPalette[384], PackRgb565(Rgb(0, 96, 0)));
    for (int i = 0; i < game->plasmaPaletteSize; ++i) {
        const std::uint16_t entry = game->plasmaPalette[i];
        EXPECT_EQ(entry >> 11, entry & 0x1F) << "red and blue are the same, entry " << i;
    }
}

TEST(Rgb565, PackingAnUnpackedPixelGivesItBack) {
    // The counter is wider than a pixel because a 16-bit one would wrap after 0xFFFF and never end
    // the loop.
    for (std::uint32_t pixel = 0; pixel <= 0xFFFF; ++pixel) {
        const std::uint32_t colour = UnpackRgb565(static_cast<std::uint16_t>(pixel));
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
    // Keeps the last case's version from reaching later tests.
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
}

// A game ended as soon as it is made (the window closed during loading) records a total of
// nothing: the table it saves is the default one, under the handheld's file name in the data
// folder, and nothing else is left there.
TEST(GameObject, FreshGameEndedAtOnceSavesTheDefaultTableUnderTheHandheldsName) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("tattoo-fresh-game-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    auto headless = std::make_unique<port::HeadlessSystem>();
    headless->SetDataRoot(root.string());
    port::InstallSystem(std::move(headless));
    {
        // The inner block ends the game before the folder is listed, so a file written by its
        // destructor would be noticed too.
        CGame game;
        EXPECT_EQ(gGame, &game);
        EXPECT_TRUE(game.running);
        EXPECT_EQ(game.state, StateMenu) << "a new game shows the menu first";
        game.RecordTotal();
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"tattooscores.dat"});
    std::ifstream in(root / "tattooscores.dat", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 40u);
    // Ten 32-bit numbers, low byte first: 2000 is stored as D0 07 00 00, and the last entry is
    // 200. The cast to uint8_t matters where char is signed, as D0 would otherwise spread ones
    // over the upper bytes.
    for (int i = 0; i < 10; ++i) {
        std::uint32_t entry = 0;
        for (int b = 0; b < 4; ++b) {
            entry |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[4 * i + b]))
                     << (8 * b);
        }
        EXPECT_EQ(static_cast<std::int32_t>(entry), 2000 - 200 * i) << "entry " << i;
    }
    in.close(); // Windows removes no file that is open
    // The back end that points at the folder is replaced before the folder goes.
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    std::filesystem::remove_all(root);
}

TEST(GameObject, DestructionClearsTheGlobalPointer) {
    auto game = MakeGame();
    ASSERT_EQ(gGame, game.get());
    game.reset();
    EXPECT_EQ(gGame, nullptr);
}

} // namespace
