#pragma once
#include "platform/System.h"

// The handheld's GDI helper. The game never draws through it (every frame goes through the
// display library); only its creation and release remain, and here they hold nothing.
class CGDISurface {
  public:
    void SetWindow(port::HWND handle) { window = handle; }
    void CreateMemoryContext(port::HWND, int width, int height) {
        contextWidth = width;
        contextHeight = height;
    }
    void ReleaseMemoryContext() {
        contextWidth = 0;
        contextHeight = 0;
    }

    port::HWND window = nullptr;
    int contextWidth = 0;
    int contextHeight = 0;
};
