#include "platform/sdl/SdlPresenter.h"

#include "platform/kit/FrameScaler.h"

namespace port::sdl {

bool SdlPresenter::Present(SDL_Window* window, const std::vector<std::uint16_t>& frame,
                           kit::VisibleRect visible, bool whole) {
    if (window == nullptr || frame.size() < kPicturePixels) {
        return false;
    }
    // Fetched every time: SDL replaces the surface when the window is resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return false;
    }
    const SDL_PixelFormat* format = surface->format;
    if (format->format != tableFormat_ || table_.empty()) {
        table_ = kit::BuildColourTable([format](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return static_cast<std::uint32_t>(SDL_MapRGB(format, r, g, b));
        });
        black_ = SDL_MapRGB(format, 0, 0, 0);
        direct_ = format->BytesPerPixel == 4 ? kit::FindDirectFormat(table_) : kit::DirectFormat{};
        tableFormat_ = format->format;
    }
    const Drawn drawing{surface,        surface->pixels, surface->w, surface->h,
                        surface->pitch, format->format,  visible};
    // Only this code writes into the surface, so it still holds the frame drawn last; SDL makes
    // a new one when the window is resized.
    const bool changesOnly = !whole && drawnValid_ && drawing == drawn_;
    drawnValid_ = false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    kit::ScaleTarget target;
    target.pixels = static_cast<std::uint8_t*>(surface->pixels);
    target.pitch = surface->pitch;
    target.width = surface->w;
    target.height = surface->h;
    target.bytesPerPixel = format->BytesPerPixel;
    target.direct = direct_;
    const kit::Letterbox box = kit::FitPicture(surface->w, surface->h);
    if (changesOnly) {
        kit::ScaleFrameChanges(frame.data(), onSurface_.data(), table_.data(), black_, target, box,
                               visible, changed_);
    } else {
        kit::ScaleFrame(frame.data(), table_.data(), black_, target, box, visible);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    bool shown = true;
    drewAnything_ = !changesOnly || !changed_.empty();
    if (!changesOnly) {
        shown = SDL_UpdateWindowSurface(window) == 0;
    } else if (!changed_.empty()) { // else the window shows this picture already
        rects_.clear();
        for (const kit::SurfaceArea& area : changed_) {
            rects_.push_back(
                SDL_Rect{area.left, area.top, area.right - area.left, area.bottom - area.top});
        }
        shown = SDL_UpdateWindowSurfaceRects(window, rects_.data(),
                                             static_cast<int>(rects_.size())) == 0;
    }
    // After a failed update the window may show anything: the next frame is sent whole.
    onSurface_.assign(frame.begin(), frame.begin() + kPicturePixels);
    drawn_ = drawing;
    drawnValid_ = shown;
    return shown;
}

} // namespace port::sdl
