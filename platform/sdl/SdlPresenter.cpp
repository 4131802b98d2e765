#include "platform/sdl/SdlPresenter.h"

#include "platform/sdl/FrameScaler.h"

namespace port::sdl {

bool SdlPresenter::Present(SDL_Window* window, const std::vector<std::uint16_t>& frame,
                           VisibleRect visible) {
    if (window == nullptr ||
        frame.size() < static_cast<std::size_t>(kPictureWidth) * kPictureHeight) {
        return false;
    }
    // Fetched every time: SDL replaces the surface when the window is resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return false;
    }
    const SDL_PixelFormat* format = surface->format;
    if (format->format != tableFormat_ || table_.empty()) {
        table_ = BuildColourTable([format](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return static_cast<std::uint32_t>(SDL_MapRGB(format, r, g, b));
        });
        black_ = SDL_MapRGB(format, 0, 0, 0);
        direct_ = format->BytesPerPixel == 4 ? FindDirectFormat(table_) : DirectFormat{};
        tableFormat_ = format->format;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    ScaleTarget target;
    target.pixels = static_cast<std::uint8_t*>(surface->pixels);
    target.pitch = surface->pitch;
    target.width = surface->w;
    target.height = surface->h;
    target.bytesPerPixel = format->BytesPerPixel;
    target.direct = direct_;
    ScaleFrame(frame.data(), table_.data(), black_, target, FitPicture(surface->w, surface->h),
               visible);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return SDL_UpdateWindowSurface(window) == 0;
}

} // namespace port::sdl
