/*
 * Drives CSound over the headless audio back end and checks what it reports, stores and asks of
 * the sound system. A test loads a CSound from the synthetic resources registered in SetUp, plays
 * or adjusts it, then reads the outcome from the recorded events, the channel state behind its
 * handle, or the log. Playback advances by mixing, so a test that needs a position or an ended
 * sound has to mix those frames itself. Where earlier calls would blur the count, events is
 * cleared just before the step under test.
 */
#include "audio/Sound.h"

#include "audio/FSound.h"
#include "platform/LogMessage.h"
#include "tests/audio/OggTestData.h"
#include "tests/audio/SoundFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace port;
using Kind = SoundEvent::Kind;

constexpr int kId = 9100;      // a test sound at 44,100 Hz, a second long
constexpr int kShortId = 9101; // a tenth of a second
constexpr int kBrokenId = 9102;

// The log observer is a plain function and cannot capture the fixture, so it finds the running
// test's log through this pointer. While it is null, messages are dropped.
std::vector<std::string>* gLog = nullptr;
void RecordLog(const std::string& message) {
    if (gLog != nullptr) {
        gLog->push_back(message);
    }
}

class Sound : public SoundFixture {
  protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // Static, so the encoding is done once and the bytes outlive the overrides that TearDown
        // clears.
        static const std::vector<unsigned char> second = testaudio::MonoSineOgg(44100, 44100);
        static const std::vector<unsigned char> tenth = testaudio::MonoSineOgg(44100, 4410);
        // Without its first 200 bytes the stream has lost its opening header, so the resource is
        // found but does not decode.
        static const std::vector<unsigned char> broken(second.begin() + 200, second.end());
        OverrideResource("AUDIO", kId, second.data(), second.size());
        OverrideResource("AUDIO", kShortId, tenth.data(), tenth.size());
        OverrideResource("AUDIO", kBrokenId, broken.data(), broken.size());
        secondSize = second.size();
        brokenSize = broken.size();
        gLog = &log;
        SetLogObserver(&RecordLog);
    }

    void TearDown() override {
        SetLogObserver(nullptr);
        gLog = nullptr;
        SoundFixture::TearDown();
    }

    std::optional<ChannelState> StateOf(const CSound& sound) {
        return SoundChannelState(sound.channel);
    }

    std::vector<std::string> log;
    std::size_t secondSize = 0;
    std::size_t brokenSize = 0;
};

// Load can fail at finding the resource, at obtaining its data, or at decoding. The log does not
// show the last one: a broken stream writes the same "ok" line as a good one, so only the result
// and the sample tell them apart.
TEST_F(Sound, LoadReportsEachOutcome) {
    struct Case {
        int id;
        int result;
        bool hasSample;
        std::string message;
    };
    RemoveResource("AUDIO", 9103);
    OverrideResource("AUDIO", 9104, nullptr, 10);
    const std::vector<Case> cases = {
        {kId, 1, true, "Obtainen handle ok, with Resource size: " + std::to_string(secondSize)},
        {kBrokenId, 0, false,
         "Obtainen handle ok, with Resource size: " + std::to_string(brokenSize)},
        {9103, 0, false, "Unable to find resource"},
        {9104, 0, false, "Unable to obtain handle to resource"},
    };
    for (const Case& c : cases) {
        log.clear();
        CSound sound;
        EXPECT_EQ(sound.Load(static_cast<std::uint16_t>(c.id)), c.result) << c.id;
        EXPECT_EQ(sound.sample != nullptr, c.hasSample) << c.id;
        EXPECT_EQ(log, std::vector<std::string>{c.message}) << c.id;
        // Even a successful Load leaves the playback fields at rest; baseFrequency is not filled
        // in until Play.
        EXPECT_EQ(sound.channel, -1);
        EXPECT_FALSE(sound.looping);
        EXPECT_EQ(sound.baseFrequency, 0);
    }
}

