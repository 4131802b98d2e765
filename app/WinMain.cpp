#include "app/WinMain.h"

#include "app/Session.h"
#include "gfx/WindowIcon.h"
#include "platform/System.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlSystem.h"

#include <cstdio>
#include <cstring>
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

} // namespace

int TattooMain(int argc, char** argv) {
    std::string record;
    std::string replay;
    ReplayOptions replayOptions;
    replayOptions.headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tattoo %s\n", TATTOO_VERSION);
            return 0;
        }
        if ((std::strcmp(argv[i], "--record") == 0 || std::strcmp(argv[i], "--replay") == 0) &&
            i + 1 < argc && record.empty() && replay.empty()) {
            (std::strcmp(argv[i], "--record") == 0 ? record : replay) = argv[i + 1];
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            replayOptions.framesFolder = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--sounds") == 0) {
            replayOptions.printSounds = true;
            continue;
        }
        std::fprintf(stderr, "tattoo: unknown option '%s' (try --help)\n", argv[i]);
        return 2;
    }
    std::string error;
    if (!port::UseSdlSystem(&error)) {
        std::fprintf(stderr, "tattoo: %s\n", error.c_str());
        return 1;
    }
    port::SetWindowIcon(port::LoadWindowIcon());
    // Before LoadAssets starts the sound system; without a sound device the game plays silent.
    port::UseSdlAudioOutput();
    int result = 0;
    if (!record.empty()) {
        result = RecordSession(record);
    } else if (!replay.empty()) {
        const ReplayReport report = Replay(replay, replayOptions);
        std::printf("%s\n", report.message.c_str());
        result = report.matched ? 0 : 1;
    } else {
        result = RunGame(nullptr);
    }
    port::EndSdlSystem();
    return result;
}
