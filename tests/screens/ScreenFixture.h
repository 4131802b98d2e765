#pragma once
// A game on the headless back end with fonts, corner pieces and pictures made in memory, and an
// "expected" canvas on which a test draws, from the game's drawing rules, the frame it expects.
#include "gfx/STGapiBuffer.h"
#include "screens/PlasmaKernel.h"
#include "tests/support/GameFixture.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class ScreenFixture : public GameFixture {
  protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;

    void SetUp() override {
        GameFixture::SetUp();
        MakeFont(game->smallFont, 19, 20);
        MakeFont(game->largeFont, 38, 40);
        for (int piece = 0; piece < 4; ++piece) {
            CGDIBitmap& image = game->frameCornerImages[piece];
            ASSERT_EQ(image.Create(8, 8), 1);
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 8; ++c) {
                    image.bitmap->pixels[c + r * 8] = PiecePixel(piece, c, r);
                }
            }
        }
        expected.assign(kWidth * kHeight, 0);
    }

    // Every glyph cell a block of its own colour, as wide as 3 + n % 5 columns: texts,
    // positions and which glyph lies over which all show in the pixels.
    static void MakeFont(CBitmapFont& font, int width, int cellHeight) {
        CGDIBitmap strip;
        ASSERT_EQ(strip.Create(width, cellHeight * 58), 1);
        for (int n = 0; n < 58; ++n) {
            for (int r = 1; r < cellHeight - 1; ++r) {
                for (int c = 0; c <= 2 + n % 5; ++c) {
                    strip.bitmap->pixels[c + (n * cellHeight + r) * width] = GlyphColour(n);
                }
            }
        }
        font.LoadFromStrip(strip);
        ASSERT_EQ(font.glyphHeight, cellHeight);
    }
    static std::uint16_t GlyphColour(int cell) {
        return static_cast<std::uint16_t>(0x8001 + cell * 0x0101);
    }

    // Corner piece pixels: all different, black at the outer corner (transparent).
    static std::uint16_t PiecePixel(int piece, int c, int r) {
        const bool outside = (piece == 0 && c == 0 && r == 0) || (piece == 1 && c == 7 && r == 0) ||
                             (piece == 2 && c == 0 && r == 7) || (piece == 3 && c == 7 && r == 7);
        return outside ? 0 : static_cast<std::uint16_t>(0x1000 * (piece + 1) + r * 8 + c + 1);
    }

    // An image whose pixels all differ, with every fifth pixel black.
    static void MakePicture(CGDIBitmap& image, int width, int height, std::uint16_t seed) {
        ASSERT_EQ(image.Create(width, height), 1);
        for (int i = 0; i < width * height; ++i) {
            image.bitmap->pixels[i] =
                i % 5 == 0 ? 0 : static_cast<std::uint16_t>(seed + static_cast<unsigned>(i) * 7u);
        }
    }

    void FillBackBuffer(std::uint16_t colour) {
        std::fill_n(game->backBuffer, kWidth * kHeight, colour);
    }

    // The expected canvas, drawn with the same primitives the screens are made of.
    void ExpectFill(std::uint16_t colour) { std::fill(expected.begin(), expected.end(), colour); }
    void ExpectPlasma() {
        plasma::DrawReference(plasma::PlasmaTime(game->effectTime), sineTable, cosineTable,
                              game->plasmaPalette, expected.data());
    }
    void ExpectText(const CBitmapFont& font, const std::string& text, int x, int y,
                    double scatter) {
        BindBackSurface(expected.data());
        font.DrawText(text, x, y, scatter);
        BindBackSurface(game->backBuffer);
    }
    void ExpectCentred(const CBitmapFont& font, const std::string& text, int column, int y,
                       double scatter) {
        ExpectText(font, text, column - font.TextWidth(text) / 2, y, scatter);
    }
    void ExpectImage(const CGDIBitmap& image, int x, int y, bool keyed) {
        BindBackSurface(expected.data());
        gBackSurface.BlitClipped(x, y, image.bitmap->width, image.bitmap->height, image.bitmap, 0,
                                 0, keyed ? 0u : CSTGapiBuffer::kNoKey);
        BindBackSurface(game->backBuffer);
    }
    // The panel as described: four keyed corners, bands from the pieces' edge pixels, the
    // interior from the top-left piece's inner corner. Only for panels inside the canvas.
    void ExpectPanel(int x, int y, int w, int h) {
        const auto put = [this](int px, int py, std::uint16_t colour) {
            if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) {
                expected[px + py * kWidth] = colour;
            }
        };
        const int cornerX[4] = {x, x + w - 8, x, x + w - 8};
        const int cornerY[4] = {y, y, y + h - 8, y + h - 8};
        for (int piece = 0; piece < 4; ++piece) {
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 8; ++c) {
                    if (PiecePixel(piece, c, r) != 0) {
                        put(cornerX[piece] + c, cornerY[piece] + r, PiecePixel(piece, c, r));
                    }
                }
            }
        }
        for (int px = x + 8; px < x + w - 8; ++px) {
            for (int r = 0; r < 8; ++r) {
                put(px, y + r, PiecePixel(0, 7, r));
                put(px, y + h - 8 + r, PiecePixel(2, 7, r));
            }
        }
        for (int py = y + 8; py < y + h - 8; ++py) {
            for (int k = 0; k < 8; ++k) {
                put(x + k, py, PiecePixel(0, k, 7));
                put(x + w - 8 + k, py, PiecePixel(1, k, 7));
            }
            for (int px = x + 8; px < x + w - 8; ++px) {
                put(px, py, PiecePixel(0, 7, 7));
            }
        }
    }

    // The back buffer against the expected canvas, with the first few differences named.
    ::testing::AssertionResult FrameIsExpected() const {
        int wrong = 0;
        std::string where;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            if (game->backBuffer[i] != expected[i]) {
                if (wrong < 4) {
                    where +=
                        " (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ")";
                }
                ++wrong;
            }
        }
        if (wrong == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << wrong << " pixels differ, first at" << where;
    }

    // How many pixels the expected canvas has that a canvas of plain colour would not.
    int ExpectedPixelsOtherThan(std::uint16_t colour) const {
        return static_cast<int>(std::count_if(expected.begin(), expected.end(),
                                              [colour](std::uint16_t p) { return p != colour; }));
    }

    std::vector<std::uint16_t> expected;
};