TEST_F(Sound, LoadedSampleLoopsUntilPlayDecides) {
    CSound sound;
    ASSERT_EQ(sound.Load(kId), 1);
    // The sample itself is marked as looping, so a one-shot depends on Play switching the loop
    // mode off on its channel.
    EXPECT_EQ(sound.sample->loopMode, FSOUND_LOOP_NORMAL);
    EXPECT_EQ(sound.sample->frequency, 44100);
}

TEST_F(Sound, PlaySetsEverythingBeforeTheFirstFrameIsHeard) {
    CSound sound;
    sound.Load(kId);
    // Mixing at every call of the sequence: nothing may sound before the channel is unpaused.
    bool unpaused = false;
    // This replaces the fixture's observer, so it must record the events itself. The unpausing
    // call sets the flag first and is not mixed, which leaves the position at 0 for the check
    // below.
    SetSoundObserver([&](const SoundEvent& event) {
        events.push_back(event);
        unpaused = unpaused || (event.kind == Kind::SetPaused && event.value == 0);
        if (!unpaused) {
            std::int16_t out[256];
            ASSERT_TRUE(MixHeadlessAudio(out, 256));
            for (std::int16_t v : out) {
                ASSERT_EQ(v, 0) << "heard during the start sequence";
            }
        }
    });
    // The arguments are pitch factor, loop flag and level: 44100 * 0.8 = 35280, and 0.5 * 255 =
    // 127.5 truncates to 127.
    sound.Play(0.8f, false, 0.5f);

    std::vector<Kind> kinds;
    for (const SoundEvent& event : events) {
        kinds.push_back(event.kind);
        EXPECT_EQ(event.sample, sound.sample);
        EXPECT_EQ(event.handle, sound.channel);
    }
    // Unpausing has to come last, or frames could be heard with the wrong loop mode, volume or
    // pitch. As events was not cleared, the exact list also shows that Load records nothing.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PlaySound, Kind::SetLoopMode, Kind::SetVolume,
                                        Kind::SetFrequency, Kind::SetPaused}));
    const auto state = StateOf(sound);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->position, 0.0);
    EXPECT_EQ(state->loopMode, FSOUND_LOOP_OFF);
    EXPECT_EQ(state->volume, 127);
    EXPECT_EQ(state->frequency, 35280);
    EXPECT_FALSE(state->paused);
    EXPECT_EQ(sound.baseFrequency, 44100);
    EXPECT_FALSE(sound.looping);

    std::int16_t out[64];
    MixHeadlessAudio(out, 64);
    EXPECT_GT(testaudio::Rms(out, 0, 64), 100.0);
}

class SoundReplay : public Sound, public ::testing::WithParamInterface<bool> {};

