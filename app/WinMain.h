#pragma once
#include "app/RunGame.h"

// The process entry as the game knows it: reads its few options, puts the game on the desktop
// back end and runs it. Without options it reads no command line at all.
int TattooMain(int argc, char** argv);
