/*
 * Checks what the customer says and when, how errors in the tattoo are counted, and how a finished
 * level is marked. The fixture starts a level, empties the ink grid, rewinds the random generator
 * and leaves the customer free to speak, so a test can build a grid worth a chosen number of
 * errors and read the result from the game's fields. The same error count decides both the rating
 * spoken through React and the accuracy and score stored by FinishLevel. The arithmetic behind the
 * marks is also tested alone. At the end, CountErrors has to agree with a slow recount on
 * pseudo-random grids of several sizes.
 */
#include "tests/tattoo/LevelFixture.h"

#include "support/CaseName.h"
#include "tattoo/Evaluation.h"

#include <cstdint>
#include <string>

namespace {

TEST(GameRandomTest, IsTheHandheldLibrarysSequenceFromStateOne) {
    ResetGameRandom();
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (const int value : expected) {
        EXPECT_EQ(GameRand(), value);
    }
    // Ten values have been drawn by now, so getting 41 again shows that the reset really rewinds
    // the sequence.
    ResetGameRandom();
    EXPECT_EQ(GameRand(), 41);
}

// Tests that look at GameRand rely on the reset in SetUp: 41 as the next value means nothing was
// drawn since, 18467 means exactly one draw.
class ReactionsTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        game->StartLevel();
        FillImages(0x07C0, 0);
        std::fill_n(game->inkGrid, 95 * 165, std::uint8_t{0});
        ResetGameRandom();
        // A cool-down above 0 silences the customer, so tests start below it.
        game->voiceCooldown = -1.0;
        // Far enough off that a spoken line does not move it: only a rating due in less than 3.5 s
        // is put off.
        game->ratingTimer = 20.0;
    }

    // A grid worth exactly `errors`: untouched marks (2 each) filled in row by row, and one
    // lightly inked cell off the design (1) in the far corner for an odd count.
    void SetErrors(int errors) {
        // For 301 errors this marks 150 cells, all 95 of row 0 and 55 of row 1, worth 300, and the
        // corner cell adds 1. The marks must not reach that last cell, index 15674, because light
        // ink on a mark costs 3 instead of 1. The largest count used here, 3000, ends in row 15.
        ClearStencil();
        std::fill_n(game->inkGrid, 95 * 165, std::uint8_t{0});
        for (int i = 0; i < errors / 2; ++i) {
            Mark(i % 95, i / 95);
        }
        if (errors % 2 == 1) {
            game->inkGrid[95 * 165 - 1] = 1;
        }
    }

    // Every mark inked dark, nothing else: no errors at all.
    void InkEveryMark() {
        // One index serves both arrays, so the stencil must be as wide as the grid. Cells without
        // a mark are set to 0, which also removes the odd corner cell left by SetErrors.
        for (int i = 0; i < 95 * 165; ++i) {
            game->inkGrid[i] = game->stencilImage.bitmap->pixels[i] != 0 ? 2 : 0;
        }
    }
};

TEST_F(ReactionsTest, CooldownSilencesEverythingAndDrawsNothing) {
    for (const char* event : {"miss", "thiskind", "arvio", "sattuu"}) {
        game->voiceCooldown = 0.01;
        game->ratingTimer = 1.0;
        // With no earlier verdict to repeat, "arvio" would speak here, so its silence can come
        // only from the cool-down.
        game->lastRating = -1;
        game->React(event);
        EXPECT_EQ(game->voiceCooldown, 0.01) << event;
        EXPECT_EQ(game->ratingTimer, 1.0) << event;
        EXPECT_EQ(game->lastRating, -1) << event;
    }
    // The generator is still at its first value, so a silenced "miss" or "thiskind" does not use
    // up a draw.
    EXPECT_EQ(GameRand(), 41);
}

TEST_F(ReactionsTest, SpokenLinesDrawOnceForChoicesOnly) {
    struct Spoken {
        const char* event;
        int nextRand; // what GameRand gives after the reaction
    };
    // From a fresh generator: "miss" and "thiskind" draw one value each, the others none.
    const Spoken cases[] = {{"miss", 18467}, {"thiskind", 18467}, {"sattuu", 41}, {"arvio", 41}};
    for (const Spoken& c : cases) {
        ResetGameRandom();
        game->voiceCooldown = 0.0; // not above 0: the customer may speak
        // Without this a verdict equal to the last one would keep "arvio" silent and the cool-down
        // would stay at 0.
        game->lastRating = -1;
        game->React(c.event);
        EXPECT_EQ(game->voiceCooldown, 3.5) << c.event;
        EXPECT_EQ(GameRand(), c.nextRand) << c.event;
    }
}

