#include "tests/tattoo/LevelFixture.h"

#include "game/Rgb565.h"
#include "support/CaseName.h"

#include <cstdint>

namespace {

// Skin 0xA58B unpacks to red 168, green 176, blue 88.
constexpr std::uint16_t kSkin = 0xA58B;

std::uint16_t Darkened(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return PackRgb565(r | g << 8 | b << 16);
}

class NeedleTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        game->StartLevel();
        FillImages(kSkin, 0);
        // A design line down the whole of column 40, so the needle near it never complains.
        for (int y = 0; y < 165; ++y) {
            Mark(40, y);
        }
        game->voiceCooldown = -1.0;
    }

    int InkedCells() const {
        return static_cast<int>(std::count_if(game->inkGrid, game->inkGrid + 95 * 165,
                                              [](std::uint8_t cell) { return cell != 0; }));
    }
};

struct HeldCase {
    double seconds;    // one tick of this length from a full needle
    std::uint8_t cell; // what the patch becomes
    std::uint16_t ink; // its pixel
};

class InkFactorTest : public NeedleTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(InkFactorTest, StrengthFollowsTheInkLeft) {
    const HeldCase c = GetParam();
    Press(40, 80);
    Step(c.seconds);
    EXPECT_DOUBLE_EQ(game->inkLevel, 9.0 - c.seconds);
    for (int x = 39; x <= 41; ++x) {
        for (int y = 79; y <= 81; ++y) {
            EXPECT_EQ(Cell(x, y), c.cell) << x << "," << y;
            EXPECT_EQ(Ink(x, y), c.ink) << x << "," << y;
        }
    }
    EXPECT_EQ(InkedCells(), c.cell == 0 ? 0 : 9);
}

INSTANTIATE_TEST_SUITE_P(
    HeldStroke, InkFactorTest,
    ::testing::Values(HeldCase{1.0, 2, Darkened(67, 70, 35)},   // f 0.4: 168*0.4 = 67.2
                      HeldCase{7.8, 2, Darkened(67, 70, 35)},   // still 0.4
                      HeldCase{8.0, 2, Darkened(84, 88, 44)},   // 0.5, still dark
                      HeldCase{8.5, 1, Darkened(126, 132, 66)}, // 0.75: light
                      HeldCase{9.0, 0, 0},                      // empty
                      HeldCase{12.0, 0, 0}),
    [](const ::testing::TestParamInfo<HeldCase>& c) {
        return "held" + CaseNumber(c.param.seconds) + "s";
    });

TEST_F(NeedleTest, HeldStrokeRunsDryThenOnlyComplains) {
    // Quarter-second ticks, the stylus three rows further down each time: patch k is inked
    // with the needle as it is after k + 1 quarters.
    for (int k = 0; k < 36; ++k) {
        Press(40, 2 + 3 * k);
        Step(0.25);
    }
    for (int k = 0; k < 36; ++k) {
        const double left = 9.0 - 0.25 * (k + 1);
        const std::uint8_t expected = left >= 1.0 ? 2 : (left > 0.0 ? 1 : 0);
        EXPECT_EQ(Cell(40, 2 + 3 * k), expected) << "patch " << k;
    }
    EXPECT_EQ(game->inkLevel, 0.0);

    // Empty, away from the design: nothing inked, but the customer complains.
    const int before = InkedCells();
    const double cooldown = game->voiceCooldown;
    ASSERT_LE(cooldown, 0.0);
    Press(80, 150);
    Step(0.25);
    EXPECT_EQ(InkedCells(), before);
    EXPECT_EQ(game->inkLevel, -0.25);
    EXPECT_EQ(game->voiceCooldown, 3.5);
}

// The ink button gives a full needle however far it had run down, even past empty: a stroke
// after it inks dark again and drains from 9.
TEST_F(NeedleTest, InkButtonRefillsTheNeedleHoweverFarItRanDown) {
    struct Case {
        double drained; // seconds of held stroke before the refill
        int row;        // where the stroke after the refill goes
    };
    const Case cases[] = {{9.5, 100}, {8.6, 120}, {0.5, 140}};
    for (const Case& c : cases) {
        Press(40, 10);
        Step(c.drained);
        game->OnButtonClicked("ink");
        Press(40, c.row);
        Step(1.0);
        EXPECT_EQ(Cell(40, c.row), 2) << "drained " << c.drained;
        EXPECT_EQ(Ink(40, c.row), Darkened(67, 70, 35)) << "drained " << c.drained;
        EXPECT_DOUBLE_EQ(game->inkLevel, 8.0) << "drained " << c.drained;
        game->inkLevel = 9.0; // a full needle for the next case
    }
}

