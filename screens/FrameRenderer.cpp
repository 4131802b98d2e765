#include "game/Game.h"
#include "gfx/GX.h"
#include "gfx/STGapiBuffer.h"
#include "screens/ScreenParts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kCorner = 8;

// Pixel (column, row) of a corner piece, or nothing when the piece is missing or too small.
bool PiecePixel(const CGDIBitmap& piece, int column, int row, std::uint16_t& pixel) {
    const NativeBitmap* bitmap = piece.bitmap;
    if (bitmap == nullptr || bitmap->pixels == nullptr || column >= bitmap->width ||
        row >= bitmap->height) {
        return false;
    }
    pixel = bitmap->pixels[column + static_cast<std::size_t>(row) * bitmap->width];
    return true;
}

// Columns left .. right - 1 of rows top .. bottom - 1 set to colour, limited to the buffer:
// a panel that reaches past the back buffer loses the part outside, nothing more.
void Fill(std::uint16_t* buffer, std::int32_t width, std::int32_t height, std::int64_t left,
          std::int64_t top, std::int64_t right, std::int64_t bottom, std::uint16_t colour) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width);
    bottom = std::min<std::int64_t>(bottom, height);
    for (std::int64_t row = top; row < bottom; ++row) {
        std::uint16_t* line = buffer + row * width;
        CSTGapiBuffer::FillPixels(line + left,
                                  static_cast<std::size_t>(std::max(left, right) - left), colour);
    }
}

// The left or right band: for every row top .. bottom - 1, columns x .. x + 7 take the colours
// of the piece's bottom row (those it has), limited to the buffer. Row by row rather than column
// by column: eight pixels a row in one pass instead of one pixel a row in eight passes.
void FillBand(std::uint16_t* buffer, std::int32_t width, std::int32_t height, std::int64_t x,
              std::int64_t top, std::int64_t bottom, const CGDIBitmap& piece) {
    std::uint16_t colours[kCorner] = {};
    bool has[kCorner] = {};
    for (int k = 0; k < kCorner; ++k) {
        has[k] = PiecePixel(piece, k, kCorner - 1, colours[k]) && x + k >= 0 && x + k < width;
    }
    const bool whole = std::all_of(has, has + kCorner, [](bool b) { return b; });
    top = std::max<std::int64_t>(top, 0);
    bottom = std::min<std::int64_t>(bottom, height);
    for (std::int64_t row = top; row < bottom; ++row) {
        std::uint16_t* line = buffer + row * width;
        if (whole) {
            std::memcpy(line + x, colours, sizeof colours);
            continue;
        }
        for (int k = 0; k < kCorner; ++k) {
            if (has[k]) {
                line[x + k] = colours[k];
            }
        }
    }
}

// Whether the three pieces the bands and the interior take their colours from have them all, so
// that every pixel of those is written.
bool PanelPiecesWhole(const CGDIBitmap* pieces) {
    for (int piece = 0; piece < 3; ++piece) {
        const NativeBitmap* bitmap = pieces[piece].bitmap;
        if (bitmap == nullptr || bitmap->pixels == nullptr || bitmap->width < kCorner ||
            bitmap->height < kCorner) {
            return false;
        }
    }
    return true;
}

// The panel's bands and interior, which DrawPanel writes whatever lies below; its corners are
// left out (they are keyed, and small).
void CoverPanel(CCoverMask& mask, const CGDIBitmap* pieces, std::int64_t x, std::int64_t y,
                std::int64_t width, std::int64_t height) {
    if (!PanelPiecesWhole(pieces)) {
        return;
    }
    const std::int64_t w = std::max<std::int64_t>(width, 2 * kCorner);
    const std::int64_t h = std::max<std::int64_t>(height, 2 * kCorner);
    mask.CoverRect(x + kCorner, y, x + w - kCorner, y + h);
    mask.CoverRect(x, y + kCorner, x + w, y + h - kCorner);
}

