#pragma once
#include <mutex>

// The one lock over the game object. The main thread holds it around each tick and each
// dispatched message, the render thread around each frame; game code itself never locks, so a
// paint sent from inside a tick renders under the lock the tick already holds.
std::mutex& GameLock();
