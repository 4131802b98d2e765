/*
 * Runs the level logic and checks the sounds it causes through the recorded stream of sound
 * events, which the fixture also groups into playbacks and spoken lines. Two things decide what is
 * heard: the game's random generator, whose draws are known from a fresh start, and voiceCooldown,
 * which mutes voice lines while it is above zero. StartLevel itself speaks a greeting, takes a
 * draw and starts the cool-down, so tests usually clear the events and reset the cool-down after
 * calling it.
 */
#include "support/CaseName.h"
#include "tests/tattoo/SoundLevelFixture.h"

#include <string>
#include <vector>

namespace {

using Kind = port::SoundEvent::Kind;

class LevelSoundTest : public SoundLevelFixture {};

struct GreetingCase {
    int level;
    // Single precision matters here: 44100 x 0.9f is about 39689.999, which rounds to 39690 as a
    // float before it is truncated. In double precision the result would be 39689.
    int frequency; // 44100 x the customer's pitch, in single precision, truncated
    int volume;    // 255 x the pitch, likewise
};

class GreetingTest : public LevelSoundTest, public ::testing::WithParamInterface<GreetingCase> {};

// The first draw of a fresh generator is 41: 41 mod 3 = 2, the third greeting.
TEST_P(GreetingTest, GreetsAtTheCustomersPitchAndVolume) {
    // The level has to be set first, because StartLevel picks the customer's pitch from it.
    game->level = GetParam().level;
    game->StartLevel();
    const std::vector<Line> spoken = Spoken();
    // Stops the test here if nothing was spoken, since the lines below index the first element.
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].sound, "thisKindSound3");
    EXPECT_EQ(spoken[0].frequency, GetParam().frequency);
    EXPECT_EQ(spoken[0].volume, GetParam().volume);
    EXPECT_FALSE(spoken[0].looping);
}

// 0.9f lies just below 0.9, so 255 x 0.9f is 229.49999 and truncates to 229.
INSTANTIATE_TEST_SUITE_P(Customers, GreetingTest,
                         ::testing::Values(GreetingCase{0, 44100, 255}, GreetingCase{1, 35280, 204},
                                           GreetingCase{2, 39690, 229},
                                           GreetingCase{4, 35280, 204}),
                         [](const ::testing::TestParamInfo<GreetingCase>& c) {
                             return "level" + CaseNumber(c.param.level);
                         });

TEST_F(LevelSoundTest, VoiceLinePlaysAtFullVolumeThenTakesThePitchAsVolume) {
    game->level = 1;
    game->StartLevel();
    // On the greeting's playback: volume 255 and the pitch before it is unpaused, then 204.
    std::vector<int> volumes = VolumesOf(game->thisKindSound3);
    EXPECT_EQ(volumes, (std::vector<int>{255, 204}));
    int handle = -1;
    std::vector<Kind> order;
    // Follows one playback through the mixed stream. The handle is taken before the comparison, so
    // the PlaySound event itself is collected, and events of the needle's playback are left out.
    for (const port::SoundEvent& event : events) {
        if (event.kind == Kind::PlaySound && event.sample == game->thisKindSound3.sample) {
            handle = event.handle;
        }
        if (event.handle == handle) {
            order.push_back(event.kind);
        }
    }
    EXPECT_EQ(order, (std::vector<Kind>{Kind::PlaySound, Kind::SetLoopMode, Kind::SetVolume,
                                        Kind::SetFrequency, Kind::SetPaused, Kind::SetVolume}));
}

