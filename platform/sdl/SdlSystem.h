#pragma once
// The desktop back end over SDL2. This header names no SDL type, so the entry can include it.
#include <cstdint>
#include <string>

namespace port {

// Starts SDL's video, makes the (hidden) game window and installs the SDL back end. False, with
// a one-line reason in *error, when there is no display to open a window on.
bool UseSdlSystem(std::string* error);

// Puts the headless back end back and closes SDL.
void EndSdlSystem();

// For benchmarks: told on the main thread after each new frame reached the window, with its
// number and the performance-counter values when it was handed over, when the main thread began
// to show it and when it was shown.
using PresentObserver = void (*)(std::uint64_t number, std::uint64_t handed, std::uint64_t started,
                                 std::uint64_t shown);
void SetSdlPresentObserver(PresentObserver observer);

// For tests: the display refresh that paces frames shown from the main thread, in milliseconds
// (0, the default: the display's own), so that "within one refresh" does not hang on how fast a
// loaded machine runs the test.
void SetSdlRefreshPeriod(std::uint32_t milliseconds);

} // namespace port