TEST_P(SoundReplay, PlayOnALoopingSoundOnlyAdjustsIt) {
    CSound sound;
    sound.Load(kId);
    sound.Play(1.0f, true, 1.0f);
    const int channel = sound.channel;
    Mix(1000);
    events.clear();

    // While a loop holds its channel, Play passes on only pitch and level: 0.2 * 255 = 51 and
    // 44100 * 0.5 = 22050. The loop argument is ignored, so passing false does not turn the loop
    // into a one-shot.
    sound.Play(0.5f, GetParam(), 0.2f);

    EXPECT_EQ(sound.channel, channel);
    EXPECT_TRUE(sound.looping);
    EXPECT_TRUE(EventsOf(Kind::PlaySound).empty()) << "not restarted";
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::SetVolume);
    EXPECT_EQ(events[0].value, 51);
    EXPECT_EQ(events[1].kind, Kind::SetFrequency);
    EXPECT_EQ(events[1].value, 22050);
    const auto state = StateOf(sound);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->position, 1000.0) << "the playback goes on where it was";
    EXPECT_EQ(state->loopMode, FSOUND_LOOP_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(LoopArgument, SoundReplay, ::testing::Bool(),
                         ::testing::PrintToStringParamName());

TEST_F(Sound, PlayAfterStopStartsANewLoop) {
    CSound sound;
    sound.Load(kId);
    sound.Play(1.0f, true, 1.0f);
    const int first = sound.channel;
    Mix(1000);
    sound.Stop();
    EXPECT_EQ(sound.channel, -1);
    // The flag alone therefore does not mean that a loop is running; with channel at -1 the next
    // Play must start afresh instead of adjusting.
    EXPECT_TRUE(sound.looping) << "Stop keeps the flag";
    EXPECT_FALSE(SoundChannelState(first).has_value());

    events.clear();
    sound.Play(1.0f, true, 1.0f);
    ASSERT_GE(sound.channel, 0);
    EXPECT_NE(sound.channel, first);
    ASSERT_EQ(EventsOf(Kind::PlaySound).size(), 1u);
    EXPECT_EQ(StateOf(sound)->position, 0.0);
    EXPECT_EQ(StateOf(sound)->loopMode, FSOUND_LOOP_NORMAL);
}

TEST_F(Sound, PitchIsTheBaseFrequencyTimesTheFactorTruncated) {
    struct Case {
        float factor;
        int frequency;
    };
    CSound sound;
    sound.Load(kId);
    sound.Play(1.0f, true, 1.0f);
    // 0.7: the product rounds to 30870.0 in single precision (in double it would be 30869.9995
    // and truncate to 30869); 0.123: 5424.3 truncates.
    for (const Case& c :
         {Case{0.8f, 35280}, Case{1.0f, 44100}, Case{0.5f, 22050}, Case{1.1f, 48510},
          Case{0.7f, 30870}, Case{0.123f, 5424}, Case{0.0f, 0}}) {
        // Each factor applies to baseFrequency, not to the current frequency, so steps do not
        // compound: 1.1 after 0.5 gives 48510, not 24255.
        sound.SetPitch(c.factor);
        EXPECT_EQ(FSOUND_GetFrequency(sound.channel), c.frequency) << c.factor;
    }
    EXPECT_EQ(sound.baseFrequency, 44100) << "the base stays";
}

TEST_F(Sound, VolumeIsTheLevelTimes255Truncated) {
    struct Case {
        float level;
        int volume;
    };
    CSound sound;
    sound.Load(kId);
    sound.Play(1.0f, true, 1.0f);
    for (const Case& c :
         {Case{0.999f, 254}, Case{1.0f, 255}, Case{0.0f, 0}, Case{0.5f, 127}, Case{0.1f, 25}}) {
        // Truncated, not rounded: 0.999 * 255 = 254.745 gives 254.
        sound.SetVolume(c.level);
        EXPECT_EQ(StateOf(sound)->volume, c.volume) << c.level;
    }
}

TEST_F(Sound, StopOnSilentAndFreeOnUnloadedDoNothing) {
    CSound unloaded;
    unloaded.Stop();
    unloaded.Free();
    unloaded.SetPitch(0.8f);
    unloaded.SetVolume(1.0f);
    CSound silent;
    silent.Load(kId);
    silent.Stop();
    // With no channel to address, these calls stop inside CSound; not even a failed call reaches
    // the record.
    EXPECT_TRUE(events.empty());
    EXPECT_NE(silent.sample, nullptr);
    EXPECT_EQ(silent.channel, -1);
}

TEST_F(Sound, StaleChannelAfterReuseReachesNothing) {
    CSound voice;
    voice.Load(kShortId);
    CSound other;
    other.Load(kId);
    voice.Play(1.0f, false, 1.0f);
    const int stale = voice.channel;
    Mix(5000); // the tenth of a second is over
    EXPECT_FALSE(SoundChannelState(stale).has_value());
    EXPECT_EQ(voice.channel, stale) << "an ended one-shot still counts as playing";

    other.Play(1.0f, true, 0.5f);
    // The low byte of a handle is the channel number. Without this reuse the calls below would
    // miss the other sound anyway and the test would prove nothing.
    ASSERT_EQ(other.channel & 0xFF, stale & 0xFF) << "the same channel, reused";
    // The old handle no longer matches the reused channel, so the other sound keeps volume 127 and
    // 44,100 Hz instead of dropping to 0 and jumping to 88,200.
    voice.SetVolume(0.0f);
    voice.SetPitch(2.0f);
    voice.Stop();
    EXPECT_EQ(voice.channel, -1);

    const auto state = StateOf(other);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->volume, 127);
    EXPECT_EQ(state->frequency, 44100);
    EXPECT_FALSE(state->paused);
}