TEST_F(LevelSoundTest, StartLevelStopsTheMusicAndStartsTheNeedleSilentAndLooping) {
    game->musicSound.Play(1.0f, true, 1.0f);
    // Drops the events of starting the music, so that the first event left is the first thing
    // StartLevel does.
    events.clear();
    game->StartLevel();
    EXPECT_EQ(CountOf(Kind::StopSound, game->musicSound), 1);
    std::vector<Line> needle;
    for (const Line& line : Playbacks()) {
        if (line.sound == "needleSound") {
            needle.push_back(line);
        }
    }
    ASSERT_EQ(needle.size(), 1u);
    EXPECT_TRUE(needle[0].looping);
    // The needle starts at volume 0 and the level's ticks raise it later, as NeedleVolumeTest
    // checks.
    EXPECT_EQ(needle[0].volume, 0);
    EXPECT_EQ(needle[0].frequency, 44100);
    // The music is stopped before the needle starts.
    EXPECT_EQ(events.front().kind, Kind::StopSound);
}

// Level 12 has no customer: StartLevel goes to the victory state instead, so neither the needle
// nor a greeting may start.
TEST_F(LevelSoundTest, LevelTwelveStartsNoNeedleAndSaysNothing) {
    game->level = 12;
    game->musicSound.Play(1.0f, true, 1.0f);
    events.clear();
    game->StartLevel();
    EXPECT_EQ(CountOf(Kind::PlaySound, game->needleSound), 0);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(game->state, StateVictory);
}

TEST_F(LevelSoundTest, ChoicesFollowTheGeneratorOneDrawPerSpokenChoice) {
    game->StartLevel(); // the greeting takes 41
    events.clear();
    struct Said {
        const char* event;
        const char* sound;
    };
    // Draws 18467, 6334, 26500, 19169, 15724: mod 2 for "miss" (0 is missSound2), mod 3 for
    // "thiskind"; the others draw nothing.
    const Said said[] = {{"miss", "missSound1"},         {"miss", "missSound2"},
                         {"thiskind", "thisKindSound2"}, {"sattuu", "painSound"},
                         {"miss", "missSound1"},         {"thiskind", "thisKindSound2"}};
    // Traced: 18467 is odd, giving missSound1; 6334 is even, giving missSound2; 26500 mod 3 is 1,
    // giving thisKindSound2. "sattuu" takes no draw, so the next "miss" gets 19169 and the last
    // "thiskind" gets 15724, again 1 mod 3.
    for (const Said& s : said) {
        // Each spoken line restarts the cool-down, which would otherwise mute the next one and
        // leave fewer lines than expected.
        game->voiceCooldown = 0.0;
        game->React(s.event);
    }
    const std::vector<Line> spoken = Spoken();
    ASSERT_EQ(spoken.size(), std::size(said));
    for (std::size_t i = 0; i < spoken.size(); ++i) {
        EXPECT_EQ(spoken[i].sound, said[i].sound) << i;
        EXPECT_EQ(spoken[i].frequency, 44100) << i;
    }
}

TEST_F(LevelSoundTest, RatingsSpeakTheirClassOnlyWhenItChanges) {
    game->StartLevel();
    // Must follow StartLevel, which loads its own skin and design. The empty stencil makes the
    // marks placed below the only ones counted.
    FillImages(0x07C0, 0);
    for (int i = 0; i < 150; ++i) {
        Mark(i % 95, i / 95); // 150 untouched marks: 300 errors, accuracy 75, rating 2
    }
    events.clear();
    const int ratings[] = {2, 2, 1, 0, 0, 2};
    for (const int wanted : ratings) {
        // An untouched mark counts as two errors, so 345 and 346 marks sit on either side of the
        // border between ratings 1 and 0.
        const int marks = wanted == 2 ? 150 : (wanted == 1 ? 345 : 346); // 690 and 692 errors
        // The last round goes from 346 marks back to 150, so the old ones have to be wiped first.
        ClearStencil();
        for (int i = 0; i < marks; ++i) {
            Mark(i % 95, i / 95);
        }
        // With the cool-down out of the way, a silent round can only come from an unchanged
        // rating.
        game->voiceCooldown = 0.0;
        game->React("arvio");
    }
    std::vector<std::string> names;
    for (const Line& line : Spoken()) {
        names.push_back(line.sound);
    }
    // Six ratings give four lines: the second 2 and the second 0 repeat the class before them and
    // stay silent.
    EXPECT_EQ(names, (std::vector<std::string>{"ratingGoodSound", "ratingMidSound",
                                               "ratingBadSound", "ratingGoodSound"}));
}

