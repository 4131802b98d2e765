/*
 * Translates window messages into calls on the game that gGame points to. Messages can arrive
 * while there is no game, so each case that uses it tests the pointer first. Except for
 * WM_DESTROY, every message also goes on to DefWindowProcW after the game has seen it.
 */
#include "app/WindowProc.h"

#include "game/Game.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<bool> paintEnabled{false};

// Unpacks x from the low 16 bits and y from the high 16: 0x00640032 gives x 50, y 100. With
// mirrorX on a screen 240 wide, that x becomes 190.
void SetPenPosition(CGame& game, port::LPARAM lParam) {
    const auto bits = static_cast<std::uint32_t>(lParam);
    const std::int32_t x = static_cast<std::int32_t>(bits & 0xFFFF);
    const std::int32_t y = static_cast<std::int32_t>((bits >> 16) & 0xFFFF);
    game.penX = game.mirrorX ? game.screenWidth - x : x;
    game.penY = y;
}

} // namespace

void SetPaintEnabled(bool enabled) {
    paintEnabled.store(enabled);
}
bool PaintEnabled() {
    return paintEnabled.load();
}

port::LRESULT WindowProc(port::HWND window, unsigned int message, port::WPARAM wParam,
                         port::LPARAM lParam) {
    switch (message) {
    case port::WM_DESTROY:
        port::PostQuitMessage(0);
        return 0;
    case port::WM_PAINT:
        if (gGame != nullptr && gGame->backBuffer != nullptr && PaintEnabled()) {
            gGame->RenderFrame();
        }
        break;
    case port::WM_KEYDOWN:
        if (gGame != nullptr) {
            gGame->OnKeyDown(static_cast<int>(wParam));
        }
        break;
    case port::WM_MOUSEMOVE:
        if (gGame != nullptr) {
            SetPenPosition(*gGame, lParam);
        }
        break;
    case port::WM_LBUTTONDOWN:
        if (gGame != nullptr) {
            SetPenPosition(*gGame, lParam);
            gGame->penDown = true;
            // A press that no button takes counts as work with the needle: its pitch drops to 0.8
            // and the tap is registered for pain.
            if (!gGame->HandleButtonPen(true)) {
                gGame->needleSound.SetPitch(0.8f);
                gGame->RegisterPainTap();
            }
        }
        break;
    case port::WM_LBUTTONUP:
        if (gGame != nullptr) {
            gGame->penDown = false;
            // The position is updated before the handlers run, so they judge the release where the
            // pen left the screen.
            SetPenPosition(*gGame, lParam);
            if (!gGame->HandleButtonPen(false)) {
                gGame->needleSound.SetPitch(1.0f);
            }
            gGame->HandleTap();
            // Cleared last, so HandleButtonPen and HandleTap still see whether a button was held.
            gGame->buttonGrabbed = false;
        }
        break;
    default:
        break;
    }
    return port::DefWindowProcW(window, message, wParam, lParam);
}
