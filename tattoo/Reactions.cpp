#include "game/Game.h"
#include "tattoo/Evaluation.h"
#include "tattoo/GameRandom.h"
#include "tattoo/LevelPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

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
    if (inkGrid == nullptr || gridWidth <= 0 || gridHeight <= 0) {
        return 0;
    }
    const std::size_t w = static_cast<std::size_t>(gridWidth);
    const std::size_t h = static_cast<std::size_t>(gridHeight);
    // The marks with a border of 3 empty cells all round, so the 7 x 7 window needs no clipping.
    const std::size_t pw = w + 6;
    std::vector<std::uint8_t> mark(pw * (h + 6), 0);
    const NativeBitmap* stencil = stencilImage.bitmap;
    const bool covers = stencil != nullptr && stencil->pixels != nullptr &&
                        stencil->width >= gridWidth && stencil->height >= gridHeight;
    for (std::size_t y = 0; y < h; ++y) {
        std::uint8_t* row = &mark[(y + 3) * pw + 3];
        if (covers) {
            const std::uint16_t* pixels =
                stencil->pixels + y * static_cast<std::size_t>(stencil->width);
            for (std::size_t x = 0; x < w; ++x) {
                row[x] = pixels[x] != 0 ? 1 : 0;
            }
        } else {
            for (std::size_t x = 0; x < w; ++x) {
                row[x] = PixelOr0(stencilImage, static_cast<std::int32_t>(x),
                                  static_cast<std::int32_t>(y)) != 0
                             ? 1
                             : 0;
            }
        }
    }
    // Any mark within 3 columns (all rows, border included), then within 3 rows of that.
    std::vector<std::uint8_t> inRow(pw * (h + 6), 0);
    for (std::size_t y = 0; y < h + 6; ++y) {
        const std::uint8_t* from = &mark[y * pw];
        std::uint8_t* to = &inRow[y * pw];
        for (std::size_t x = 0; x < w; ++x) {
            to[x] = from[x] | from[x + 1] | from[x + 2] | from[x + 3] | from[x + 4] | from[x + 5] |
                    from[x + 6];
        }
    }

    // Errors by cell value, mark under it, and mark near it. Light ink costs 1 and a mark not
    // done costs 2; dark ink off the design costs 1 only beyond 3 cells of every line.
    static constexpr std::int32_t kCost[3][2][2] = {
        {{0, 0}, {2, 2}}, // not inked
        {{1, 1}, {3, 3}}, // light ink
        {{1, 0}, {0, 0}}, // dark ink
    };
    std::int32_t errors = 0;
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* cells = inkGrid + y * w;
        const std::uint8_t* marks = &mark[(y + 3) * pw + 3];
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t near = inRow[y * pw + x] | inRow[(y + 1) * pw + x] |
                                      inRow[(y + 2) * pw + x] | inRow[(y + 3) * pw + x] |
                                      inRow[(y + 4) * pw + x] | inRow[(y + 5) * pw + x] |
                                      inRow[(y + 6) * pw + x];
            const std::uint8_t cell = cells[x] <= 2 ? cells[x] : 2;
            errors += kCost[cell][marks[x]][near];
        }
    }
    return errors;
}

void CGame::FinishLevel() {
    speedPercent = std::clamp(130.0 - levelTime, 0.0, 100.0);
    accuracyPercent = std::clamp(AccuracyOf(CountErrors()), 0.0, 100.0);
    resultTimer = 5.0;
    state = StateLevelResult;
    // The level's buttons leave with the level: they stop taking the stylus at once.
    for (CButton* button : {inkButton, tattooReadyButton, abortGameButton}) {
        if (button != nullptr) {
            button->hidden = true;
            button->ignoresStylus = true;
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