TEST_F(ReactionsTest, UnknownEventDoesNothing) {
    game->voiceCooldown = -5.0;
    // Event names are compared exactly: a trailing space or a capital letter makes them unknown. A
    // recognised name would have set the cool-down to 3.5 and, for a miss, used up the 41.
    game->React("arvio ");
    game->React("Miss");
    game->React("");
    EXPECT_EQ(game->voiceCooldown, -5.0);
    EXPECT_EQ(GameRand(), 41);
}

TEST_F(ReactionsTest, SecondMissWithinTheCooldownIsSwallowed) {
    game->React("miss");
    EXPECT_EQ(game->voiceCooldown, 3.5);
    Step(1.0);
    game->React("miss");
    EXPECT_DOUBLE_EQ(game->voiceCooldown, 2.5);
    EXPECT_EQ(GameRand(), 18467); // only the first drew
}

TEST_F(ReactionsTest, RatingDueDuringTheLineIsPutOff) {
    struct Putoff {
        double before, after;
    };
    // A rating due in less than 3.5 s is moved back by 3.5 s, the length of the cool-down: 2.0
    // becomes 5.5, and an overdue -0.5 becomes 3.0. Exactly 3.5 is not moved.
    for (const Putoff& c : {Putoff{2.0, 5.5}, Putoff{3.4, 6.9}, Putoff{3.5, 3.5},
                            Putoff{20.0, 20.0}, Putoff{-0.5, 3.0}}) {
        // The line spoken in the previous pass set this to 3.5, which would silence the next one.
        game->voiceCooldown = -1.0;
        game->ratingTimer = c.before;
        game->React("sattuu");
        EXPECT_DOUBLE_EQ(game->ratingTimer, c.after) << c.before;
    }
}

struct RatingCase {
    int errors;
    std::int32_t rating;
};

class RatingTest : public ReactionsTest, public ::testing::WithParamInterface<RatingCase> {};

// Accuracy is (750 - errors) / 6, and the lower bound of a class belongs to it: 300 errors give 75
// and rating 2, 301 give about 74.83 and rating 1, 691 give about 9.83 and rating 0. The cool-down
// check also needs a fresh level to start with a lastRating that is none of these.
TEST_P(RatingTest, ClassFromAccuracy) {
    SetErrors(GetParam().errors);
    // Stops at once if the grid is not worth the intended errors, since the rating would then
    // prove nothing.
    ASSERT_EQ(game->CountErrors(), GetParam().errors);
    game->React("arvio");
    EXPECT_EQ(game->lastRating, GetParam().rating);
    EXPECT_EQ(game->voiceCooldown, 3.5);
}

// 690 gives exactly 10.0 (rating 1, not 0), 300 exactly 75.0 (rating 2).
INSTANTIATE_TEST_SUITE_P(Thresholds, RatingTest,
                         ::testing::Values(RatingCase{0, 2}, RatingCase{300, 2}, RatingCase{301, 1},
                                           RatingCase{690, 1}, RatingCase{691, 0},
                                           RatingCase{3000, 0}),
                         [](const ::testing::TestParamInfo<RatingCase>& c) {
                             return "errors" + CaseNumber(c.param.errors);
                         });

TEST_F(ReactionsTest, SameVerdictIsNotRepeatedAndStartsNoCooldown) {
    SetErrors(300);
    game->React("arvio");
    ASSERT_EQ(game->lastRating, 2);
    // Free to speak, so the silence that follows comes from the unchanged verdict alone. A spoken
    // line would have set this to 3.5 and moved the rating from 1.0 to 4.5.
    game->voiceCooldown = -0.1;
    game->ratingTimer = 1.0;
    game->React("arvio");
    EXPECT_EQ(game->voiceCooldown, -0.1);
    EXPECT_EQ(game->ratingTimer, 1.0);
    // So a complaint can be spoken at once.
    game->React("miss");
    EXPECT_EQ(game->voiceCooldown, 3.5);
    // A changed verdict is spoken.
    game->voiceCooldown = 0.0;
    SetErrors(3000);
    game->React("arvio");
    EXPECT_EQ(game->lastRating, 0);
    EXPECT_EQ(game->voiceCooldown, 3.5);
}

