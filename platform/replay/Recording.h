#pragma once
// A recorded session: everything the game took from outside (messages, clock readings, the
// screen it ran on, the score file it started with), enough to play it again exactly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace port {

struct RecordedEvent {
    enum Kind : char {
        Message = 'm', // the main loop took a message
        Idle = 'e',    // the main loop found no message (and ran a tick)
        Counter = 'c', // the performance counter was read
        Frame = 'f',   // a checkpoint frame, by its hash
    };
    Kind kind = Idle;
    unsigned int message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::int64_t counter = 0;
    std::uint64_t frameHash = 0;

    bool operator==(const RecordedEvent&) const = default;
};

struct Recording {
    static constexpr int kFormatVersion = 1;
    // Bounds a reader holds a file to, so that no crafted value overflows the game's screen
    // arithmetic or the sound clock's: far beyond any real screen or counter.
    static constexpr int kLargestScreenSide = 16384;
    // A day of play is about 200 MB; anything longer is refused before it is read.
    static constexpr std::size_t kLargestFile = std::size_t{1} << 28;
    static constexpr std::int64_t kHighestFrequency = 1'000'000'000'000;

    std::string build;
    int screenWidth = 240;
    int screenHeight = 320;
    int versionMajor = 0;
    std::int64_t frequency = 0;
    // The score file's bytes when the session began; nullopt when there was none.
    std::optional<std::vector<std::uint8_t>> scoreFile;
    std::vector<RecordedEvent> events;
    // How the session ended ("state 0 level 0 total 0 frame ..."); empty if it never ended.
    std::string final;
};

// The file's first lines, up to "events"; the events follow one a line, then "final ...".
std::string FormatHeader(const Recording& recording);
std::string FormatEvent(const RecordedEvent& event);
// Reads a whole recording; on failure returns nullopt and says why in error.
std::optional<Recording> ParseRecording(const std::string& text, std::string& error);
std::optional<Recording> ReadRecordingFile(const std::string& path, std::string& error);

} // namespace port
