#include "app/RunGame.h"

#include "app/RenderThread.h"
#include "game/Game.h"
#include "platform/SleepingWork.h"

#include <thread>

int RunGame(void (*afterLoop)(CGame&)) {
    CGame* game = new CGame();
    gGameMain = game;
    game->CreateGameWindow("Tattoo", 240, 320);
    renderThreadRunning.store(true);
    std::thread renderThread;
    if (port::ThreadsAvailable()) {
        renderThread = std::thread(RenderThreadMain, nullptr);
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