// What lies over each state's screen, in the order it is drawn: the live buttons, then the
// question's panel (from the top of the screen down by its openness), its text once it is open,
// and its answer buttons. RenderFrame walks it twice, to mark what it covers and to draw it.
template <typename Button, typename Panel, typename Text>
void EachLayerAboveTheScreen(CGame& game, Button&& button, Panel&& panel, Text&& text) {
    for (CButton* shown : game.buttons) {
        if (shown != nullptr && shown != game.okButton && shown != game.noButton &&
            shown->IsLive()) {
            button(*shown);
        }
    }
    if (game.dialogPhase <= 0) {
        return;
    }
    const auto h = static_cast<std::int32_t>(game.dialogOpenness * 160.0);
    panel(std::int64_t{game.screenHeightMetric} - h / 2 - 90, h);
    if (game.dialogPhase == 2) {
        text();
    }
    for (CButton* answer : {game.okButton, game.noButton}) {
        if (answer != nullptr && answer->IsLive()) {
            button(*answer);
        }
    }
}

// The screens drawn over the plasma, which is dear to draw and writes every pixel.
bool OverThePlasma(int state) {
    return state == StateMenu || state == StateLevelResult || state == StateCredits ||
           state == StateHighScores;
}

// The back buffer is the surface the blits draw into, in the game's dense 240 x 320 layout:
// what drawing in place and the cover mask both take for granted.
bool DenseBackBuffer(const CGame& game) {
    const port::GXDisplayProperties& surface = gBackSurface.properties;
    return game.backBuffer != nullptr && gBackSurface.pixels == game.backBuffer &&
           game.screenWidth == port::kPictureWidth && game.screenHeight == port::kPictureHeight &&
           surface.cxWidth == port::kPictureWidth && surface.cyHeight == port::kPictureHeight &&
           surface.cBPP == 16 && gBackSurface.xStep == 1 &&
           gBackSurface.yStep == port::kPictureWidth;
}

} // namespace

bool CGame::DrawsEveryPixel() const {
    return OverThePlasma(state) && drawWholeFramesInPlace && plasmaPalette != nullptr &&
           DenseBackBuffer(*this);
}

void CGame::TakeBackBuffer() {
    if (!backBufferBehind) {
        return;
    }
    backBufferBehind = false;
    if (backBuffer != nullptr && screenWidth > 0 && screenHeight > 0) {
        port::CopyNewestFrame(backBuffer, static_cast<std::size_t>(screenWidth) *
                                              static_cast<std::size_t>(screenHeight));
    }
}

const std::uint16_t* CGame::RenderPicture() {
    RenderFrame();
    TakeBackBuffer();
    return backBuffer;
}

void CGame::RenderFrame() {
    // Over the second half of the closing fade the display is left alone.
    if (exitFade > 1.0) {
        return;
    }
    // A frame over the plasma writes every pixel (the plasma leaves out only what the layers
    // above it write), so it is drawn straight into the display's buffer: the copy of the back
    // buffer it saves cost a fifth of such a frame. Any other frame draws over the newest one in
    // the back buffer and is copied, as the handheld did.
    std::uint16_t* const ownBuffer = backBuffer;
    std::uint16_t* inPlace = nullptr;
    if (DrawsEveryPixel()) {
        inPlace = static_cast<std::uint16_t*>(port::GXBeginDraw());
    }
    if (inPlace != nullptr) {
        backBuffer = inPlace;
        BindBackSurface(inPlace);
    } else {
        TakeBackBuffer();
    }
    // The screen's own layers may leave out what the buttons and the question will cover. The
    // mask lies over the back buffer as the blits see it: the game's dense 240 x 320 layout.
    frameCover.active = frameCover.enabled && DenseBackBuffer(*this);
    if (frameCover.active) {
        // The buttons' shapes are worth marking only over the plasma; the photos below the
        // other screens are cheap copies.
        const bool plasma = OverThePlasma(state);
        // Each piece of the mask once to list it and, when the list differs from the last
        // frame's, once more to mark it. The question's text is keyed: it covers nothing.
        const auto eachPiece = [&](auto&& button, auto&& panel) {
            EachLayerAboveTheScreen(
                *this,
                [&](const CButton& shown) {
                    if (plasma) {
                        button(shown);
                    }
                },
                panel, [] {});
        };
        coverPieces.clear();
        eachPiece([&](const CButton& button) { coverPieces.push_back(button.CoverPiece()); },
                  [&](std::int64_t top, std::int32_t height) {
                      coverPieces.push_back({frameCornerImages, 10, top, 220, height});
                  });
        if (!frameCover.madeOfValid || coverPieces != frameCover.madeOf) {
            frameCover.Clear();
            eachPiece([&](const CButton& button) { button.Cover(frameCover); },
                      [&](std::int64_t top, std::int32_t height) {
                          CoverPanel(frameCover, frameCornerImages, 10, top, 220, height);
                      });
            frameCover.madeOf.swap(coverPieces);
            frameCover.madeOfValid = true;
        }
    } else {
        frameCover.madeOfValid = false;
    }
    switch (state) {
    case StateMenu:
        DrawMenuScreen();
        break;
    case StateTattooing:
        DrawTattooScreen();
        break;
    case StateLevelResult:
        DrawResultScreen();
        break;
    case StateGameOver:
        DrawGameOverScreen();
        break;
    case StateCredits:
        DrawCreditsScreen();
        break;
    case StateVictory:
        DrawVictoryScreen();
        break;
    case StateHighScores:
        DrawHighScoreScreen();
        break;
    default:
        break;
    }
    frameCover.active = false;
    EachLayerAboveTheScreen(
        *this, [](CButton& button) { button.Draw(); },
        [this](std::int64_t top, std::int32_t height) {
            DrawPanel(10, static_cast<int>(top), 220, height);
        },
        [this] { smallFont.DrawText(dialogText, 20, screenHeightMetric - 160, 0.0); });
    if (inPlace != nullptr) {
        port::GXEndDraw();
        backBuffer = ownBuffer;
        BindBackSurface(ownBuffer);
        backBufferBehind = true;
        return;
    }
    void* display = port::GXBeginDraw();
    // Without a display (not open, or already closed) there is nowhere to copy to.
    if (display != nullptr) {
        if (backBuffer != nullptr && screenWidth > 0 && screenHeight > 0) {
            const std::size_t pixels = std::min(
                static_cast<std::size_t>(screenWidth) * static_cast<std::size_t>(screenHeight),
                static_cast<std::size_t>(port::kPictureWidth) * port::kPictureHeight);
            std::memcpy(display, backBuffer, pixels * sizeof(std::uint16_t));
        }
        port::GXEndDraw();
    }
}

