/*
 * Runs the desktop program from its command line to its exit status. Options that need no window
 * are answered first; then the assets start decoding, the SDL back end is opened, and one of three
 * things runs: a recording, a replay or the plain game. The status is 2 for a bad command line and
 * 1 for a display that does not open or a replay that does not match; otherwise it comes from the
 * session itself.
 */
#include "app/WinMain.h"

#include "app/CommandLine.h"
#include "app/Session.h"
#include "audio/SamplePrefetch.h"
#include "game/Game.h"
#include "gfx/PicturePrefetch.h"
#include "gfx/WindowIcon.h"
#include "platform/System.h"
#include "platform/sdl/SdlSystem.h"

#include <cstdio>
#include <string>

namespace {

void PrintUsage() {
    std::puts("Usage: tattoo [--record FILE | --replay FILE [--frames DIR] [--sounds]]\n"
              "              [--help] [--version]\n"
              "Starts the game in a window. The mouse or a finger is the stylus;\n"
              "F11 or Alt+Enter toggles full screen.\n"
              "  --record FILE  play as usual and write the session down in FILE\n"
              "  --replay FILE  play a recorded session again in the window\n"
              "  --frames DIR   with --replay: write every checkpoint frame as PNG into DIR\n"
              "  --sounds       with --replay: print every sound call\n"
              "  --version      print the version and exit\n"
              "  --help         print this help and exit");
}

// Ends the decoding started ahead on whatever path the program leaves by.
struct DecodingAhead {
    // The constructor starts the work and the destructor drops what was never taken, so a failed
    // display opening cleans up as a normal exit does. Copying is deleted because a second object
    // would drop the same prefetches again.
    DecodingAhead() { CGame::DecodeAhead(); }
    ~DecodingAhead() {
        port::DropPrefetchedPictures();
        port::DropPrefetchedSamples();
    }
    DecodingAhead(const DecodingAhead&) = delete;
    DecodingAhead& operator=(const DecodingAhead&) = delete;
};

} // namespace

int TattooMain(int argc, char** argv) {
    TattooOptions options;
    std::string error;
    if (!ParseTattooOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tattoo: %s\n", error.c_str());
        return 2;
    }
    // Help and version return before any decoding or display work, so they also work where no
    // window can be opened; help wins when both are given.
    if (options.help) {
        PrintUsage();
        return 0;
    }
    if (options.version) {
        std::printf("tattoo %s\n", TATTOO_VERSION);
        return 0;
    }
    const std::string& record = options.record;
    const std::string& replay = options.replay;
    const ReplayOptions& replayOptions = options.replayOptions;
    // Opening the display waits on it for tens of milliseconds: the pictures and
    // sounds decode meanwhile.
    const DecodingAhead decoding;
    if (!port::UseSdlSystem(&error)) {
        std::fprintf(stderr, "tattoo: %s\n", error.c_str());
        return 1;
    }
    // Comes after the back end is installed and before a session starts.
    port::SetWindowIcon(port::LoadWindowIcon());
    int result = 0;
    // A recording path is tested first, so it would win if both paths were set.
    if (!record.empty()) {
        result = RecordSession(record);
    } else if (!replay.empty()) {
        const ReplayReport report = Replay(replay, replayOptions);
        // A recording that could not be read is an error like any other; a verdict is output.
        if (report.played) {
            std::printf("%s\n", report.message.c_str());
        } else {
            std::fprintf(stderr, "tattoo: %s\n", report.message.c_str());
        }
        // A refused recording never sets matched, so it ends with 1 just as a mismatch does.
        result = report.matched ? 0 : 1;
    } else {
        result = RunGame(nullptr);
    }
    // Runs before the local DecodingAhead is destroyed, so the back end is closed first and
    // leftover prefetches are dropped after it.
    port::EndSdlSystem();
    return result;
}