TEST_F(Sound, OneShotStartedAgainGetsASecondChannel) {
    CSound click;
    click.Load(kShortId);
    click.Play(1.0f, false, 1.0f);
    const int first = click.channel;
    // Only a running loop is adjusted in place. The CSound keeps just the newest handle, so the
    // first click can no longer be stopped through it.
    click.Play(1.0f, false, 1.0f);
    EXPECT_NE(click.channel, first);
    EXPECT_TRUE(SoundChannelState(first).has_value()) << "the first plays on to its end";
    EXPECT_EQ(ActiveSoundChannels(), 2);
}

TEST_F(Sound, MissingResourceLeavesTheSoundInert) {
    RemoveResource("AUDIO", 9103);
    CSound sound;
    EXPECT_EQ(sound.Load(9103), 0);
    sound.Play(1.0f, true, 1.0f);
    EXPECT_LT(sound.channel, 0);
    EXPECT_EQ(sound.baseFrequency, 0);
    EXPECT_EQ(ActiveSoundChannels(), 0);
    std::vector<Kind> kinds;
    for (const SoundEvent& event : events) {
        kinds.push_back(event.kind);
        EXPECT_FALSE(event.ok);
        EXPECT_EQ(event.sample, nullptr);
    }
    // Play still makes its start calls with a null sample, and each one fails. Volume and
    // frequency are absent because CSound skips them on a negative channel.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PlaySound, Kind::SetLoopMode, Kind::SetPaused}));

    events.clear();
    sound.SetVolume(1.0f);
    sound.SetPitch(1.0f);
    sound.Stop();
    sound.Free();
    sound.Play(1.0f, true, 1.0f); // a failed loop is not "on": it is tried again
    EXPECT_EQ(EventsOf(Kind::PlaySound).size(), 1u);
    EXPECT_TRUE(EventsOf(Kind::SetVolume).empty());
    EXPECT_TRUE(EventsOf(Kind::StopSound).empty());
}

TEST_F(Sound, ClosingBeforeFreeingIsHarmless) {
    CSound music;
    music.Load(kId);
    CSound voice;
    voice.Load(kShortId);
    music.Play(1.0f, true, 1.0f);
    voice.Play(1.0f, false, 1.0f);
    // Both sounds still hold a sample and a handle here. Free must clear its fields all the same,
    // and TearDown then closes the system a second time.
    FSOUND_Close();
    music.Free();
    voice.Free();
    EXPECT_EQ(music.sample, nullptr);
    EXPECT_EQ(music.channel, -1);
    EXPECT_EQ(voice.sample, nullptr);
}

TEST_F(Sound, WithoutAnAudioDeviceTheGameGoesOnSilent) {
    // SetUp has already opened the system; after this second, failing FSOUND_Init, Load returns 0
    // although the resource exists.
    system->SetAudioOutput(&MakeMissingAudioOutput);
    EXPECT_FALSE(FSOUND_Init(44100, 16, 0));
    CSound sound;
    EXPECT_EQ(sound.Load(kId), 0);
    EXPECT_EQ(sound.sample, nullptr);
    sound.Play(1.0f, true, 1.0f);
    sound.SetVolume(0.5f);
    sound.SetPitch(0.8f);
    sound.Stop();
    sound.Free();
    EXPECT_EQ(sound.channel, -1);
}

TEST_F(Sound, LoadingAgainReplacesTheSample) {
    CSound sound;
    sound.Load(kShortId);
    sound.Play(1.0f, true, 1.0f);
    const int channel = sound.channel;
    // Loading over a playing sound also ends it, so the caller has to call Play again to hear the
    // new sample.
    ASSERT_EQ(sound.Load(kId), 1);
    EXPECT_EQ(sound.sample->frames.size(), 44100u);
    EXPECT_EQ(sound.channel, -1);
    EXPECT_FALSE(SoundChannelState(channel).has_value());
}

} // namespace
