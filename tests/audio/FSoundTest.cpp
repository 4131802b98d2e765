/*
 * Runs the FSOUND calls on small Ogg sines made in memory and checks the samples, channels and
 * handles they give. Loading decodes the bytes to a sample, and playing it takes a free channel
 * and returns a handle, paused at first, so that volume, pitch and loop mode can be set before it
 * is heard. Time then passes either by mixing frames directly or by advancing the simulated clock.
 * The fixture's `events` collects what the sound observer reports, so tests clear it before the
 * calls they want to count. Samples belong to the caller, and closing the sound system does not
 * free them.
 */
#include "audio/FSound.h"
#include "tests/audio/OggTestData.h"
#include "tests/audio/SoundFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace port;
using Kind = SoundEvent::Kind;

// Loads looping from memory unless told otherwise, and returns null on failure. Callers often pass
// a temporary whose bytes are gone once the statement ends, so the sample has to hold its own
// decoded frames.
FSOUND_SAMPLE* LoadOgg(const std::vector<unsigned char>& ogg,
                       unsigned int mode = FSOUND_LOADMEMORY | FSOUND_LOOP_NORMAL) {
    return FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(ogg.data()), mode, 0,
                              static_cast<int>(ogg.size()));
}

class FSound : public SoundFixture {};

TEST_F(FSound, LoadedSampleKeepsItsRateAndPlaysPausedAtThatFrequency) {
    FSOUND_SAMPLE* sample = LoadOgg(testaudio::MonoSineOgg(22050, 5000));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->frequency, 22050);
    EXPECT_EQ(sample->frames.size(), 5000u);
    EXPECT_EQ(sample->loopMode, FSOUND_LOOP_NORMAL);

    const int handle = FSOUND_PlaySound(FSOUND_FREE, sample);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(FSOUND_GetFrequency(handle), 22050);
    const auto state = SoundChannelState(handle);
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->paused);
    EXPECT_EQ(state->loopMode, FSOUND_LOOP_NORMAL);
    // Loading reports nothing; the one event is for the play call.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::PlaySound);
    EXPECT_EQ(events[0].sample, sample);
    EXPECT_EQ(events[0].handle, handle);
    // The event's value is the channel asked for, here "any free one", while the channel actually
    // given shows in the handle.
    EXPECT_EQ(events[0].value, FSOUND_FREE);
    EXPECT_TRUE(events[0].ok);
    FSOUND_Sample_Free(sample);
}

TEST_F(FSound, ObserverReportsEachChangeWithItsSampleValueAndResult) {
    FSOUND_SAMPLE* sample = LoadOgg(testaudio::MonoSineOgg(44100, 2000));
    const int handle = FSOUND_PlaySound(FSOUND_FREE, sample);
    // Drops the event of the play call, so the indexes below line up with `expected`.
    events.clear();
    FSOUND_SetFrequency(handle, 35280);
    FSOUND_SetVolume(handle, 25);
    FSOUND_SetLoopMode(handle, FSOUND_LOOP_OFF);
    FSOUND_SetPaused(handle, false);
    FSOUND_StopSound(handle);
    // Stopping the sound ended the handle, so this call fails. It is still reported with its value
    // and handle, but with a null sample, because the handle no longer leads to one.
    FSOUND_SetVolume(handle, 7); // stale now

    const std::vector<std::tuple<Kind, int, bool>> expected = {
        {Kind::SetFrequency, 35280, true}, {Kind::SetVolume, 25, true},
        {Kind::SetLoopMode, 1, true},      {Kind::SetPaused, 0, true},
        {Kind::StopSound, 0, true},        {Kind::SetVolume, 7, false}};
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].kind, std::get<0>(expected[i])) << i;
        EXPECT_EQ(events[i].value, std::get<1>(expected[i])) << i;
        EXPECT_EQ(events[i].ok, std::get<2>(expected[i])) << i;
        EXPECT_EQ(events[i].handle, handle) << i;
        EXPECT_EQ(events[i].sample, std::get<2>(expected[i]) ? sample : nullptr) << i;
    }
    FSOUND_Sample_Free(sample);
}

