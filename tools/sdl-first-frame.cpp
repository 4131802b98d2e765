// The yardstick for the game's start in a window: the least an SDL2 program does to show one
// frame, the way the game shows its frames (the window surface, no renderer), in a window at the
// largest whole scale of 240 x 320 that fits the desktop. Prints the monotonic time at which the
// frame was handed to the display ("shown SECONDS"), then exits.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl-first-frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect usable{0, 0, 240, 320};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = std::max(1, std::min(usable.w / 240, usable.h / 320));
    SDL_Window* window =
        SDL_CreateWindow("sdl-first-frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         240 * scale, 320 * scale, SDL_WINDOW_RESIZABLE);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "sdl-first-frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 40, 120));
    SDL_UpdateWindowSurface(window);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("shown %.9f\nscale %d\n",
                static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9, scale);
    std::fflush(stdout);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
