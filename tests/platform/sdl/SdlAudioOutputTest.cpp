#include "platform/sdl/SdlAudioOutput.h"

#include "audio/FSound.h"
#include "tests/audio/OggTestData.h"
#include "tests/audio/SoundFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace port;

// Runs the real SDL output with the driver named, restoring the environment afterwards.
class SdlAudio : public SoundFixture {
  protected:
    void UseDriver(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        saved = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        system->SetAudioOutput(&MakeSdlAudioOutput);
    }

    void TearDown() override {
        SoundFixture::TearDown();
        if (saved) {
            ::setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }

    std::optional<std::string> saved;
};

TEST_F(SdlAudio, DeviceThreadMixesWhileTheMainThreadChangesChannels) {
    UseDriver("dummy");
    ASSERT_TRUE(FSOUND_Init(44100, 16, 0));
    const std::vector<unsigned char> ogg = testaudio::MonoSineOgg(44100, 4410);
    FSOUND_SAMPLE* sample =
        FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(ogg.data()),
                           FSOUND_LOADMEMORY | FSOUND_LOOP_NORMAL, 0, static_cast<int>(ogg.size()));
    ASSERT_NE(sample, nullptr);
    const int loop = FSOUND_PlaySound(FSOUND_FREE, sample);
    FSOUND_SetPaused(loop, false);

    // The device's thread pulls audio on its own; keep changing channels meanwhile (the thread
    // sanitizer run checks that the two never race) until it has visibly played on.
    bool played = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; !played && std::chrono::steady_clock::now() < giveUp; ++i) {
        FSOUND_SetVolume(loop, i % 256);
        FSOUND_SetFrequency(loop, 40000 + i % 8000);
        const int oneShot = FSOUND_PlaySound(FSOUND_FREE, sample);
        FSOUND_SetLoopMode(oneShot, FSOUND_LOOP_OFF);
        FSOUND_SetPaused(oneShot, false);
        FSOUND_StopSound(oneShot);
        const auto state = SoundChannelState(loop);
        ASSERT_TRUE(state.has_value());
        played = state->position > 0.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(played);
    EXPECT_FALSE(MixHeadlessAudio(nullptr, 0)) << "a device output is not the device-less one";
    FSOUND_Close();
    FSOUND_Sample_Free(sample);
}

// A sample that played under the system before (the fixture's device-less one) is silent once
// the device fails to open: the game goes on without sound, never with half a sound system.
TEST_F(SdlAudio, DeviceThatCannotOpenLeavesTheSystemClosed) {
    const std::vector<unsigned char> ogg = testaudio::MonoSineOgg(44100, 4410);
    FSOUND_SAMPLE* sample =
        FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(ogg.data()),
                           FSOUND_LOADMEMORY, 0, static_cast<int>(ogg.size()));
    ASSERT_NE(sample, nullptr);
    ASSERT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0) << "it plays while a system is open";
    UseDriver("no-such-driver");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(FSOUND_Init(44100, 16, 0));
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("playing without sound"), std::string::npos) << message;
    EXPECT_FALSE(SoundSystemOpen());
    EXPECT_LT(FSOUND_PlaySound(FSOUND_FREE, sample), 0) << "nothing plays without a device";
    FSOUND_Sample_Free(sample);
}

} // namespace
