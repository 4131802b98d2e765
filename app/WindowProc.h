#pragma once
#include "platform/System.h"

// The game window's procedure: paints, keys and the stylus.
port::LRESULT WindowProc(port::HWND window, unsigned int message, port::WPARAM wParam,
                         port::LPARAM lParam);

// The window is shown, and may be asked to paint, before the back buffer and the assets exist;
// paint messages draw only once the window set-up has opened them (and until shutdown closes them).
void SetPaintEnabled(bool enabled);
bool PaintEnabled();
