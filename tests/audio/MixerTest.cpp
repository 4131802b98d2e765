/*
 * Drives Mixer directly with small hand-made samples, so output can be compared frame by frame
 * without a decoder or an audio device. Play ties a sample to a channel and returns a handle, the
 * setters change that one playback, and Mix adds the channels into 16-bit output while moving
 * their positions on. The mixer refers to the sample by address, so the sample must stay alive
 * while it plays. A one-shot that runs out frees its channel, and its handle then goes stale.
 */
#include "audio/Mixer.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using port::FSOUND_FREE;
using port::FSOUND_LOOP_NORMAL;
using port::FSOUND_LOOP_OFF;
using port::FSOUND_SAMPLE;
using port::Mixer;

// The output rate. A sample with this same frequency moves one frame per output frame, so it comes
// out without interpolation.
constexpr int kRate = 44100;

FSOUND_SAMPLE MakeSample(std::vector<std::int16_t> frames, int frequency = kRate,
                         unsigned int loopMode = FSOUND_LOOP_OFF) {
    FSOUND_SAMPLE sample;
    sample.frames = std::move(frames);
    sample.frequency = frequency;
    sample.loopMode = loopMode;
    return sample;
}

// Gives each frame its own value, so an output value tells which position it was read from. Length
// times stride must stay within 16 bits; the largest value used in these tests is 9000.
std::vector<std::int16_t> Ramp(int length, int stride) {
    std::vector<std::int16_t> frames(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        frames[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * stride);
    }
    return frames;
}

std::vector<std::int16_t> MixFrames(Mixer& mixer, int frames) {
    // Filled with a value that is neither silence nor expected, so frames that Mix failed to write
    // cannot pass as zeros.
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames), 12345);
    mixer.Mix(out.data(), frames);
    return out;
}

// Volume is set while the playback is still paused, so the first mixed frame already has the right
// level. The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
// value.
int Start(Mixer& mixer, const FSOUND_SAMPLE& sample, int volume = 255) {
    const int handle = mixer.Play(FSOUND_FREE, &sample);
    EXPECT_GE(handle, 0);
    mixer.SetVolume(handle, volume);
    mixer.SetPaused(handle, false);
    return handle;
}

struct LevelCase {
    int volume;
    int expected; // 10000 * volume / 255, truncated
};

class MixerLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MixerLevel, OneShotAtMixRateGivesItsLengthAtItsLevelThenFreesTheChannel) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE sample = MakeSample(std::vector<std::int16_t>(300, 10000));
    const int handle = Start(mixer, sample, GetParam().volume);

    // 500 frames from a 300-frame sample: the last 200 must be silent, and the channel must be
    // free when the call returns.
    const std::vector<std::int16_t> out = MixFrames(mixer, 500);
    for (std::size_t i = 0; i < 300; ++i) {
        ASSERT_EQ(out[i], GetParam().expected) << "frame " << i;
    }
    for (std::size_t i = 300; i < 500; ++i) {
        ASSERT_EQ(out[i], 0) << "frame " << i;
    }
    EXPECT_EQ(mixer.ActiveChannels(), 0);
    EXPECT_FALSE(mixer.State(handle).has_value());
}

// The two middle levels show the truncation: 10000 * 127 / 255 = 4980.39 gives 4980, and 10000 *
// 25 / 255 = 980.39 gives 980. The outer ones are full level and silence.
INSTANTIATE_TEST_SUITE_P(Volumes, MixerLevel,
                         ::testing::Values(LevelCase{255, 10000}, LevelCase{127, 4980},
                                           LevelCase{25, 980}, LevelCase{0, 0}),
                         [](const ::testing::TestParamInfo<LevelCase>& c) {
                             return "volume" + CaseNumber(c.param.volume);
                         });

TEST(Mixer, OneShotEndingExactlyAtTheBufferEndFreesItsChannelAtOnce) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE sample = MakeSample(std::vector<std::int16_t>(256, 1000));
    Start(mixer, sample);
    // The buffer takes exactly the last frame. The end has to be noticed in this call; noticing it
    // at the next Mix would leave a finished sound holding its channel.
    MixFrames(mixer, 256);
    EXPECT_EQ(mixer.ActiveChannels(), 0);
}