struct CellCase {
    const char* what;
    int cellX, cellY;
    std::uint8_t value;
    bool markUnder;
    int markX, markY; // a second mark, or -1
    // An uninked mark is counted among the untouched marks, so its 2 in the table is not added
    // again.
    int contribution; // the cell's own errors, beside 2 for each untouched mark
};

class CountErrorsTest : public ReactionsTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CountErrorsTest, Table) {
    const CellCase c = GetParam();
    ClearStencil();
    int untouchedMarks = 0;
    if (c.markUnder) {
        Mark(c.cellX, c.cellY);
        untouchedMarks += c.value == 0 ? 1 : 0;
    }
    // The second mark is never inked, so it costs 2 of its own besides deciding whether dark ink
    // lies near the design.
    if (c.markX >= 0) {
        Mark(c.markX, c.markY);
        ++untouchedMarks;
    }
    game->inkGrid[c.cellY * 95 + c.cellX] = c.value;
    // Dark ink with its nearest mark 4 columns away is expected to give 2 * 1 + 1 = 3; with the
    // mark 3 columns away it gives 2 * 1 + 0 = 2.
    const int own = c.markUnder && c.value == 0 ? 0 : c.contribution;
    EXPECT_EQ(game->CountErrors(), 2 * untouchedMarks + own) << c.what;
}

// Dark ink off the design is forgiven when a mark lies within 3 columns and 3 rows, a 7 by 7
// square clipped at the grid's edges. The diagonal cases show that it is a square and not a
// circle.
INSTANTIATE_TEST_SUITE_P(
    Cells, CountErrorsTest,
    ::testing::Values(
        CellCase{"design left uninked", 40, 80, 0, true, -1, -1, 2},
        CellCase{"untouched skin", 40, 80, 0, false, -1, -1, 0},
        CellCase{"design lightly inked", 40, 80, 1, true, -1, -1, 3},
        CellCase{"light ink off the design", 40, 80, 1, false, 44, 80, 1},
        CellCase{"design inked", 40, 80, 2, true, -1, -1, 0},
        CellCase{"dark ink, nearest mark 4 columns right", 40, 80, 2, false, 44, 80, 1},
        CellCase{"dark ink, mark 4 rows up", 40, 80, 2, false, 40, 76, 1},
        CellCase{"dark ink, mark 3 columns left", 40, 80, 2, false, 37, 80, 0},
        CellCase{"dark ink, mark 3 and 3 diagonally", 40, 80, 2, false, 43, 83, 0},
        CellCase{"dark ink, mark -3 and -3 diagonally", 40, 80, 2, false, 37, 77, 0},
        CellCase{"dark ink, no design at all", 40, 80, 2, false, -1, -1, 1},
        CellCase{"dark ink in the corner, mark inside the clipped window", 0, 0, 2, false, 3, 3, 0},
        CellCase{"dark ink in the far corner, mark inside", 94, 164, 2, false, 91, 161, 0},
        CellCase{"dark ink in the far corner, mark outside", 94, 164, 2, false, 90, 164, 1}),
    [](const ::testing::TestParamInfo<CellCase>& param) {
        // The descriptions hold spaces and commas, which GoogleTest does not accept in test names,
        // so the index is used.
        return "case" + std::to_string(param.index);
    });

TEST_F(ReactionsTest, UntouchedDesignOfFifteenHundredMarks) {
    SetErrors(3000);
    EXPECT_EQ(game->CountErrors(), 3000);
    InkEveryMark();
    EXPECT_EQ(game->CountErrors(), 0);
}

struct AccuracyCase {
    int errors;
    double accuracy;
};

class AccuracyTest : public ReactionsTest, public ::testing::WithParamInterface<AccuracyCase> {};

TEST_P(AccuracyTest, FinishedLevelAccuracy) {
    SetErrors(GetParam().errors);
    game->levelTime = 10.0;
    game->FinishLevel();
    EXPECT_EQ(game->accuracyPercent, GetParam().accuracy);
}

