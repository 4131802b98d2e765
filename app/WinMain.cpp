#include "app/WinMain.h"

#include "app/RenderThread.h"
#include "game/Game.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlSystem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

void PrintUsage() {
    std::puts("Usage: tattoo [--help] [--version]\n"
              "Starts the game in a window. The mouse or a finger is the stylus;\n"
              "F11 or Alt+Enter toggles full screen.");
}

} // namespace

int RunGame() {
    CGame* game = new CGame();
    gGameMain = game;
    game->CreateGameWindow("Tattoo", 240, 320);
    renderThreadRunning.store(true);
    std::thread renderThread(RenderThreadMain, nullptr);
    game->RunMessageLoop();
    renderThreadRunning.store(false);
    // The handheld waited at most 2000 ms and then went on; going on while the thread may still
    // draw would destroy the game under it, so wait for it to end.
    renderThread.join();
    game->Shutdown();
    delete game;
    gGameMain = nullptr;
    return 0;
}

int TattooMain(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tattoo %s\n", TATTOO_VERSION);
            return 0;
        }
        std::fprintf(stderr, "tattoo: unknown option '%s' (try --help)\n", argv[i]);
        return 2;
    }
    std::string error;
    if (!port::UseSdlSystem(&error)) {
        std::fprintf(stderr, "tattoo: %s\n", error.c_str());
        return 1;
    }
    // Before LoadAssets starts the sound system; without a sound device the game plays silent.
    port::UseSdlAudioOutput();
    const int result = RunGame();
    port::EndSdlSystem();
    return result;
}