TEST(Mixer, NewPlaybackIsSilentAndStillUntilUnpaused) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE sample = MakeSample(std::vector<std::int16_t>(100, 20000));
    const int handle = mixer.Play(FSOUND_FREE, &sample);
    ASSERT_GE(handle, 0);

    // The sample is loud from its first frame, so even one frame mixed while paused would show.
    // The position must also stay at 0, or the sound would start late once it is released.
    const std::vector<std::int16_t> silent = MixFrames(mixer, 64);
    for (std::int16_t v : silent) {
        ASSERT_EQ(v, 0);
    }
    ASSERT_TRUE(mixer.State(handle).has_value());
    EXPECT_TRUE(mixer.State(handle)->paused);
    EXPECT_EQ(mixer.State(handle)->position, 0.0);
    EXPECT_EQ(mixer.State(handle)->volume, 255);
    EXPECT_EQ(mixer.Frequency(handle), kRate);

    mixer.SetPaused(handle, false);
    EXPECT_EQ(MixFrames(mixer, 1)[0], 20000);
}

TEST(Mixer, LoopedSampleWrapsWithoutAGap) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE sample = MakeSample(Ramp(50, 100), kRate, FSOUND_LOOP_NORMAL);
    const int handle = Start(mixer, sample);

    // Odd buffer sizes so wraps fall inside buffers and on their edges.
    std::vector<std::int16_t> out;
    // The sizes add up to 200, four rounds of the 50 frames. 37 + 13 ends right on a wrap, 50 is a
    // full round, and the 99 crosses a wrap in the middle and ends on one.
    for (int size : {37, 13, 50, 1, 99}) {
        const std::vector<std::int16_t> part = MixFrames(mixer, size);
        out.insert(out.end(), part.begin(), part.end());
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], static_cast<std::int16_t>((i % 50) * 100)) << "frame " << i;
    }
    ASSERT_TRUE(mixer.State(handle).has_value());
    EXPECT_EQ(mixer.State(handle)->position, static_cast<double>(out.size() % 50));
}

TEST(Mixer, HalfFrequencyInterpolatesLinearlyAndLastsTwiceAsLong) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE sample = MakeSample(Ramp(10, 1000));
    const int handle = Start(mixer, sample);
    // Half the mix rate makes a step of 0.5 frames, so even outputs fall on a frame and odd ones
    // halfway between two: 0, 500, 1000, 1500 and so on.
    ASSERT_TRUE(mixer.SetFrequency(handle, kRate / 2));

    const std::vector<std::int16_t> out = MixFrames(mixer, 24);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(out[static_cast<std::size_t>(2 * k)], k * 1000) << "frame " << 2 * k;
    }
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(out[static_cast<std::size_t>(2 * k + 1)], k * 1000 + 500)
            << "frame " << 2 * k + 1;
    }
    // Position 9.5 has no frame 10 to blend with, so the last value is repeated instead of fading
    // toward zero. The next step reaches 10 and ends the sound.
    EXPECT_EQ(out[19], 9000); // the last frame holds as the one-shot ends
    for (std::size_t i = 20; i < out.size(); ++i) {
        EXPECT_EQ(out[i], 0) << "frame " << i;
    }
}

TEST(Mixer, LoopedSampleInterpolatesIntoItsStart) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE sample = MakeSample({0, 1000, 2000, 3000}, kRate / 2, FSOUND_LOOP_NORMAL);
    Start(mixer, sample);
    const std::vector<std::int16_t> out = MixFrames(mixer, 10);
    // The step is 0.5 again. Position 3.5 lies between the last frame and the first, so it gives
    // (3000 + 0) / 2 = 1500, and the loop then goes on from 0.
    const std::vector<std::int16_t> expected = {0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0, 500};
    EXPECT_EQ(out, expected);
}

TEST(Mixer, DoubleFrequencyTakesEverySecondFrame) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE sample = MakeSample(Ramp(20, 100));
    const int handle = Start(mixer, sample);
    // A step of 2 reads frames 0, 2, 4 up to 18, which are the values 0 to 1800. After ten outputs
    // the position is 20, the length of the sample, so the channel is freed.
    mixer.SetFrequency(handle, kRate * 2);
    const std::vector<std::int16_t> out = MixFrames(mixer, 12);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(out[static_cast<std::size_t>(k)], 200 * k);
    }
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(mixer.ActiveChannels(), 0);
}