// The stored accuracy is held between 0 and 100: no errors would give 125, and 3000 would give
// -375. Between 150 and 750 errors it falls by a sixth of a point per error.
INSTANTIATE_TEST_SUITE_P(WorkedValues, AccuracyTest,
                         ::testing::Values(AccuracyCase{150, 100.0},
                                           AccuracyCase{151, 99.83333333333333},
                                           AccuracyCase{690, 10.0}, AccuracyCase{300, 75.0},
                                           AccuracyCase{0, 100.0},
                                           AccuracyCase{749, 0.16666666666666666},
                                           AccuracyCase{750, 0.0}, AccuracyCase{3000, 0.0}),
                         [](const ::testing::TestParamInfo<AccuracyCase>& c) {
                             return "errors" + CaseNumber(c.param.errors);
                         });

// The multiplication by the double nearest 1/6 is not a division by 6 in the last bit.
TEST(EvaluationTest, AccuracyMultipliesByTheDoubleNearestOneSixth) {
    int differ = 0;
    for (int errors = 0; errors <= 750; ++errors) {
        // AccuracyOf itself does not limit its result: 0 errors must give 125 here, though a
        // finished level stores 100.
        EXPECT_EQ(AccuracyOf(errors), (750 - errors) * 0.16666666666666666);
        differ += AccuracyOf(errors) != (750 - errors) / 6.0;
    }
    // At least one count must tell the two formulas apart, or the exact comparison above would
    // also pass with a plain division.
    EXPECT_GT(differ, 0);
    EXPECT_EQ(AccuracyOf(151), 99.83333333333333);
}

TEST(EvaluationTest, LevelScoreWorkedValues) {
    struct ScoreCase {
        double speed, accuracy;
        std::int32_t score;
    };
    // The score is speed times accuracy over 10, without its fraction: 99.5 * 33.3 / 10 is 331.335
    // and gives 331.
    for (const ScoreCase& c :
         {ScoreCase{50.0, 80.0, 400}, ScoreCase{70.0, 70.0, 490}, ScoreCase{99.5, 33.3, 331},
          ScoreCase{100.0, 100.0, 1000}, ScoreCase{0.0, 100.0, 0}, ScoreCase{100.0, 0.0, 0}}) {
        EXPECT_EQ(LevelScoreOf(c.speed, c.accuracy), c.score) << c.speed << " " << c.accuracy;
    }
}

// The speeds in the table follow 130 - levelTime, held between 0 and 100: 80 s gives 50, 20 s
// would give 110 and is cut to 100, and 400 s gives 0.
struct FinishCase {
    double levelTime;
    int errors; // -1: every mark of 1500 dark-inked
    double speed;
    double accuracy;
    std::int32_t score;
};

class FinishLevelTest : public ReactionsTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishLevelTest, MarksAndScore) {
    const FinishCase c = GetParam();
    if (c.errors < 0) {
        // InkEveryMark needs marks to ink, so the 1500 are laid first.
        SetErrors(3000);
        InkEveryMark();
    } else {
        SetErrors(c.errors);
    }
    game->levelTime = c.levelTime;
    // A total other than 0 shows that the level's score is added to it and does not replace it.
    game->totalScore = 1234;
    game->level = 5;
    game->FinishLevel();
    EXPECT_EQ(game->speedPercent, c.speed);
    EXPECT_EQ(game->accuracyPercent, c.accuracy);
    EXPECT_EQ(game->levelScore, c.score);
    EXPECT_EQ(game->totalScore, 1234 + c.score);
    EXPECT_EQ(game->level, 6);
}

// 270 errors give accuracy 80, 330 give 70; a perfect tattoo gives 125, held at 100.
INSTANTIATE_TEST_SUITE_P(WorkedValues, FinishLevelTest,
                         ::testing::Values(FinishCase{80.0, 270, 50.0, 80.0, 400},
                                           FinishCase{60.0, 330, 70.0, 70.0, 490},
                                           FinishCase{20.0, -1, 100.0, 100.0, 1000},
                                           FinishCase{20.0, 3000, 100.0, 0.0, 0},
                                           FinishCase{130.0, -1, 0.0, 100.0, 0},
                                           FinishCase{400.0, -1, 0.0, 100.0, 0},
                                           FinishCase{30.0, 150, 100.0, 100.0, 1000}),
                         [](const ::testing::TestParamInfo<FinishCase>& c) {
                             return "time" + CaseNumber(c.param.levelTime) + "_errors" +
                                    CaseNumber(c.param.errors);
                         });

