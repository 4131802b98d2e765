#include "app/WinMain.h"

#include <cstdio>

// Placeholder until the window and the game loop land: says so and exits cleanly.
int TattooMain(int, char**) {
    std::puts("Tattoo: the game window is not built yet.");
    return 0;
}
