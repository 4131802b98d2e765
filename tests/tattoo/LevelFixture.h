#pragma once
// A game object ready for a level: the nine buttons in place as loading leaves them, pictures for
// every photograph and design registered as resources, the game's rand at its start, and a
// tattooing step that runs exactly what the logic tick runs in a level.
#include "tests/support/GameFixture.h"

#include "platform/Resources.h"
#include "tests/support/TestPng.h"
#include "tattoo/GameRandom.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace leveltest {

// colour(x, y) gives 0xRRGGBB.
inline std::vector<std::uint8_t> EncodePng(int width, int height,
                                           const std::function<std::uint32_t(int, int)>& colour) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            rgb.push_back(static_cast<std::uint8_t>(c >> 16));
            rgb.push_back(static_cast<std::uint8_t>(c >> 8));
            rgb.push_back(static_cast<std::uint8_t>(c));
        }
    }
    return testpng::Encode(width, height, rgb);
}

inline const int kPhotographs[3] = {149, 151, 150};
inline const int kDesigns[12] = {170, 171, 172, 173, 174, 175, 193, 194, 195, 196, 197, 198};

} // namespace leveltest

class LevelFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ResetGameRandom();
        game->inkButton = AddButton("ink");
        game->tattooReadyButton = AddButton("tattooReady");
        game->abortGameButton = AddButton("abortGame");
        game->startGameButton = AddButton("mmStartGame");
        game->okButton = AddButton("ok");
        // Each photograph has its own colour; each design is white with one black dot whose
        // column tells the designs apart.
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t colour = 0x204020u + 0x101010u * static_cast<std::uint32_t>(i);
            RegisterPicture(leveltest::kPhotographs[i], 240, 320,
                            [colour](int, int) { return colour; });
        }
        for (int k = 0; k < 12; ++k) {
            RegisterPicture(leveltest::kDesigns[k], 95, 165, [k](int x, int y) {
                return (x == 10 + k && y == 20) ? 0x000000u : 0xFFFFFFu;
            });
        }
        game->frameTimer.Mark();
    }

    void TearDown() override {
        port::ClearResourceOverrides();
        // Tests after this one start from a fresh generator too, as a new run would.
        ResetGameRandom();
        GameFixture::TearDown();
    }

    CButton* AddButton(const std::string& name) {
        auto* button = new CButton();
        button->owner = game.get();
        button->name = name;
        game->buttons.push_back(button);
        return button;
    }

    void RegisterPicture(int id, int width, int height,
                         const std::function<std::uint32_t(int, int)>& colour) {
        pictures_[id] = leveltest::EncodePng(width, height, colour);
        port::OverrideResource("GIF", id, pictures_[id].data(), pictures_[id].size());
    }

    // What the logic tick does in a level after measuring dt: the cool-down, then the level step.
    void Step(double dt) {
        game->frameDelta = dt;
        game->voiceCooldown -= dt;
        game->TickTattooing();
    }

    std::uint8_t Cell(int x, int y) const { return game->inkGrid[y * game->gridWidth + x]; }
    static std::uint16_t& At(CGDIBitmap& image, int x, int y) {
        return image.bitmap->pixels[x + y * image.bitmap->width];
    }
    std::uint16_t Ink(int x, int y) const { return At(game->inkImage, x, y); }

    // A blank skin and stencil of the game's sizes, filled with one colour each.
    void FillImages(std::uint16_t skin, std::uint16_t stencil) {
        game->skinImage.Create(240, 320);
        std::fill_n(game->skinImage.bitmap->pixels, 240 * 320, skin);
        game->stencilImage.Create(95, 165);
        std::fill_n(game->stencilImage.bitmap->pixels, 95 * 165, stencil);
    }

    void ClearStencil() { std::fill_n(game->stencilImage.bitmap->pixels, 95 * 165, 0); }
    void Mark(int x, int y) { At(game->stencilImage, x, y) = 0x07C0; }

    void Press(int cellX, int cellY) {
        game->penDown = true;
        game->penX = game->gridX + cellX;
        game->penY = game->gridY + cellY;
    }

  private:
    std::map<int, std::vector<std::uint8_t>> pictures_;
};