TEST(Mixer, ChannelsAddAndSaturate) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE loud = MakeSample(std::vector<std::int16_t>(8, 30000));
    const FSOUND_SAMPLE low = MakeSample(std::vector<std::int16_t>(8, -30000));
    const FSOUND_SAMPLE small = MakeSample(std::vector<std::int16_t>(8, 1000));

    Start(mixer, loud);
    Start(mixer, loud);
    // 30000 + 30000 = 60000 does not fit in 16 bits. The sum is held at the limit; wrapping around
    // would turn it into -5536, a loud click.
    EXPECT_EQ(MixFrames(mixer, 1)[0], 32767);
    // Frees both channels, so the next pair is not mixed with what is left of this one.
    mixer.StopAll();
    Start(mixer, low);
    Start(mixer, low);
    EXPECT_EQ(MixFrames(mixer, 1)[0], -32768);
    mixer.StopAll();
    Start(mixer, small);
    Start(mixer, small, 127);
    // Both products are divided by 255 after adding: 382000 / 255 gives 1498.
    EXPECT_EQ(MixFrames(mixer, 1)[0], (1000 * 255 + 1000 * 127) / 255);
}

TEST(Mixer, StaleHandleAfterChannelReuseDoesNothing) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE shortOne = MakeSample(std::vector<std::int16_t>(10, 100));
    const FSOUND_SAMPLE other = MakeSample(std::vector<std::int16_t>(1000, 200));
    const int old = Start(mixer, shortOne);
    MixFrames(mixer, 20); // the one-shot ends; its channel is free again
    // A volume other than the default 255, so a stale SetVolume(old, 255) that got through would
    // be seen in the state below.
    const int current = Start(mixer, other, 100);
    ASSERT_NE(current, old);
    // The handles differ only above the low 8 bits, which is what lets the mixer refuse the old
    // one although its channel is in use.
    ASSERT_EQ(current & 0xFF, old & 0xFF) << "the same channel is reused";

    EXPECT_FALSE(mixer.SetVolume(old, 255));
    EXPECT_FALSE(mixer.SetFrequency(old, 1000));
    EXPECT_FALSE(mixer.SetLoopMode(old, FSOUND_LOOP_NORMAL));
    EXPECT_FALSE(mixer.SetPaused(old, true));
    // A stale stop is the costliest one to let through, as it would cut off the sound that now
    // owns the channel.
    EXPECT_FALSE(mixer.Stop(old));
    EXPECT_EQ(mixer.Frequency(old), 0);
    EXPECT_EQ(mixer.SampleOf(old), nullptr);

    const auto state = mixer.State(current);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->sample, &other);
    EXPECT_EQ(state->volume, 100);
    EXPECT_EQ(state->frequency, kRate);
    EXPECT_EQ(state->loopMode, FSOUND_LOOP_OFF);
    EXPECT_FALSE(state->paused);
}

TEST(Mixer, PlayFailsWithoutSampleChannelOrValidIndex) {
    Mixer mixer(kRate, 2);
    const FSOUND_SAMPLE sample = MakeSample(std::vector<std::int16_t>(10, 1));
    const FSOUND_SAMPLE empty = MakeSample({});
    EXPECT_LT(mixer.Play(FSOUND_FREE, nullptr), 0);
    EXPECT_LT(mixer.Play(FSOUND_FREE, &empty), 0);
    // With two channels the valid indexes are 0 and 1, so 2 is one too high, and -2 is neither an
    // index nor FSOUND_FREE.
    EXPECT_LT(mixer.Play(2, &sample), 0);
    EXPECT_LT(mixer.Play(-2, &sample), 0);
    // Both channels must still be free here, so the failed calls above may not have taken one.
    EXPECT_GE(mixer.Play(FSOUND_FREE, &sample), 0);
    EXPECT_GE(mixer.Play(FSOUND_FREE, &sample), 0);
    EXPECT_LT(mixer.Play(FSOUND_FREE, &sample), 0) << "both channels are taken";
    EXPECT_EQ(mixer.ActiveChannels(), 2);
}

TEST(Mixer, PlayOnAGivenChannelReplacesItsPlayback) {
    Mixer mixer(kRate, 4);
    const FSOUND_SAMPLE first = MakeSample(std::vector<std::int16_t>(10, 1));
    const FSOUND_SAMPLE second = MakeSample(std::vector<std::int16_t>(10, 2));
    const int old = mixer.Play(3, &first);
    // Naming a channel takes it over even while it is in use, unlike FSOUND_FREE, which fails when
    // none is left. The old handle goes stale at that moment.
    const int replaced = mixer.Play(3, &second);
    ASSERT_GE(replaced, 0);
    EXPECT_EQ(replaced & 0xFF, 3);
    EXPECT_FALSE(mixer.State(old).has_value());
    EXPECT_EQ(mixer.SampleOf(replaced), &second);
    EXPECT_EQ(mixer.ActiveChannels(), 1);
}

