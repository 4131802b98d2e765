/*
 * Turns the calls a level makes to the sound layer into lists a test can compare. SetUp fills the
 * game's sounds from one table, then installs an observer that appends to a shared event log. The
 * query methods replay that log on demand, so they reflect what has been recorded up to the moment
 * they are called. The same table translates sample pointers back into names.
 */
#pragma once
// A level fixture whose game has every sound loaded (one small Ogg Vorbis at 44100 Hz behind each
// id) on the device-less output, with every sound call recorded, so a test can tell which sample
// was played, at which frequency and volume.
#include "tests/tattoo/LevelFixture.h"

#include "audio/FSound.h"
#include "platform/AudioOutput.h"
#include "tests/audio/OggTestData.h"

#include <string>
#include <vector>

class SoundLevelFixture : public LevelFixture {
  protected:
    struct Line {
        std::string sound;
        int frequency = -1; // the last frequency set on its playback
        int volume = -1;    // the last volume
        bool looping = false;
    };

    void SetUp() override {
        // The base set-up comes first because the loop below loads into members of the game.
        LevelFixture::SetUp();
        ASSERT_TRUE(port::FSOUND_Init(44100, 16, 0));
        ogg_ = testaudio::MonoSineOgg(44100, 2205);
        ASSERT_FALSE(ogg_.empty());
        for (const Named& named : Sounds()) {
            port::OverrideResource("AUDIO", named.id, ogg_.data(), ogg_.size());
            ASSERT_EQ((game.get()->*named.field).Load(static_cast<std::uint16_t>(named.id)), 1);
        }
        // Installed after the loading loop, so the log starts with what the test itself causes.
        port::SetSoundObserver([this](const port::SoundEvent& event) { events.push_back(event); });
    }

    void TearDown() override {
        // The observer captures this fixture, so it is removed first; sound calls made while the
        // rest is torn down are no longer logged.
        port::SetSoundObserver({});
        LevelFixture::TearDown();
        port::FSOUND_Close();
    }

    // Identity is the sample pointer, since the audio data is the same behind every name. A sample
    // outside the table gives "?".
    std::string NameOf(const port::FSOUND_SAMPLE* sample) const {
        for (const Named& named : Sounds()) {
            if ((game.get()->*named.field).sample == sample) {
                return named.name;
            }
        }
        return "?";
    }

    // Every playback started since the last Clear, in order, with what was set on it afterwards.
    std::vector<Line> Playbacks() const {
        std::vector<Line> lines;
        // Runs parallel to lines: handles[i] belongs to lines[i].
        std::vector<int> handles;
        for (const port::SoundEvent& event : events) {
            if (event.kind == port::SoundEvent::Kind::PlaySound) {
                lines.push_back(Line{NameOf(event.sample), -1, -1, false});
                handles.push_back(event.handle);
                continue;
            }
            // A setting whose handle matches no logged start is dropped, for instance when the
            // playback began before the log was cleared.
            for (std::size_t i = 0; i < handles.size(); ++i) {
                if (handles[i] != event.handle) {
                    continue;
                }
                if (event.kind == port::SoundEvent::Kind::SetFrequency) {
                    lines[i].frequency = event.value;
                } else if (event.kind == port::SoundEvent::Kind::SetVolume) {
                    // Later values overwrite earlier ones: volumes 0, 12, 25 on one playback leave
                    // 25. VolumesOf keeps the whole sequence.
                    lines[i].volume = event.value;
                } else if (event.kind == port::SoundEvent::Kind::SetLoopMode) {
                    lines[i].looping = event.value == static_cast<int>(port::FSOUND_LOOP_NORMAL);
                }
            }
        }
        return lines;
    }

    // The voice lines only (no needle, music or click).
    std::vector<Line> Spoken() const {
        std::vector<Line> voice;
        for (const Line& line : Playbacks()) {
            // Works by exclusion, so painSound and an unrecognised "?" count as spoken too.
            if (line.sound != "needleSound" && line.sound != "musicSound" &&
                line.sound != "clickSound" && line.sound != "endMusicSound") {
                voice.push_back(line);
            }
        }
        return voice;
    }

    // Volumes set on the sample's channels, in order.
    std::vector<int> VolumesOf(const CSound& sound) const {
        std::vector<int> volumes;
        for (const port::SoundEvent& event : events) {
            if (event.kind == port::SoundEvent::Kind::SetVolume && event.sample == sound.sample) {
                volumes.push_back(event.value);
            }
        }
        return volumes;
    }

    int CountOf(port::SoundEvent::Kind kind, const CSound& sound) const {
        int count = 0;
        for (const port::SoundEvent& event : events) {
            // The comparison adds 1 for a match and 0 otherwise.
            count += event.kind == kind && event.sample == sound.sample;
        }
        return count;
    }

    std::vector<port::SoundEvent> events;

  private:
    struct Named {
        const char* name;
        int id;
        // A pointer to member, so the shared static table can be applied to each test's own game.
        CSound CGame::*field;
    };
    static const std::vector<Named>& Sounds() {
        static const std::vector<Named> sounds = {
            {"needleSound", 148, &CGame::needleSound},
            {"clickSound", 201, &CGame::clickSound},
            {"missSound1", 135, &CGame::missSound1},
            {"missSound2", 136, &CGame::missSound2},
            {"musicSound", 202, &CGame::musicSound},
            {"thisKindSound1", 142, &CGame::thisKindSound1},
            {"thisKindSound2", 143, &CGame::thisKindSound2},
            {"thisKindSound3", 144, &CGame::thisKindSound3},
            {"ratingBadSound", 145, &CGame::ratingBadSound},
            {"ratingMidSound", 139, &CGame::ratingMidSound},
            {"ratingGoodSound", 137, &CGame::ratingGoodSound},
            {"painSound", 203, &CGame::painSound},
            {"endMusicSound", 190, &CGame::endMusicSound},
        };
        return sounds;
    }

    std::vector<unsigned char> ogg_;
};