// Mixing scales each frame by volume / 255 in whole numbers, cutting toward zero: at volume 127 a
// frame of 1000 becomes 127000 / 255 = 498. The RMS check, about 6924, has some slack because
// Vorbis does not keep a sine exactly.
TEST_F(FSound, KnownSampleMixesToItsLengthAtItsVolume) {
    FSOUND_SAMPLE* sample = LoadOgg(testaudio::MonoSineOgg(44100, 3000, 0.6));
    ASSERT_NE(sample, nullptr);
    const int handle = FSOUND_PlaySound(FSOUND_FREE, sample);
    FSOUND_SetLoopMode(handle, FSOUND_LOOP_OFF);
    FSOUND_SetVolume(handle, 127);
    FSOUND_SetPaused(handle, false);

    const std::vector<std::int16_t> out = Mix(4000);
    for (std::size_t i = 0; i < 3000; ++i) {
        ASSERT_EQ(out[i], sample->frames[i] * 127 / 255) << "frame " << i;
    }
    for (std::size_t i = 3000; i < 4000; ++i) {
        ASSERT_EQ(out[i], 0) << "frame " << i;
    }
    // A 0.6 sine at half volume: RMS 0.6 / sqrt(2) * 32768 * 127 / 255.
    EXPECT_NEAR(testaudio::Rms(out, 500, 2500), 0.6 / std::sqrt(2.0) * 32768.0 * 127 / 255, 150);
    // The sound ran out while being mixed, and that alone freed its channel; no stop call was
    // made.
    EXPECT_EQ(ActiveSoundChannels(), 0);
    FSOUND_Sample_Free(sample);
}

TEST_F(FSound, OneShotEndsAndLoopGoesOnAsTheSimulatedClockRuns) {
    FSOUND_SAMPLE* sample = LoadOgg(testaudio::MonoSineOgg(44100, 22050)); // half a second
    const int oneShot = FSOUND_PlaySound(FSOUND_FREE, sample);
    FSOUND_SetLoopMode(oneShot, FSOUND_LOOP_OFF);
    FSOUND_SetPaused(oneShot, false);
    // Keeps the loop mode it got from the sample, whereas the one-shot above had to be switched
    // off for its own channel. The two play the same sample independently.
    const int loop = FSOUND_PlaySound(FSOUND_FREE, sample);
    FSOUND_SetPaused(loop, false);

    // 0.25 s at 44100 frames a second is frame 11025, halfway through the sample.
    system->AdvanceSeconds(0.25);
    ASSERT_TRUE(SoundChannelState(oneShot).has_value());
    EXPECT_NEAR(SoundChannelState(oneShot)->position, 11025.0, 1.0);

    // By now 0.75 s or 33075 frames have passed. The one-shot ended at 22050, and the loop wrapped
    // there to 33075 - 22050 = 11025.
    system->AdvanceSeconds(0.5);
    EXPECT_FALSE(SoundChannelState(oneShot).has_value()) << "a one-shot that ended is free";
    ASSERT_TRUE(SoundChannelState(loop).has_value());
    EXPECT_NEAR(SoundChannelState(loop)->position, 11025.0, 1.0);

    // Far more time than the output lets pass at once: the loop is still on.
    system->AdvanceSeconds(3600.0);
    EXPECT_TRUE(SoundChannelState(loop).has_value());
    FSOUND_Sample_Free(sample);
}

// Freeing a sample ends every channel that plays it, here two, and leaves the channel of the other
// sample alone. None was unpaused, so a paused channel counts as in use too.
TEST_F(FSound, FreeingASampleStopsItsChannelsAndIsHarmlessAfterClose) {
    FSOUND_SAMPLE* first = LoadOgg(testaudio::MonoSineOgg(44100, 1000));
    FSOUND_SAMPLE* second = LoadOgg(testaudio::MonoSineOgg(44100, 1000));
    const int a = FSOUND_PlaySound(FSOUND_FREE, first);
    const int b = FSOUND_PlaySound(FSOUND_FREE, first);
    const int c = FSOUND_PlaySound(FSOUND_FREE, second);
    FSOUND_Sample_Free(first);
    EXPECT_FALSE(SoundChannelState(a).has_value());
    EXPECT_FALSE(SoundChannelState(b).has_value());
    EXPECT_TRUE(SoundChannelState(c).has_value());

    FSOUND_Close();
    EXPECT_FALSE(SoundSystemOpen());
    FSOUND_Sample_Free(second); // after close: freed, no crash, no leak
    FSOUND_Sample_Free(nullptr);
    EXPECT_LT(FSOUND_PlaySound(FSOUND_FREE, second), 0);
}

// A handle's low byte is its channel, and the rest tells one use of that channel from another.
// After the reopen both handles name the same channel, so the old one has to be refused and must
// not silence the new sound, whose volume stays 255. The sample itself outlives the reopen and
// plays again.
TEST_F(FSound, HandlesFromBeforeAReopenAreStale) {
    FSOUND_SAMPLE* sample = LoadOgg(testaudio::MonoSineOgg(44100, 1000));
    const int old = FSOUND_PlaySound(FSOUND_FREE, sample);
    ASSERT_TRUE(FSOUND_Init(44100, 16, 0));
    const int current = FSOUND_PlaySound(FSOUND_FREE, sample);
    ASSERT_EQ(current & 0xFF, old & 0xFF);
    EXPECT_FALSE(FSOUND_SetVolume(old, 0));
    EXPECT_EQ(SoundChannelState(current)->volume, 255);
    FSOUND_Sample_Free(sample);
}