TEST(Mixer, LoopModeSetBeforeTheFirstWrapEndsALoadedLoop) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE sample =
        MakeSample(std::vector<std::int16_t>(10, 500), kRate, FSOUND_LOOP_NORMAL);
    const int handle = mixer.Play(FSOUND_FREE, &sample);
    // The playback starts with the loop mode of its sample. The setter then overrides it for this
    // playback, and the sample, which is const here, keeps its own.
    EXPECT_EQ(mixer.State(handle)->loopMode, FSOUND_LOOP_NORMAL);
    ASSERT_TRUE(mixer.SetLoopMode(handle, FSOUND_LOOP_OFF));
    // The refused mode must leave the earlier one in force: the sound still ends after ten frames,
    // as the zero in out[10] shows.
    EXPECT_FALSE(mixer.SetLoopMode(handle, 4)) << "only off and normal are known";
    mixer.SetPaused(handle, false);
    const std::vector<std::int16_t> out = MixFrames(mixer, 20);
    EXPECT_EQ(out[9], 500);
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(mixer.ActiveChannels(), 0);
}

TEST(Mixer, ValuesAreClampedAndFrequencyZeroHoldsStill) {
    Mixer mixer(kRate, 16);
    const FSOUND_SAMPLE sample = MakeSample(Ramp(10, 100));
    const int handle = Start(mixer, sample);
    mixer.SetVolume(handle, 300);
    EXPECT_EQ(mixer.State(handle)->volume, 255);
    mixer.SetVolume(handle, -5);
    EXPECT_EQ(mixer.State(handle)->volume, 0);
    mixer.SetFrequency(handle, 10'000'000);
    EXPECT_EQ(mixer.Frequency(handle), Mixer::kMaxFrequency);
    mixer.SetFrequency(handle, -1);
    EXPECT_EQ(mixer.Frequency(handle), 0);

    mixer.SetVolume(handle, 255);
    mixer.SetFrequency(handle, kRate);
    // Plays frames 0, 1 and 2, so the position is 3 and the next frame to be read has the value
    // 300.
    MixFrames(mixer, 3);
    // A frequency of 0 makes the step 0. The channel is not paused, so it keeps sounding the same
    // frame and stays active instead of ending.
    mixer.SetFrequency(handle, 0);
    const std::vector<std::int16_t> out = MixFrames(mixer, 5);
    EXPECT_EQ(out, std::vector<std::int16_t>(5, 300));
    EXPECT_EQ(mixer.State(handle)->position, 3.0);
}

// Runs two mixers with the same playbacks, one by mixing and one by Advance, and compares what
// they play afterwards. Any drift in position, wrapping or ending would show as a different frame.
TEST(Mixer, AdvanceMovesChannelsAsMixingWould) {
    const FSOUND_SAMPLE loop = MakeSample(Ramp(97, 50), kRate, FSOUND_LOOP_NORMAL);
    const FSOUND_SAMPLE oneShot = MakeSample(Ramp(300, 10));
    Mixer mixed(kRate, 16);
    Mixer advanced(kRate, 16);
    for (Mixer* mixer : {&mixed, &advanced}) {
        const int a = Start(*mixer, loop);
        // Neither frequency divides evenly into the mix rate, so positions have fractions and a
        // rounding difference between the two ways would build up over the run.
        mixer->SetFrequency(a, 30011);
        const int b = Start(*mixer, oneShot);
        mixer->SetFrequency(b, 50000);
    }
    MixFrames(mixed, 1234);
    // 1234 outputs move the loop by about 839.8 frames, eight full rounds of 97 and then some. The
    // one-shot needs only about 265 outputs for its 300 frames, so it ends on the way.
    advanced.Advance(1234);
    // 200 more outputs cover about 136 frames of the loop, so this comparison includes another
    // wrap.
    EXPECT_EQ(MixFrames(advanced, 200), MixFrames(mixed, 200));
    EXPECT_EQ(advanced.ActiveChannels(), 1) << "the one-shot ended";
    EXPECT_EQ(mixed.ActiveChannels(), 1);
}

} // namespace
