#pragma once

// The process entry as the game knows it: reads its few options, puts the game on the desktop
// back end and runs it. Without options it reads no command line at all.
int TattooMain(int argc, char** argv);

class CGame;

// The game's own entry on whatever back end is installed: builds the game, opens its window,
// runs the loop and the render thread, tears it all down. afterLoop, when given, sees the game
// once the main loop has ended. Returns 0.
int RunGame(void (*afterLoop)(CGame&) = nullptr);