void CGame::DrawPanel(int x, int y, int width, int height) {
    const std::int64_t w = std::max(width, 2 * kCorner);
    const std::int64_t h = std::max(height, 2 * kCorner);
    const CGDIBitmap& topLeft = frameCornerImages[0];
    const CGDIBitmap& topRight = frameCornerImages[1];
    const CGDIBitmap& bottomLeft = frameCornerImages[2];
    const CGDIBitmap& bottomRight = frameCornerImages[3];
    // Corner positions past the 32-bit range cannot be on the screen: skip them rather than wrap.
    const auto corner = [](const CGDIBitmap& piece, std::int64_t px, std::int64_t py) {
        if (px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX) {
            screens::BlitWholeKeyed(piece, static_cast<std::int32_t>(px),
                                    static_cast<std::int32_t>(py));
        }
    };
    corner(topLeft, x, y);
    corner(bottomLeft, x, y + h - kCorner);
    corner(topRight, x + w - kCorner, y);
    corner(bottomRight, x + w - kCorner, y + h - kCorner);
    if (backBuffer == nullptr) {
        return;
    }
    const std::int64_t innerLeft = std::int64_t{x} + kCorner;
    const std::int64_t innerRight = std::int64_t{x} + w - kCorner;
    const std::int64_t innerTop = std::int64_t{y} + kCorner;
    const std::int64_t innerBottom = std::int64_t{y} + h - kCorner;
    std::uint16_t colour = 0;
    for (int r = 0; r < kCorner; ++r) {
        if (PiecePixel(topLeft, kCorner - 1, r, colour)) {
            Fill(backBuffer, screenWidth, screenHeight, innerLeft, std::int64_t{y} + r, innerRight,
                 std::int64_t{y} + r + 1, colour);
        }
    }
    for (int r = 0; r < kCorner; ++r) {
        if (PiecePixel(bottomLeft, kCorner - 1, r, colour)) {
            Fill(backBuffer, screenWidth, screenHeight, innerLeft, innerBottom + r, innerRight,
                 innerBottom + r + 1, colour);
        }
    }
    FillBand(backBuffer, screenWidth, screenHeight, x, innerTop, innerBottom, topLeft);
    FillBand(backBuffer, screenWidth, screenHeight, innerRight, innerTop, innerBottom, topRight);
    if (PiecePixel(topLeft, kCorner - 1, kCorner - 1, colour)) {
        Fill(backBuffer, screenWidth, screenHeight, innerLeft, innerTop, innerRight, innerBottom,
             colour);
    }
}
