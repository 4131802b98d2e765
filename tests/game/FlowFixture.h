#pragma once
// A game object with the nine buttons in place (built directly, as loading would leave them),
// the four sounds of the state machine loaded, every sound call recorded, and a frame timer
// marked at the simulated clock's start, so each TickBy measures exactly its own seconds.
#include "audio/FSound.h"
#include "tattoo/GameRandom.h"
#include "tests/support/GameFixture.h"

#include <string>
#include <vector>

class FlowFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        game->inkButton = AddButton("ink", 10, 10);
        game->tattooReadyButton = AddButton("tattooReady", 180, 10);
        game->abortGameButton = AddButton("abortGame", 180, 70);
        game->startGameButton = AddButton("mmStartGame", 30, 45);
        game->highScoreButton = AddButton("mmHighScore", 55, 105);
        game->creditsButton = AddButton("mmCredits", 35, 165);
        game->exitGameButton = AddButton("mmExitGame", 50, 225);
        game->okButton = AddButton("ok", 45, 250);
        game->noButton = AddButton("no", 145, 250);
        port::FSOUND_Init(44100, 16, 0);
        ASSERT_EQ(game->musicSound.Load(202), 1);
        ASSERT_EQ(game->endMusicSound.Load(190), 1);
        ASSERT_EQ(game->clickSound.Load(201), 1);
        ASSERT_EQ(game->needleSound.Load(148), 1);
        port::SetSoundObserver([this](const port::SoundEvent& event) { sounds.push_back(event); });
        game->frameTimer.Mark();
        ResetGameRandom();
    }

    // Levels started here draw from the process-wide generator; later tests find it fresh.
    void TearDown() override {
        port::SetSoundObserver({});
        GameFixture::TearDown();
        port::FSOUND_Close();
        ResetGameRandom();
    }

    // The calls that addressed this sound's sample, of one kind.
    std::vector<port::SoundEvent> Calls(const CSound& sound, port::SoundEvent::Kind kind) const {
        std::vector<port::SoundEvent> calls;
        for (const port::SoundEvent& event : sounds) {
            if (event.sample == sound.sample && event.kind == kind) {
                calls.push_back(event);
            }
        }
        return calls;
    }

    std::vector<int> Volumes(const CSound& sound) const {
        std::vector<int> volumes;
        for (const port::SoundEvent& event : Calls(sound, port::SoundEvent::Kind::SetVolume)) {
            volumes.push_back(event.value);
        }
        return volumes;
    }

    // Position in the record of the first call of that kind on the sound, or -1.
    int FirstCall(const CSound& sound, port::SoundEvent::Kind kind) const {
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            if (sounds[i].sample == sound.sample && sounds[i].kind == kind) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    CButton* AddButton(const std::string& name, int x, int y) {
        auto* button = new CButton();
        button->owner = game.get();
        button->name = name;
        button->x = x;
        button->y = y;
        game->buttons.push_back(button);
        return button;
    }

    // Names of the buttons heading into place, in list order.
    std::string ShownButtons() const {
        std::string shown;
        for (const CButton* button : game->buttons) {
            if (!button->hidden) {
                shown += shown.empty() ? button->name : " " + button->name;
            }
        }
        return shown;
    }

    // Ticks of `step` seconds until `seconds` have passed.
    void TickFor(double seconds, double step) {
        const int ticks = static_cast<int>(seconds / step + 0.5);
        for (int i = 0; i < ticks; ++i) {
            TickBy(step);
        }
    }

    std::vector<port::SoundEvent> sounds;
};
