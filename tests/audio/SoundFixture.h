#pragma once
// The sound system opened on the device-less output, over a fresh headless back end whose clock
// stands still unless a test moves it, with every sound call recorded.
#include "audio/FSound.h"
#include "platform/AudioOutput.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class SoundFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        auto headless = std::make_unique<port::HeadlessSystem>();
        system = headless.get();
        port::InstallSystem(std::move(headless));
        system->SetCounter(5'000'000);
        port::SetSoundObserver([this](const port::SoundEvent& event) { events.push_back(event); });
        ASSERT_TRUE(port::FSOUND_Init(44100, 16, 0));
    }

    void TearDown() override {
        port::FSOUND_Close();
        port::SetSoundObserver({});
        port::ClearResourceOverrides();
    }

    // Moves playback on by exactly this many frames, and fails the test if the device-less output
    // is not the open one.
    std::vector<std::int16_t> Mix(int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
        EXPECT_TRUE(port::MixHeadlessAudio(out.data(), frames));
        return out;
    }

    std::vector<port::SoundEvent> EventsOf(port::SoundEvent::Kind kind) const {
        std::vector<port::SoundEvent> found;
        for (const port::SoundEvent& event : events) {
            if (event.kind == kind) {
                found.push_back(event);
            }
        }
        return found;
    }

    port::HeadlessSystem* system = nullptr;
    std::vector<port::SoundEvent> events;
};