TEST_F(FSound, BadLoadsGiveNull) {
    const std::vector<unsigned char> ogg = testaudio::MonoSineOgg(44100, 1000);
    // Seven bytes of filler in front of the file, to test loading from an offset.
    std::vector<unsigned char> padded(7, 'x');
    padded.insert(padded.end(), ogg.begin(), ogg.end());
    const char* data = reinterpret_cast<const char*>(ogg.data());
    const int size = static_cast<int>(ogg.size());

    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, data, FSOUND_LOOP_NORMAL, 0, size), nullptr)
        << "not from memory";
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, nullptr, FSOUND_LOADMEMORY, 0, size), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, data, FSOUND_LOADMEMORY, -1, size), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, data, FSOUND_LOADMEMORY, 0, 0), nullptr);
    // Half a file is refused as a whole; the part that could be decoded is not returned.
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, data, FSOUND_LOADMEMORY, 0, size / 2), nullptr)
        << "truncated";

    // The length counts from the offset, not from the start of the buffer: 7 bytes are skipped and
    // `size` bytes read. With no loop flag in the mode, the sample gets FSOUND_LOOP_OFF.
    FSOUND_SAMPLE* atOffset = FSOUND_Sample_Load(
        FSOUND_FREE, reinterpret_cast<const char*>(padded.data()), FSOUND_LOADMEMORY, 7, size);
    ASSERT_NE(atOffset, nullptr);
    EXPECT_EQ(atOffset->frames.size(), 1000u);
    EXPECT_EQ(atOffset->loopMode, FSOUND_LOOP_OFF);
    FSOUND_Sample_Free(atOffset);
}

TEST_F(FSound, NoAudioDeviceMakesInitFailAndEveryCallHarmless) {
    // Has to be loaded while the system is still open, since loading gives null once the init
    // below has failed.
    FSOUND_SAMPLE* sample = LoadOgg(testaudio::MonoSineOgg(44100, 1000));
    ASSERT_NE(sample, nullptr);
    system->SetAudioOutput(&MakeMissingAudioOutput);
    // A failed init leaves the system closed, even though it was open before.
    EXPECT_FALSE(FSOUND_Init(44100, 16, 0));
    EXPECT_FALSE(SoundSystemOpen());

    EXPECT_EQ(LoadOgg(testaudio::MonoSineOgg(44100, 1000)), nullptr);
    events.clear();
    const int handle = FSOUND_PlaySound(FSOUND_FREE, sample);
    EXPECT_LT(handle, 0);
    EXPECT_EQ(FSOUND_GetFrequency(handle), 0);
    EXPECT_FALSE(FSOUND_SetFrequency(handle, 100));
    EXPECT_FALSE(FSOUND_SetVolume(handle, 100));
    EXPECT_FALSE(FSOUND_SetLoopMode(handle, FSOUND_LOOP_OFF));
    EXPECT_FALSE(FSOUND_SetPaused(handle, false));
    EXPECT_FALSE(FSOUND_StopSound(handle));
    EXPECT_EQ(ActiveSoundChannels(), 0);
    std::int16_t out[4];
    // With the system closed there is nothing to mix, and the false result tells the caller so.
    EXPECT_FALSE(MixHeadlessAudio(out, 4));
    FSOUND_Sample_Free(sample);
    FSOUND_Close();
    // The six are the play call and the five calls that change or stop a channel. Asking for the
    // frequency changes nothing and is not reported.
    ASSERT_EQ(events.size(), 6u) << "failed calls are reported too";
    EXPECT_FALSE(events[0].ok);
}

// The rate and the channel count must both be above zero. 257 channels are one more than the low
// byte of a handle can tell apart, while a single channel is enough.
TEST_F(FSound, InitRefusesImpossibleSettings) {
    EXPECT_FALSE(FSOUND_Init(0, 16, 0));
    EXPECT_FALSE(FSOUND_Init(44100, 0, 0));
    EXPECT_FALSE(FSOUND_Init(44100, 257, 0));
    EXPECT_TRUE(FSOUND_Init(22050, 1, 0));
}

TEST_F(FSound, AllSixteenChannelsTakenGivesANegativeHandle) {
    FSOUND_SAMPLE* sample = LoadOgg(testaudio::MonoSineOgg(44100, 1000));
    // The sounds stay paused, so none can end and give its channel back while the loop runs.
    for (int i = 0; i < 16; ++i) {
        ASSERT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0) << i;
    }
    // The seventeenth call takes no channel from a sound already there: it fails, and all sixteen
    // stay in use.
    EXPECT_LT(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
    EXPECT_EQ(ActiveSoundChannels(), 16);
    FSOUND_Sample_Free(sample);
}

} // namespace
