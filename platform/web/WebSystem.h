#pragma once
// The browser page's back end: the window is a canvas at the largest whole scale that fits the
// page, the stylus is the pointer (mouse or finger), the clock is performance.now(), sleeping
// yields to the browser (ASYNCIFY) and sound goes to Web Audio.

#include "platform/AudioOutput.h"

#include <memory>

namespace port {

// Installs the web back end: frames on the canvas, sound through Web Audio.
void UseWebSystem();
// Frames on the canvas while headless back ends (for scenarios and replays) run.
void ShowFramesOnPage();

namespace web {
// What the page reports as the game's state (-1 while there is no game).
void SetStateReader(int (*reader)());
// What the page reports as the level's time in seconds (tests of a pause).
void SetLevelTimeReader(double (*reader)());
// From now on a headless run yields to the browser every 50 ms or so.
void YieldNowAndThenWhileHeadless();
// One turn of the browser's event loop.
void YieldToPage();
// Mixes what the sound needs now; the web back end calls it whenever it sleeps.
void PumpAudio();
// The Web Audio output (WebAudioOutput.cpp).
std::unique_ptr<AudioOutput> MakeWebAudioOutput();
} // namespace web

} // namespace port
