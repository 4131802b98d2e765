#pragma once
// What recording and replaying a session share: the checkpoint frame and the closing summary.
#include <cstdint>
#include <string>
#include <vector>

class CGame;

namespace port {
struct SoundEvent;
}

// One line for a sound call, naming the game's sound by its field ("play painSound",
// "frequency needleSound 35280"); empty for calls not worth a line (pausing).
std::string DescribeSoundEvent(const CGame& game, const port::SoundEvent& event);

// Renders a frame of the game now, under the game lock, and returns its hash; 0 while the
// closing fade presents nothing (the back buffer then holds whatever was drawn last). The frame
// is copied into *frame, when given, before the render thread can draw again.
std::uint64_t CheckpointFrame(CGame& game, std::vector<std::uint16_t>* frame = nullptr);

// How a session ended, in the words a recording keeps.
std::string SessionSummary(const CGame& game);

// The real game, writing down the session (tattoo --record FILE), on the installed back end.
int RecordSession(const std::string& recordingPath);

struct ReplayOptions {
    bool headless = true;     // no display and no sound device; else in the installed window
    std::string framesFolder; // every checkpoint frame as PNG, when not empty
    bool printSounds = false; // every sound call on standard output
};

struct ReplayReport {
    bool matched = false;
    std::string message; // what went differently, or a one-line success note
    std::size_t framesChecked = 0;
    bool played = false; // false: the recording or its folders were refused before the game ran
};

// Plays a recording again and checks every checkpoint frame and the ending against it.
ReplayReport Replay(const std::string& recordingPath, const ReplayOptions& options);
