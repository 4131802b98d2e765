#include "app/GameLock.h"
#include "game/Game.h"
#include "platform/System.h"

#include <mutex>

void CGame::RunMessageLoop() {
    // The queue is polled outside the lock: taking a message may present a frame, which reads
    // only the display layer's copy, never the game.
    while (running) {
        port::MSG message;
        if (port::PeekMessageW(&message, nullptr, 0, 0, port::PM_REMOVE)) {
            if (message.message == port::WM_QUIT) {
                return;
            }
            std::lock_guard<std::mutex> guard(GameLock());
            port::TranslateMessage(&message);
            port::DispatchMessageW(&message);
        } else {
            {
                std::lock_guard<std::mutex> guard(GameLock());
                Tick();
            }
            port::Sleep(10);
        }
    }
}