TEST_F(LevelSoundTest, CooldownLetsOnlyTheFirstOfTwoMissesThrough) {
    game->StartLevel();
    FillImages(0x07C0, 0);
    game->voiceCooldown = 0.0;
    Press(40, 80); // no design anywhere: every inking tick complains
    // Step lowers the cool-down before the level logic runs, so it is at -0.1 here and the
    // complaint is spoken, which sets it to 3.5.
    Step(0.1);
    Step(1.0);
    EXPECT_EQ(Spoken().size(), 2u); // the greeting and one complaint
    // The pen is still down. 3.5 - 1.0 - 2.5 leaves exactly 0, and zero is already low enough to
    // speak.
    Step(2.5);
    EXPECT_EQ(Spoken().size(), 3u); // 3.5 s later, the next
}

struct VolumeCase {
    double levelTime; // before the tick
    int volume;       // 255 x the float volume, truncated
};

class NeedleVolumeTest : public LevelSoundTest, public ::testing::WithParamInterface<VolumeCase> {};

// Silent for 2 s, then (t - 2) x 0.5 up to 0.1: 0.05 gives 12, 0.1 gives 25. The level time is
// taken before the tick adds to it (1.95 + 0.2 would already be 0.075).
TEST_P(NeedleVolumeTest, SwellsFromTheLevelTimeBeforeTheTick) {
    game->StartLevel();
    events.clear();
    // Set after StartLevel, which resets the level time to zero.
    game->levelTime = GetParam().levelTime;
    Step(0.2);
    // Compares the whole list, so a tick must set the needle's volume exactly once.
    EXPECT_EQ(VolumesOf(game->needleSound), std::vector<int>{GetParam().volume});
}

// At 2.1 the volume is 0.05, and 255 x 0.05 = 12.75 truncates to 12. At 1.95 the formula goes
// negative and is held at 0; at 60 it would give 29 and is held at 0.1, which is 25.5, so 25.
INSTANTIATE_TEST_SUITE_P(LevelTimes, NeedleVolumeTest,
                         ::testing::Values(VolumeCase{0.0, 0}, VolumeCase{1.95, 0},
                                           VolumeCase{2.0, 0}, VolumeCase{2.1, 12},
                                           VolumeCase{2.2, 25}, VolumeCase{60.0, 25}),
                         [](const ::testing::TestParamInfo<VolumeCase>& c) {
                             return "at" + CaseNumber(c.param.levelTime) + "s";
                         });

TEST_F(LevelSoundTest, FinishLevelStartsTheMusicSilentAndStopsTheNeedle) {
    game->StartLevel();
    events.clear();
    game->FinishLevel();
    std::vector<Line> music;
    for (const Line& line : Playbacks()) {
        if (line.sound == "musicSound") {
            music.push_back(line);
        }
    }
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].looping);
    EXPECT_EQ(music[0].volume, 0);
    EXPECT_EQ(CountOf(Kind::StopSound, game->needleSound), 1);
    // A negative channel shows that the sound object has let go of the playback it stopped.
    EXPECT_LT(game->needleSound.channel, 0);
}

TEST_F(LevelSoundTest, CryOfPainOnTheFourthTapAtTheCustomersPitch) {
    game->level = 2;
    game->StartLevel();
    // The greeting has just started the cool-down, and four half-second steps would not use up its
    // 3.5 seconds, so the cry would be muted.
    game->voiceCooldown = -1.0;
    events.clear();
    for (int tap = 0; tap < 4; ++tap) {
        game->RegisterPainTap();
        Step(0.5);
    }
    const std::vector<Line> spoken = Spoken();
    // One line for four taps: the first three pass in silence, and so do the ticks between them.
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].sound, "painSound");
    EXPECT_EQ(spoken[0].frequency, 39690);
}

} // namespace
