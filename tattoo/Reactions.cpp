#include "game/Game.h"
#include "tattoo/Evaluation.h"
#include "tattoo/GameRandom.h"
#include "tattoo/LevelPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

void CGame::React(const std::string& event) {
    if (voiceCooldown > 0.0) {
        return;
    }
    CSound* sound = nullptr;
    if (event == "miss") {
        sound = GameRand() % 2 == 0 ? &missSound2 : &missSound1;
    } else if (event == "thiskind") {
        CSound* const lines[3] = {&thisKindSound1, &thisKindSound2, &thisKindSound3};
        sound = lines[GameRand() % 3];
    } else if (event == "arvio") {
        const double a = AccuracyOf(CountErrors());
        const std::int32_t rating = a < 10.0 ? 0 : (a < 75.0 ? 1 : 2);
        // The same verdict is not repeated, and silence starts no cool-down.
        if (rating == lastRating) {
            return;
        }
        lastRating = rating;
        CSound* const ratings[3] = {&ratingBadSound, &ratingMidSound, &ratingGoodSound};
        sound = ratings[rating];
    } else if (event == "sattuu") {
        sound = &painSound;
    } else {
        return;
    }
    sound->Play(voicePitch, false, 1.0f);
    // The lower voices also speak a little more quietly.
    sound->SetVolume(voicePitch);
    voiceCooldown = 3.5;
    // A rating due while the customer still talks is put off rather than swallowed.
    if (ratingTimer < 3.5) {
        ratingTimer += 3.5;
    }
}

std::int32_t CGame::CountErrors() {
    if (inkGrid == nullptr) {
        return 0;
    }
    std::int32_t errors = 0;
    for (std::int32_t y = 0; y < gridHeight; ++y) {
        for (std::int32_t x = 0; x < gridWidth; ++x) {
            const std::uint8_t cell = inkGrid[static_cast<std::size_t>(y) * gridWidth + x];
            const bool mark = PixelOr0(stencilImage, x, y) != 0;
            if (cell == 0) {
                errors += mark ? 2 : 0;
            } else if (cell == 1) {
                errors += mark ? 3 : 1;
            } else if (!mark) {
                // Dark ink close beside a line is free; further off it counts.
                bool nearLine = false;
                const std::int32_t x0 = std::max(x - 3, 0);
                const std::int32_t x1 = std::min(x + 3, gridWidth - 1);
                const std::int32_t y0 = std::max(y - 3, 0);
                const std::int32_t y1 = std::min(y + 3, gridHeight - 1);
                for (std::int32_t wx = x0; wx <= x1 && !nearLine; ++wx) {
                    for (std::int32_t wy = y0; wy <= y1; ++wy) {
                        if (PixelOr0(stencilImage, wx, wy) != 0) {
                            nearLine = true;
                            break;
                        }
                    }
                }
                errors += nearLine ? 0 : 1;
            }
        }
    }
    return errors;
}

void CGame::FinishLevel() {
    speedPercent = std::clamp(130.0 - levelTime, 0.0, 100.0);
    accuracyPercent = std::clamp(AccuracyOf(CountErrors()), 0.0, 100.0);
    resultTimer = 5.0;
    state = StateLevelResult;
    for (CButton* button : {inkButton, tattooReadyButton, abortGameButton}) {
        if (button != nullptr) {
            button->hidden = true;
        }
    }
    // The result screen fades the music in.
    musicSound.Play(1.0f, true, 0.0f);
    needleSound.Stop();
    levelScore = LevelScoreOf(speedPercent, accuracyPercent);
    resultLeaving = 0;
    totalScore += levelScore;
    level += 1;
}
