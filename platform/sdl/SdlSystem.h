#pragma once
// The desktop back end over SDL2. This header names no SDL type, so the entry can include it.
#include <string>

namespace port {

// Starts SDL's video, makes the (hidden) game window and installs the SDL back end. False, with
// a one-line reason in *error, when there is no display to open a window on.
bool UseSdlSystem(std::string* error);

// Puts the headless back end back and closes SDL.
void EndSdlSystem();

} // namespace port
