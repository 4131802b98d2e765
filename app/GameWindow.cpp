#include "app/WindowProc.h"
#include "audio/FSound.h"
#include "game/Game.h"
#include "gfx/GX.h"
#include "gfx/STGapiBuffer.h"
#include "platform/System.h"

#include <cstddef>

int CGame::CreateGameWindow(const char* className, int width, int height) {
    // The class registration of the handheld is folded into the back end's window creation.
    hwnd = port::CurrentSystem().CreateWindow(className, width, height, WindowProc);
    port::ShowWindow(hwnd, port::SW_SHOWNORMAL);
    port::UpdateWindow(hwnd);
    gdiSurface.CreateMemoryContext(hwnd, width, height);
    gdiSurface.SetWindow(hwnd);
    screenHeight = height;
    screenWidth = width;
    screenWidthMetric = port::GetSystemMetrics(port::SM_CXSCREEN);
    screenHeightMetric = port::GetSystemMetrics(port::SM_CYSCREEN);
    port::GXOpenDisplay(hwnd, port::GX_FULLSCREEN);
    // Cleared rather than left undefined: the first frames may show it before anything is drawn.
    backBuffer = new std::uint16_t[static_cast<std::size_t>(width) * height]();
    BindBackSurface(backBuffer);
    displayProperties = port::GXGetDisplayProperties();
    LoadAssets();
    SetPaintEnabled(true);
    return 0;
}

int CGame::Shutdown() {
    // Buttons go below; a paint from here on must not draw them.
    SetPaintEnabled(false);
    needleSound.Stop();
    for (CButton* button : buttons) {
        delete button;
    }
    buttons.clear();
    okButton = noButton = inkButton = tattooReadyButton = abortGameButton = nullptr;
    startGameButton = highScoreButton = creditsButton = exitGameButton = nullptr;
    needleSound.Free();
    port::GXCloseDisplay();
    gdiSurface.ReleaseMemoryContext();
    port::CurrentSystem().DestroyWindow(hwnd);
    port::FSOUND_Close();
    return 0;
}

void CGame::OnKeyDown(int) {}
