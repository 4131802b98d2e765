#pragma once
// What recording and replaying a session share: the checkpoint frame and the closing summary.
#include <cstdint>
#include <string>

class CGame;

namespace port {
struct SoundEvent;
}

// One line for a sound call, naming the game's sound by its field ("play painSound",
// "frequency needleSound 35280"); empty for calls not worth a line (pausing).
std::string DescribeSoundEvent(const CGame& game, const port::SoundEvent& event);

// Renders a frame of the game now, under the game lock, and returns its hash; 0 while the
// closing fade presents nothing (the back buffer then holds whatever was drawn last).
std::uint64_t CheckpointFrame(CGame& game);

// How a session ended, in the words a recording keeps.
std::string SessionSummary(const CGame& game);

struct ReplayReport {
    bool matched = false;
    std::string message; // what went differently, or a one-line success note
    std::size_t framesChecked = 0;
};

// The real game in its window, writing down the session (tattoo --record FILE). runGame runs
// the game and calls its argument with the game once the main loop has ended.
using GameRunner = int (*)(void (*afterLoop)(CGame&));
int RecordSession(const std::string& recordingPath, GameRunner runGame);
// The recorded session again in the real window (tattoo --replay FILE); 0 when it matched.
int ReplaySession(const std::string& recordingPath, GameRunner runGame);

// Replays a recording with no display and no sound device. Frames of every checkpoint are
// written as PNG to framesFolder when it is not empty; sounds are printed when printSounds.
ReplayReport ReplayHeadless(const std::string& recordingPath, const std::string& framesFolder,
                            bool printSounds);
