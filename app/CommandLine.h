#pragma once
// The game's command line (tattoo [--record FILE | --replay FILE [--frames DIR] [--sounds]]),
// read and checked before any window opens, so a mistake costs one line and no window.
#include "app/Session.h"

#include <string>

struct TattooOptions {
    bool help = false;
    bool version = false;
    std::string record; // write the session down in this file
    std::string replay; // play this recording again
    ReplayOptions replayOptions;
};

// False with the one line to print (without the program's name) for a command line the game
// cannot follow.
bool ParseTattooOptions(int argc, const char* const* argv, TattooOptions& options,
                        std::string& error);
