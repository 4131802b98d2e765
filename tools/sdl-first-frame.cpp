// The yardstick for the game's start in a window: the least an SDL2 program does to show one
// frame, the way the game shows its frames (the window surface, no renderer), in a window at the
// largest whole scale of 240 x 320 that fits the desktop. Prints the monotonic time at which the
// frame was handed to the display ("shown SECONDS"), then exits.
// With --updates N it then hands N more frames, each a new picture in every pixel, 35 ms apart,
// and prints how long each took to hand over ("update.median" and "update.p99", milliseconds):
// what the display server alone costs a frame of the game that changes whole (its copy of the
// surface and the round trip), the floor under the game's "drawn to on screen".
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

void HandOver(SDL_Window* window, int updates) {
    std::vector<double> took;
    for (int i = 0; i < updates; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) {
            return;
        }
        SDL_FillRect(surface, nullptr,
                     SDL_MapRGB(surface->format, static_cast<Uint8>(i * 37), 40,
                                static_cast<Uint8>(255 - i * 11)));
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_UpdateWindowSurface(window);
        const Uint64 end = SDL_GetPerformanceCounter();
        took.push_back(1000.0 * static_cast<double>(end - start) /
                       static_cast<double>(SDL_GetPerformanceFrequency()));
        SDL_Delay(35);
    }
    if (took.empty()) {
        return;
    }
    std::sort(took.begin(), took.end());
    const auto at = [&](double p) {
        return took[static_cast<std::size_t>(p / 100.0 * static_cast<double>(took.size() - 1))];
    };
    std::printf("update.median %.6f\nupdate.p99 %.6f\n", at(50.0), at(99.0));
}

} // namespace

int main(int argc, char** argv) {
    int updates = 0;
    if (argc == 3 && std::strcmp(argv[1], "--updates") == 0) {
        updates = std::max(1, std::atoi(argv[2]));
    }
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
    if (updates > 0) {
        HandOver(window, updates);
        std::fflush(stdout);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
