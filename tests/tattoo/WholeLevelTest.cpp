// One level played through the logic tick on the headless back end: a scripted stroke along the
// design's lines, a stab beside it, a wait for the spoken rating, and "tattooReady" confirmed.
// Every expected value below is worked out by hand from the design and the script.
#include "tests/tattoo/SoundLevelFixture.h"

#include <string>
#include <vector>

namespace {

class WholeLevelTest : public SoundLevelFixture {
  protected:
    void SetUp() override {
        SoundLevelFixture::SetUp();
        // The second customer (level 1): photograph 151, pitch 0.8; design 171.
        RegisterPicture(151, 240, 320, [](int, int) { return 0xC8A078u; }); // 200, 160, 120
        RegisterPicture(171, 95, 165, [](int x, int y) {
            const bool lineA = y == 80 && x >= 20 && x <= 70;  // 51 marks
            const bool lineB = x == 47 && y >= 40 && y <= 120; // 81, one shared with A
            const bool lineC = y == 140 && x >= 10 && x <= 84; // 75, never inked
            return lineA || lineB || lineC ? 0x000000u : 0xFFFFFFu;
        });
    }

    void Hold(int cellX, int cellY) {
        game->penDown = true;
        game->penX = game->gridX + cellX;
        game->penY = game->gridY + cellY;
        TickBy(0.1);
    }

    void Lift() {
        game->penDown = false;
        TickBy(0.1);
    }

    std::vector<std::string> SpokenNames() const {
        std::vector<std::string> names;
        for (const Line& line : Spoken()) {
            names.push_back(line.sound);
        }
        return names;
    }
};

TEST_F(WholeLevelTest, StrokeAlongTheLinesIsGradedAsWorkedOutByHand) {
    game->level = 1;
    game->totalScore = 700;
    game->StartLevel();
    ASSERT_EQ(game->state, StateTattooing);
    EXPECT_EQ(game->gridY, 139);

    int ticks = 0;
    // Line A, two cells a tick: patches cover columns 19..71, rows 79..81.
    for (int x = 20; x <= 70; x += 2, ++ticks) {
        Hold(x, 80);
    }
    Lift();
    ++ticks;
    // Line B: columns 46..48, rows 39..121.
    for (int y = 40; y <= 120; y += 2, ++ticks) {
        Hold(47, y);
    }
    Lift();
    ++ticks;
    // 67 ticks of inking so far (6.7 s: still full strength). A stab far from every line, at
    // 7.0 s: the greeting's cool-down is long over, so the customer complains.
    Hold(10, 150);
    Lift();
    ticks += 2;
    EXPECT_EQ(ticks, 71);
    EXPECT_EQ(SpokenNames(), (std::vector<std::string>{"thisKindSound3", "missSound1"}));

    // Wait to 34.9 s: no rating yet; by 35.2 s the first one has come.
    for (; ticks < 349; ++ticks) {
        TickBy(0.1);
    }
    EXPECT_EQ(Spoken().size(), 2u);
    for (; ticks < 352; ++ticks) {
        TickBy(0.1);
    }
    EXPECT_EQ(Spoken().size(), 3u);
    for (; ticks < 400; ++ticks) {
        TickBy(0.1);
    }

    // At 40.0 s: "tattooReady", the dialog opens over 0.5 s, "ok".
    game->OnButtonClicked("tattooReady");
    for (int i = 0; i < 6; ++i, ++ticks) {
        TickBy(0.1);
    }
    game->OnButtonClicked("ok");
    ASSERT_EQ(game->state, StateLevelResult);

    // The grid: dark ink in the three patches' union, nothing else.
    int wrongCells = 0;
    int wrongInk = 0;
    for (int y = 0; y < 165; ++y) {
        for (int x = 0; x < 95; ++x) {
            const bool stroked = (y >= 79 && y <= 81 && x >= 19 && x <= 71) ||
                                 (x >= 46 && x <= 48 && y >= 39 && y <= 121) ||
                                 (x >= 9 && x <= 11 && y >= 149 && y <= 151);
            wrongCells += Cell(x, y) != (stroked ? 2 : 0);
            // Skin 200, 160, 120 at f 0.4: 80, 64, 48.
            wrongInk += Ink(x, y) != (stroked ? 0x5206 : 0);
        }
    }
    EXPECT_EQ(wrongCells, 0);
    EXPECT_EQ(wrongInk, 0);

    // Errors: line C untouched (75 x 2) and the stab (9 dark cells more than 3 from any line):
    // 159. Accuracy (750 - 159) / 6 = 98.5, rating 2. Speed 130 - 40.6 = 89.4.
    // Score 0.894 x 0.985 x 1000 = 880.59, so 880.
    EXPECT_EQ(game->CountErrors(), 159);
    EXPECT_EQ(game->accuracyPercent, 98.5);
    EXPECT_NEAR(game->speedPercent, 89.4, 1e-9);
    EXPECT_EQ(game->levelScore, 880);
    EXPECT_EQ(game->totalScore, 1580);
    EXPECT_EQ(game->level, 2);

    // Greeting (first draw 41: the third), complaint (18467: odd, missSound1), good rating;
    // each at 44100 x 0.8 and volume 255 x 0.8.
    const std::vector<Line> spoken = Spoken();
    ASSERT_EQ(spoken.size(), 3u);
    EXPECT_EQ(SpokenNames(),
              (std::vector<std::string>{"thisKindSound3", "missSound1", "ratingGoodSound"}));
    for (const Line& line : spoken) {
        EXPECT_EQ(line.frequency, 35280) << line.sound;
        EXPECT_EQ(line.volume, 204) << line.sound;
    }

    // The buzz: started at 0, silent through 21 ticks (level time up to 2.0 before each),
    // 0.05 at 2.1 (12), 0.1 from 2.2 on (25), to the last tick; then stopped.
    std::vector<int> buzz(22, 0);
    buzz.push_back(12);
    buzz.resize(1 + 406, 25);
    EXPECT_EQ(VolumesOf(game->needleSound), buzz);
    EXPECT_EQ(CountOf(port::SoundEvent::Kind::StopSound, game->needleSound), 1);
}

} // namespace
