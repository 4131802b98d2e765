#pragma once
// Shows frames in the window's own surface: our whole-number nearest-neighbour scaling, black
// bars, no SDL_Renderer. Main thread only, like every SDL call.
#include "platform/kit/FrameScaler.h"
#include "platform/kit/Letterbox.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace port::sdl {

class SdlPresenter {
  public:
    // Draws the frame (240 x 320 RGB565) into the window surface and shows it; false when the
    // window has no surface to draw into. Unless `whole` is asked for (the window was exposed,
    // resized or shown), only what differs from the frame the surface holds is drawn and sent.
    bool Present(SDL_Window* window, const std::vector<std::uint16_t>& frame,
                 kit::VisibleRect visible, bool whole);
    // False when the last Present found the window showing that picture already.
    bool DrewAnything() const { return drewAnything_; }

  private:
    // How the picture in the surface was drawn: a frame is drawn over it by its changes only
    // while all of this stays the same.
    struct Drawn {
        SDL_Surface* surface = nullptr;
        void* pixels = nullptr;
        int width = 0;
        int height = 0;
        int pitch = 0;
        std::uint32_t format = SDL_PIXELFORMAT_UNKNOWN;
        kit::VisibleRect visible;
        bool operator==(const Drawn&) const = default;
    };

    std::vector<std::uint32_t> table_;
    std::uint32_t tableFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    std::uint32_t black_ = 0;
    kit::DirectFormat direct_;
    std::vector<std::uint16_t> onSurface_; // the frame the surface holds, when drawnValid_
    Drawn drawn_;
    bool drawnValid_ = false;
    bool drewAnything_ = false;
    std::vector<kit::SurfaceArea> changed_;
    std::vector<SDL_Rect> rects_;
};

} // namespace port::sdl
