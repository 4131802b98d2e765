#pragma once

// tattoo-headless as a function: replays a recording or plays a scenario with no display and no
// sound device, printing its report on standard output; returns the exit status. The browser
// page calls it too, so that the same input prints the same lines there.
int HeadlessMain(int argc, char** argv);