TEST_F(NeedleTest, StrictGridEdgesDoNotInk) {
    struct Edge {
        int x, y;
    };
    const Edge outside[] = {{73, 200},        {120, 139}, {73 + 95, 200},
                            {120, 139 + 165}, {10, 10},   {73, 139}};
    for (const Edge& e : outside) {
        game->penDown = true;
        game->penX = e.x;
        game->penY = e.y;
        Step(0.1);
        EXPECT_EQ(game->inkLevel, 9.0) << e.x << "," << e.y;
        EXPECT_EQ(InkedCells(), 0) << e.x << "," << e.y;
    }
}

TEST_F(NeedleTest, NoInkWhileLiftedOrOnAButton) {
    Press(40, 80);
    game->penDown = false;
    Step(0.1);
    game->penDown = true;
    game->buttonGrabbed = true;
    Step(0.1);
    EXPECT_EQ(game->inkLevel, 9.0);
    EXPECT_EQ(InkedCells(), 0);
    // The clocks run all the same.
    EXPECT_DOUBLE_EQ(game->levelTime, 0.2);
    EXPECT_DOUBLE_EQ(game->painTimer, 0.2);
}

TEST_F(NeedleTest, PatchIsClampedAtBothEndsAndSkinSampledAtTheStylus) {
    // Neighbouring skin pixels differ in red (by column) and blue (by row).
    for (int x = 0; x < 240; ++x) {
        for (int y = 0; y < 320; ++y) {
            At(game->skinImage, x, y) =
                static_cast<std::uint16_t>((x * 7) % 32 << 11 | (y * 11) % 32);
        }
    }
    for (int y = 0; y < 165; ++y) {
        Mark(1, y);
        Mark(93, y);
    }
    // The skin under the stylus, darkened at f 0.4 (red 8 * c * 0.4, blue 8 * r * 0.4).
    auto expected = [&](int sx, int sy) {
        const std::uint32_t c = UnpackRgb565(At(game->skinImage, sx, sy));
        return PackRgb565(static_cast<std::uint32_t>((c & 0xFF) * 0.4) |
                          static_cast<std::uint32_t>(((c >> 16) & 0xFF) * 0.4) << 16);
    };

    // Column 1 (stylus at gridX + 1): patch over columns 0..2, skin straight under each cell.
    Press(1, 1);
    Step(0.1);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            EXPECT_EQ(Cell(1 + i, 1 + j), 2);
            EXPECT_EQ(Ink(1 + i, 1 + j), expected(73 + 1 + i, 139 + 1 + j));
        }
    }

    // The last column and row (stylus at gridX + 94, gridY + 164): the patch is limited to
    // columns 92..94 and rows 162..164, but coloured from the skin around the stylus itself,
    // one pixel further on.
    Press(94, 164);
    Step(0.1);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            EXPECT_EQ(Cell(93 + i, 163 + j), 2);
            EXPECT_EQ(Ink(93 + i, 163 + j), expected(73 + 94 + i, 139 + 164 + j));
        }
    }
    EXPECT_EQ(InkedCells(), 18);
    // The skin straight under those cells would give other colours, so the check has teeth.
    int differ = 0;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            differ += Ink(93 + i, 163 + j) != expected(73 + 93 + i, 139 + 163 + j);
        }
    }
    EXPECT_EQ(differ, 9);
}

TEST_F(NeedleTest, ShortScreenSamplesSkinRowsFromTheBottomOfThePhoto) {
    game->screenHeightMetric = 240;
    game->gridY = 59;
    At(game->skinImage, 73 + 40, 80 + 59 + 80) = 0xF800; // skin row gridY + y + 80
    Press(40, 80);
    Step(0.1);
    EXPECT_EQ(Ink(40, 80), Darkened(99, 0, 0)); // 248 * 0.4 = 99.2
}

TEST_F(NeedleTest, DarkCellsKeepTheirPixelLightOnesAreOverwritten) {
    Press(40, 80);
    Step(0.1);
    const std::uint16_t dark = Ink(40, 80);
    ASSERT_EQ(Cell(40, 80), 2);

    // A weak needle (0.7 s left: f 0.65) over the old patch and one column beyond.
    game->inkLevel = 0.8;
    At(game->skinImage, 73 + 42, 139 + 80) = 0xFFFF;
    Press(41, 80);
    Step(0.1);
    EXPECT_EQ(Cell(40, 80), 2);
    EXPECT_EQ(Ink(40, 80), dark);
    EXPECT_EQ(Cell(42, 80), 1);
    // 248 * 0.65 = 161.2, 252 * 0.65 = 163.8
    EXPECT_EQ(Ink(42, 80), Darkened(161, 163, 161));

    // Full strength again: the light cell turns dark with a fresh colour; the dark one stays.
    game->inkLevel = 9.0;
    At(game->skinImage, 73 + 42, 139 + 80) = kSkin;
    At(game->skinImage, 73 + 40, 139 + 80) = 0xFFFF;
    Step(0.1);
    EXPECT_EQ(Cell(42, 80), 2);
    EXPECT_EQ(Ink(42, 80), Darkened(67, 70, 35));
    EXPECT_EQ(Ink(40, 80), dark);

    // An empty needle changes nothing.
    game->inkLevel = -1.0;
    Press(42, 80);
    Step(0.1);
    EXPECT_EQ(Ink(42, 80), Darkened(67, 70, 35));
}

