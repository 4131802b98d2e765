#pragma once
// What a back end keeps for one window. The game only ever holds an HWND.
#include "platform/System.h"

#include <memory>
#include <string>

namespace port {

struct Window {
    std::string title;
    WNDPROC proc = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    bool needsPaint = true;
    bool destroyed = false;
};

// Moves and sizes the window (a size of zero or less is empty); it then needs a paint.
inline void PlaceWindow(Window& window, int x, int y, int width, int height) {
    window.x = x;
    window.y = y;
    window.width = width > 0 ? width : 0;
    window.height = height > 0 ? height : 0;
    window.needsPaint = true;
}

// A new window of the game's, hidden until shown unless `visible`.
inline std::unique_ptr<Window> MakeWindow(const std::string& title, int width, int height,
                                          WNDPROC proc, bool visible = false) {
    auto window = std::make_unique<Window>();
    window->title = title;
    window->proc = proc;
    window->width = width;
    window->height = height;
    window->visible = visible;
    return window;
}

// Marks the window gone and tells its procedure (WM_DESTROY); false, and nothing done, when it
// was gone already.
inline bool EndWindow(Window& window) {
    if (window.destroyed) {
        return false;
    }
    window.destroyed = true;
    window.visible = false;
    SendMessageW(&window, WM_DESTROY, 0, 0);
    return true;
}

// UpdateWindow: paints at once, through the window procedure, when the window needs a paint.
inline void PaintIfNeeded(Window& window) {
    if (!window.destroyed && window.needsPaint) {
        SendMessageW(&window, WM_PAINT, 0, 0);
    }
}

} // namespace port