TEST_F(ReactionsTest, FinishLevelMovesToTheResultScreen) {
    // Both fields start with values the result screen must not keep, so the checks below prove
    // that FinishLevel sets them.
    game->resultLeaving = 1;
    game->resultTimer = 0.0;
    game->FinishLevel();
    EXPECT_EQ(game->state, StateLevelResult);
    EXPECT_EQ(game->resultTimer, 5.0);
    EXPECT_EQ(game->resultLeaving, 0);
    EXPECT_TRUE(game->inkButton->hidden);
    EXPECT_TRUE(game->tattooReadyButton->hidden);
    EXPECT_TRUE(game->abortGameButton->hidden);
}

} // namespace

namespace {

// The error table read cell by cell, the window clipped by hand: the plain way to count.
std::int32_t CountByTheTable(const CGame& game) {
    const int w = game.gridWidth;
    const int h = game.gridHeight;
    auto mark = [&](int x, int y) {
        const NativeBitmap* s = game.stencilImage.bitmap;
        // The stencil may differ in size from the grid, so its own width is the row stride and
        // anything beyond it counts as unmarked. Negative coordinates are not caught here; the
        // caller must rule them out first.
        return x < s->width && y < s->height && s->pixels[x + y * s->width] != 0;
    };
    std::int32_t errors = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int cell = game.inkGrid[y * w + x];
            const bool m = mark(x, y);
            if (cell == 0 && m) {
                errors += 2;
            } else if (cell == 1) {
                errors += m ? 3 : 1;
            } else if (cell == 2 && !m) {
                bool nearby = false;
                for (int wx = x - 3; wx <= x + 3; ++wx) {
                    for (int wy = y - 3; wy <= y + 3; ++wy) {
                        // The bounds come before mark() so that it never sees a negative index.
                        // Marks of a larger stencil that lie outside the grid do not count as
                        // near.
                        if (wx >= 0 && wy >= 0 && wx < w && wy < h && mark(wx, wy)) {
                            nearby = true;
                        }
                    }
                }
                errors += nearby ? 0 : 1;
            }
        }
    }
    return errors;
}

class CountErrorsAgreementTest : public GameFixture {};

TEST_F(CountErrorsAgreementTest, RandomGridsOfEverySizeAgreeWithTheTable) {
    // A fixed seed makes each run build the same grids, so a failing round can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after very few steps, so eight are dropped
        // before the remainder is taken.
        return (seed >> 8) % range;
    };
    struct Size {
        int w, h;
    };
    // In grids less than 7 cells wide or high, the window can be clipped on both sides at once.
    for (const Size size : {Size{95, 165}, Size{1, 1}, Size{2, 9}, Size{7, 7}, Size{13, 4}}) {
        for (int round = 0; round < 20; ++round) {
            game->gridWidth = size.w;
            game->gridHeight = size.h;
            // The game holds this array through a plain pointer, so the old one is freed before a
            // grid of the new size takes its place.
            delete[] game->inkGrid;
            game->inkGrid = new std::uint8_t[static_cast<std::size_t>(size.w * size.h)];
            // Sometimes a stencil larger or smaller than the grid, as another picture would be.
            int extra = static_cast<int>(next(3)) - 1;
            // A 1 by 1 grid cannot have a smaller stencil, so it gets one of its own size.
            if (size.w + extra < 1 || size.h + extra < 1) {
                extra = 0;
            }
            game->stencilImage.Create(size.w + extra, size.h + extra);
            // Between one pixel in 2 and one in 61 is marked. Sparse stencils are needed for dark
            // cells with no mark nearby, which dense ones hardly ever leave.
            const std::uint32_t density = 2 + next(60);
            NativeBitmap* s = game->stencilImage.bitmap;
            for (int i = 0; i < s->width * s->height; ++i) {
                // A marked pixel gets a value from 1 to 0xFFFF, never 0, because any colour other
                // than 0 counts as a mark.
                s->pixels[i] =
                    next(density) == 0 ? static_cast<std::uint16_t>(1 + next(0xFFFF)) : 0;
            }
            for (int i = 0; i < size.w * size.h; ++i) {
                game->inkGrid[i] = static_cast<std::uint8_t>(next(3));
            }
            EXPECT_EQ(game->CountErrors(), CountByTheTable(*game))
                << size.w << "x" << size.h << " round " << round;
        }
    }
}

} // namespace
