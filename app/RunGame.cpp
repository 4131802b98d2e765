#include "app/RunGame.h"

#include "app/RenderThread.h"
#include "game/Game.h"
#include "platform/SleepingWork.h"
#include "platform/Threads.h"

#include <cstdio>
#include <system_error>
#include <thread>

int RunGame(void (*afterLoop)(CGame&)) {
    CGame* game = new CGame();
    gGameMain = game;
    game->CreateGameWindow("Tattoo", 240, 320);
    renderThreadRunning.store(true);
    std::thread renderThread;
    if (port::ThreadsAvailable()) {
        try {
            renderThread = port::StartThread([] { RenderThreadMain(nullptr); });
        } catch (const std::system_error& error) {
            // Out of threads (a process limit): the game cannot draw, so it ends at once with
            // one line instead of the abort an uncaught exception gives.
            std::fprintf(stderr, "tattoo: cannot start the render thread (%s)\n", error.what());
            renderThreadRunning.store(false);
            game->Shutdown();
            delete game;
            gGameMain = nullptr;
            return 1;
        }
    } else {
        port::RunInsideSleeps(&RenderFrameIfUnlocked, 35);
    }
    game->RunMessageLoop();
    if (afterLoop != nullptr) {
        afterLoop(*game);
    }
    renderThreadRunning.store(false);
    // The handheld waited at most 2000 ms and then went on; going on while the thread may still
    // draw would destroy the game under it, so wait for it to end.
    if (renderThread.joinable()) {
        renderThread.join();
    } else {
        port::RunInsideSleeps({}, 0);
    }
    game->Shutdown();
    delete game;
    gGameMain = nullptr;
    return 0;
}
