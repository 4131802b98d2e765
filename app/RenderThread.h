#pragma once
#include <atomic>

// The render thread runs while this is set; the entry clears it after the main loop.
extern std::atomic<bool> renderThreadRunning;

// The render thread's body: a frame of gGameMain every 35 ms, below the main thread's priority.
int RenderThreadMain(void* unused);

// One round of the render thread done by the main thread, on a build without threads: false
// (try again later) while the main thread itself holds the lock, where the thread would wait.
bool RenderFrameIfUnlocked();
