#include "game/Game.h"

#include <algorithm>

namespace {

// The named button fields exist once the assets are loaded; a game without them (a bare test
// object) simply has nothing to show.
void Show(CButton* button) {
    if (button != nullptr) {
        button->hidden = false;
    }
}

// Volumes are worked out in double precision and handed to the sound in single precision.
void SetClampedVolume(CSound& sound, double level) {
    sound.SetVolume(static_cast<float>(std::clamp(level, 0.0, 1.0)));
}

} // namespace

void CGame::Tick() {
    // A full-screen game keeps itself in front: every 21 ticks, whatever the state.
    focusCounter += 1;
    if (focusCounter > 20) {
        port::SetForegroundWindow(hwnd);
        port::ShowWindow(hwnd, port::SW_SHOWNORMAL);
        port::UpdateWindow(hwnd);
        port::SetFocus(hwnd);
        focusCounter = 0;
    }

    frameDelta = frameTimer.Elapsed();
    frameTimer.Mark();

    AnimateButtons();
    AnimateDialog();

    if (exiting) {
        exitFade += frameDelta;
        if (exitFade > 1.0) {
            // Narrowed to single precision before the geometry, as the handheld did.
            const float f = static_cast<float>(std::clamp(exitFade - 1.0, 0.0, 1.5));
            const int h = static_cast<int>((1.0 - f) * 310.0);
            const int y = static_cast<int>(f * 150.0);
            port::SetWindowPos(hwnd, nullptr, 0, y, 240, h, 0);
            port::UpdateWindow(hwnd);
            port::Sleep(25);
            SetClampedVolume(musicSound, 2.0 - exitFade);
        }
        if (exitFade >= 2.0) {
            running = false;
            return;
        }
    }

    if (state == StateMenu || state == StateLevelResult || state == StateCredits ||
        state == StateHighScores) {
        effectTime += 6.0 * frameDelta;
    }

    if (state == StateCredits) {
        creditsTimer += frameDelta;
        if (creditsTimer > 40.0) {
            EnterMenu();
        }
    }

    voiceCooldown -= frameDelta;

    switch (state) {
    case StateVictory:
        victoryTimer -= frameDelta;
        if (victoryTimer < 0.0) {
            victoryTimer = 0.0;
        }
        break;
    case StateGameOver:
        gameOverTimer -= frameDelta;
        if (gameOverTimer < 0.0) {
            gameOverTimer = 0.0;
        }
        break;
    case StateHighScores:
        if (!highScoresLeaving) {
            highScoresTimer -= frameDelta;
            if (highScoresTimer < 0.0) {
                highScoresTimer = 0.0;
            }
        } else {
            highScoresTimer += 2.0 * frameDelta;
            if (highScoresTimer > 5.0) {
                EnterMenu();
            }
        }
        break;
    case StateLevelResult:
        if (!resultLeaving) {
            SetClampedVolume(musicSound, 5.0 - resultTimer);
            resultTimer -= frameDelta;
        } else {
            SetClampedVolume(musicSound, 1.0 - resultTimer);
            resultTimer += frameDelta;
            if (resultTimer > 1.0) {
                musicSound.Stop();
                if (levelScore > 0) {
                    StartLevel();
                } else {
                    EnterGameOver();
                }
            }
        }
        if (resultTimer < 0.0) {
            resultTimer = 0.0;
        }
        break;
    case StateTattooing:
        TickTattooing();
        break;
    default:
        break;
    }
}

void CGame::HandleTap() {
    switch (state) {
    case StateHighScores:
        if (highScoresTimer < 4.5) {
            highScoresLeaving = true;
        }
        break;
    case StateCredits:
        if (creditsTimer > 0.1) {
            EnterMenu();
        }
        break;
    case StateVictory:
        if (victoryTimer < 0.1) {
            EnterMenu();
        }
        break;
    case StateGameOver:
        if (gameOverTimer < 0.1) {
            EnterMenu();
        }
        break;
    case StateLevelResult:
        if (resultTimer < 0.1) {
            resultLeaving = true;
        }
        break;
    default:
        break;
    }
}

void CGame::HideAllButtons() {
    // Every state entry comes here, and so does the exit: what slides out belongs to the screen
    // being left, so it no longer takes the stylus (a tap at the start of a level would quit).
    for (CButton* button : buttons) {
        button->hidden = true;
        button->ignoresStylus = true;
    }
    if (dialogPhase > 0) {
        dialogPhase = 3;
    }
}

void CGame::EnterMenu() {
    needleSound.Stop();
    state = StateMenu;
    totalScore = 0;
    HideAllButtons();
    Show(startGameButton);
    Show(highScoreButton);
    Show(creditsButton);
    Show(exitGameButton);
    // A looping music that already plays only has its volume set, so the side trips from the
    // menu do not restart it.
    musicSound.Play(1.0f, true, 1.0f);
}

void CGame::EnterCredits() {
    HideAllButtons();
    creditsTimer = 0.0;
    state = StateCredits;
}

void CGame::EnterHighScores() {
    HideAllButtons();
    ReadScores();
    highScoresTimer = 5.0;
    highScoresLeaving = false;
    state = StateHighScores;
}

void CGame::EnterGameOver() {
    HideAllButtons();
    effectTime = 0.0;
    RecordTotal();
    endMusicSound.Play(1.0f, false, 1.0f);
    gameOverTimer = 8.0;
    state = StateGameOver;
}

void CGame::EnterVictory() {
    HideAllButtons();
    effectTime = 0.0;
    RecordTotal();
    musicSound.Play(1.0f, true, 1.0f);
    victoryTimer = 5.0;
    state = StateVictory;
}
