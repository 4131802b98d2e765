// Runs the game with no display and no sound device: replays a recording made with
// `tattoo --record`, or plays a hand-written scenario.
#include "app/HeadlessMain.h"

int main(int argc, char** argv) {
    return HeadlessMain(argc, argv);
}
