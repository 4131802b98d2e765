#pragma once
// Shows frames in the window's own surface: our whole-number nearest-neighbour scaling, black
// bars, no SDL_Renderer. Main thread only, like every SDL call.
#include "platform/sdl/FrameScaler.h"
#include "platform/sdl/Letterbox.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace port::sdl {

class SdlPresenter {
  public:
    // Draws the frame (240 x 320 RGB565) into the window surface and shows it; false when the
    // window has no surface to draw into.
    bool Present(SDL_Window* window, const std::vector<std::uint16_t>& frame, VisibleRect visible);

  private:
    std::vector<std::uint32_t> table_;
    std::uint32_t tableFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    std::uint32_t black_ = 0;
    DirectFormat direct_;
};

} // namespace port::sdl
