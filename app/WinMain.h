#pragma once

// The process entry as the game knows it: builds the game, runs it, tears it down.
int TattooMain(int argc, char** argv);
