#pragma once

class CGame;

// The game's own entry on whatever back end is installed: builds the game, opens its window,
// runs the loop and the render thread, tears it all down. afterLoop, when given, sees the game
// once the main loop has ended. Returns 0, or 1 (after one line on standard error) when the
// render thread cannot be started.
int RunGame(void (*afterLoop)(CGame&) = nullptr);
