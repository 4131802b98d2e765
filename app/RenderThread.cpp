#include "app/RenderThread.h"

#include "app/GameLock.h"
#include "game/Game.h"
#include "platform/System.h"

#include <mutex>

std::atomic<bool> renderThreadRunning{true};

int RenderThreadMain(void*) {
    port::SetThreadPriorityBelowNormal();
    while (renderThreadRunning.load()) {
        {
            std::lock_guard<std::mutex> guard(GameLock());
            gGameMain->RenderFrame();
        }
        // 35 ms from one frame's start to the next, not 35 ms after each one ends (the
        // handheld's Sleep): the frames reach the window evenly.
        port::SleepPaced(35);
    }
    return 0;
}

bool RenderFrameIfUnlocked() {
    std::unique_lock<std::mutex> lock(GameLock(), std::try_to_lock);
    if (!lock.owns_lock()) {
        return false;
    }
    gGameMain->RenderFrame();
    return true;
}