TEST_F(NeedleTest, BlackSkinGivesTransparentInk) {
    At(game->skinImage, 73 + 40, 139 + 80) = 0;
    Press(40, 80);
    Step(0.1);
    EXPECT_EQ(Cell(40, 80), 2);
    EXPECT_EQ(Ink(40, 80), 0);
}

TEST_F(NeedleTest, MissWindowIsNineByNineAndClipped) {
    struct MissCase {
        int markX, markY, cx, cy;
        bool complains;
    };
    const MissCase cases[] = {
        {40, 80, 44, 84, false}, // 4 columns and 4 rows off: still near
        {40, 80, 45, 80, true},  // 5 columns off
        {40, 80, 40, 75, true},  // 5 rows off
        {0, 0, 4, 4, false},     // window clipped at the corner
        {94, 164, 90, 160, false}, {94, 164, 89, 164, true},
    };
    for (const MissCase& c : cases) {
        ClearStencil();
        Mark(c.markX, c.markY);
        game->voiceCooldown = 0.0;
        game->CheckMiss(c.cx, c.cy);
        EXPECT_EQ(game->voiceCooldown, c.complains ? 3.5 : 0.0)
            << c.markX << "," << c.markY << " from " << c.cx << "," << c.cy;
    }
}

TEST_F(NeedleTest, RatingClockIsResetBeforeTheRatingAndEvenWhenSilent) {
    // The untouched line of 165 marks: 330 errors, accuracy 70, rating 1.
    game->ratingTimer = 0.05;
    game->lastRating = 1; // the same verdict again: the customer stays silent
    Step(0.1);
    EXPECT_EQ(game->ratingTimer, 25.0);
    EXPECT_DOUBLE_EQ(game->voiceCooldown, -1.1);
    // Spoken this time: the cool-down starts and the next rating stays 25 s away.
    game->ratingTimer = 0.05;
    game->lastRating = -1;
    Step(0.1);
    EXPECT_EQ(game->lastRating, 1);
    EXPECT_EQ(game->voiceCooldown, 3.5);
    EXPECT_EQ(game->ratingTimer, 25.0);
}

TEST_F(NeedleTest, PainSeriesCriesOnTheFourthPressWithinThreeSeconds) {
    struct Series {
        double gaps[3];
        bool cries;
        std::int32_t countAfter;
    };
    const Series series[] = {
        {{1.0, 1.0, 0.9}, true, 0},  // presses at 1.0, 2.0, 2.9 after the first
        {{1.1, 1.1, 1.1}, false, 1}, // at 1.1, 2.2, 3.3: the last starts a new series
        {{0.1, 0.1, 0.1}, true, 0},
    };
    for (const Series& s : series) {
        game->painTimer = 5.0;
        game->painTapCount = 0;
        game->voiceCooldown = -10.0;
        game->RegisterPainTap();
        EXPECT_EQ(game->painTapCount, 1);
        EXPECT_EQ(game->painTimer, 0.0);
        for (const double gap : s.gaps) {
            Step(gap);
            game->RegisterPainTap();
        }
        EXPECT_EQ(game->painTapCount, s.countAfter);
        EXPECT_EQ(game->voiceCooldown > 0.0, s.cries) << s.gaps[0];
    }
}

TEST_F(NeedleTest, PainCountersResetEvenWhileTheCustomerIsSilent) {
    game->painTimer = 0.0;
    game->painTapCount = 3;
    game->voiceCooldown = 2.0;
    game->painTimer = 1.0;
    game->RegisterPainTap();
    EXPECT_EQ(game->painTapCount, 0);
    EXPECT_EQ(game->painTimer, 0.0);
    EXPECT_EQ(game->voiceCooldown, 2.0);
}

TEST_F(NeedleTest, PainTapsOutsideTheLevelChangeNothing) {
    game->state = StateMenu;
    game->painTapCount = 2;
    game->painTimer = 5.0;
    game->RegisterPainTap();
    EXPECT_EQ(game->painTapCount, 2);
    EXPECT_EQ(game->painTimer, 5.0);
}

} // namespace
