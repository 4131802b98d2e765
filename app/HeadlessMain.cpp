/*
 * Reads the arguments by hand, then either replays a recording through Replay or feeds a script to
 * a ScenarioRunner, and prints the outcome. Exit status 0 means the run matched or passed, 1 that
 * it ran and did not, and 2 that it could not begin because of bad arguments, an unreadable script
 * or a folder that could not be made. Reports go to standard output and set-up errors to standard
 * error, so the report can be compared line by line.
 */
#include "app/HeadlessMain.h"

#include "app/Folder.h"
#include "app/Scenario.h"
#include "app/Session.h"

#include "platform/FileAccess.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Scenarios are written by hand; a file this large is a mistake or an attack.
constexpr std::size_t kLargestScenario = std::size_t{16} << 20;

void PrintUsage() {
    std::puts("Usage: tattoo-headless replay FILE [--frames DIR] [--sounds]\n"
              "       tattoo-headless scenario FILE [--frames DIR] [--data DIR] [--sounds]\n"
              "       tattoo-headless --help | --version\n"
              "\n"
              "replay    plays a recording made with 'tattoo --record FILE' and checks that every\n"
              "          checkpoint frame and the ending match it; exit status 0 when they do.\n"
              "scenario  runs a script of stylus events, ticks, captures and checks (see README).\n"
              "--frames  writes the checkpoint frames or the scenario's captures as PNG into DIR.\n"
              "--data    the folder holding the score file for a scenario (default: a fresh one).\n"
              "--sounds  prints every sound call (sample, pitch, volume, loop).");
}

} // namespace

int HeadlessMain(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage();
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tattoo-headless %s\n", TATTOO_VERSION);
        return 0;
    }
    // Needs a mode and a file, hence three arguments with the program's name. "tattoo-headless
    // replay" alone has two and gets the usage text with status 2.
    if (argc < 3 ||
        (std::strcmp(argv[1], "replay") != 0 && std::strcmp(argv[1], "scenario") != 0)) {
        PrintUsage();
        return 2;
    }
    const std::string mode = argv[1];
    const std::string file = argv[2];
    std::string frames;
    std::string data;
    bool sounds = false;
    for (int i = 3; i < argc; ++i) {
        // An option that lacks its value fails the bounds test and drops to the last branch, so a
        // trailing "--frames" is reported as an unknown option.
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = argv[++i];
        } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            data = argv[++i];
        } else if (std::strcmp(argv[i], "--sounds") == 0) {
            sounds = true;
        } else {
            std::fprintf(stderr, "tattoo-headless: unknown option '%s' (try --help)\n", argv[i]);
            return 2;
        }
    }

    if (mode == "replay") {
        ReplayOptions options;
        options.framesFolder = frames;
        options.printSounds = sounds;
        const ReplayReport report = Replay(file, options);
        std::printf("%s\n", report.message.c_str());
        return report.matched ? 0 : 1;
    }

    std::string script;
    std::string error;
    if (!port::ReadRegularFile(file, "scenario", kLargestScenario, script, error)) {
        std::fprintf(stderr, "tattoo-headless: %s\n", error.c_str());
        return 2;
    }
    bool temporaryData = false;
    // On success data holds the new folder's path, and from there on the run treats it like a
    // folder given with --data.
    if (data.empty()) {
        // A private folder made fresh: one at a name others can guess could be theirs.
        if (!port::MakePrivateFolder(TemporaryFolder().string(), "tattoo-scenario-", data, error)) {
            std::fprintf(stderr, "tattoo-headless: %s\n", error.c_str());
            return 2;
        }
        // Remembered so that the clean-up at the end removes a folder made here and leaves one
        // named by the user alone.
        temporaryData = true;
    }
    if (frames.empty()) {
        frames = ".";
    }
    if (!MakeFolder(frames, error) || !MakeFolder(data, error)) {
        std::fprintf(stderr, "tattoo-headless: %s\n", error.c_str());
        return 2;
    }
    // The sink has to be set before Run, because the runner hands over sound lines while the
    // script plays.
    ScenarioRunner runner;
    runner.LogSounds(sounds);
    // Sound lines come first in the output anyway, so they go out as they happen instead of
    // piling up: a long scenario can make millions.
    runner.OnSound([](const std::string& line) { std::printf("sound %s\n", line.c_str()); });
    const ScenarioResult result = runner.Run(script, data, frames);
    for (const std::string& line : result.frameHashes) {
        std::printf("frame %s\n", line.c_str());
    }
    std::printf("states:");
    for (int state : result.states) {
        std::printf(" %d", state);
    }
    std::printf("\n");
    for (const std::string& failure : result.failures) {
        std::printf("FAILED %s\n", failure.c_str());
    }
    // The runner keeps a limited number of failure lines and counts the rest, so the report stays
    // short however often a script fails.
    if (result.failuresNotKept > 0) {
        std::printf("FAILED and %zu more lines\n", result.failuresNotKept);
    }
    // Run has shut the game down by now, so the folder goes after the game has finished with it. A
    // failed removal is printed but leaves the exit status as the scenario decided it.
    if (temporaryData && !port::RemoveFolderTree(data, error)) {
        std::fprintf(stderr, "tattoo-headless: %s\n", error.c_str());
    }
    std::printf("%s\n", result.ok ? "scenario passed" : "scenario failed");
    return result.ok ? 0 : 1;
}
