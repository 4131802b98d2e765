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

} // namespace port
