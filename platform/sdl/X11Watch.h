#pragma once
// The game's X window destroyed by another client (a window manager's "destroy", `xdotool
// windowclose`) while the connection to the X server lives on.
#include <SDL.h>

namespace port::sdl {

// From now on an X error about `window` (it no longer exists) is noted instead of ending the
// process through Xlib's default handler, and the window's DestroyNotify reaches SDL's queue as
// a system event. Nothing outside X11.
void WatchX11Window(SDL_Window* window);

// True when `event` says the watched window was destroyed.
bool IsX11WindowDestroyed(const SDL_Event& event);

// After the window is destroyed, and before SDL_Quit: the errors its destruction may still
// draw come back while the handler above is in place (SDL puts Xlib's own back as it ends).
void SettleX11Window();

// True once an X error has said the watched window is gone.
bool X11WindowGone();

} // namespace port::sdl
