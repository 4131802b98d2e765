#pragma once
// What a back end keeps for one window. The game only ever holds an HWND.
#include "platform/System.h"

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

} // namespace port
