// Measures the whole program on the headless back end: start-up to the first menu frame,
// frames and ticks per second with the game's own loop and render thread, the share of one
// core and the peak resident memory of a short run, and the peak memory of a whole game.
// With a display (the bench script's Xvfb) it also measures the game in a real window: start to
// the first menu frame on screen against a minimal SDL2 program (sdl-first-frame, built beside
// this tool), and how soon and how evenly the frames reach the window.
// Every measurement runs in a fresh child process, so each peak is its own.
#include "app/GameLock.h"
#include "app/RenderThread.h"
#include "app/Scenario.h"
#include "audio/SamplePrefetch.h"
#include "game/Game.h"
#include "gfx/GX.h"
#include "gfx/PicturePrefetch.h"
#include "gfx/WindowIcon.h"
#include "platform/FileAccess.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/sdl/SdlSystem.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// One executable plays two parts: main with `--child` takes a single measurement, and otherwise it
// acts as the parent that starts such children and prints their results as rows. A child writes
// "key value" lines to its standard output and tells success by its exit code; RunProgram turns a
// failed exit into an empty string, and Field picks the numbers out of a good one. Start-up times
// are differences between a moment noted by the parent and moments noted by the child, so both
// sides read the same monotonic clock. The window child differs from the headless ones in that its
// figures arrive through NotePresent, which fills the global `watch` while the message loop runs.
extern char** environ;

namespace {

// CLOCK_MONOTONIC is shared by the processes of one machine and is not moved when the date is set,
// so the parent may subtract its own reading from one a child printed. For example 12 s and
// 500000000 ns give 12.5.
double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// This clock adds up the processor time of all threads of the process, so the game loop and the
// render thread count together and the share worked out from it can pass 100% of one core.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Peak resident memory of this process so far, in KiB (VmHWM).
long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind with position 0 tests for a prefix. The + 6 steps over "VmHWM:", and atol skips
        // the blanks and stops at the unit, so "VmHWM:   20480 kB" gives 20480.
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    // -1 stands for no such line, which no real peak can be.
    return -1;
}

// A private folder made fresh: one at a name others can guess could be theirs, links and all.
std::string TempFolder(const char* what) {
    std::string folder;
    std::string error;
    if (!port::MakePrivateFolder(std::filesystem::temp_directory_path().string(),
                                 "tattoo-perf-" + std::string(what) + "-", folder, error)) {
        std::fprintf(stderr, "tattoo-perf: %s\n", error.c_str());
        // Ending here with 1 makes the parent see a failed child, the same as any other failed
        // measurement. The children call this before they start threads of their own.
        std::exit(1);
    }
    return folder;
}

// One result line: name, value, unit. The bench script reads these.
void Row(const std::string& name, double value, const char* unit) {
    std::printf("%s\t%.6g\t%s\n", name.c_str(), value, unit);
    // Standard output is buffered in blocks when it goes to a pipe or a file; the flush lets a
    // reader have each row as soon as its measurement is done, even if a later one fails.
    std::fflush(stdout);
}

// The values are taken by copy, so sorting leaves the caller's order alone. An even count gives
// the mean of the two middle values: 4, 1, 3, 2 gives 2.5. An empty list gives 0 rather than an
// index below the start.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// This program's own path (/proc/self/exe names the parent in the parent).
std::string SelfPath() {
    char self[4096];
    // readlink writes no closing zero, so one byte of the buffer is held back for the one added
    // below.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return {};
    }
    self[length] = '\0';
    return self;
}

// Declared ahead because RunChild, just below, calls it before its definition.
std::string RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       double* spawnedAt);

// Runs this program again with the arguments and returns what it printed; empty on failure.
std::string RunChild(const std::vector<std::string>& arguments, double* spawnedAt = nullptr) {
    return RunProgram(SelfPath(), arguments, spawnedAt);
}

// Runs a program with the arguments and returns what it printed; empty on failure.
std::string RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       double* spawnedAt) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe. The copy has to come before
    // the closes, which then drop the two original descriptors. Standard error is left as it is,
    // so a child's messages go straight to the parent's own.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings held by `all`, so `all` must not change or go away
    // before posix_spawn has been called.
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    if (program.empty()) {
        return {};
    }
    pid_t child = 0;
    // Noted at the last moment before the spawn, so the time to create the process and load the
    // program counts as start-up, while building the argument list does not.
    if (spawnedAt != nullptr) {
        *spawnedAt = MonotonicSeconds();
    }
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent then gives up its own write end before it reads. While it held that end open, the
    // read loop would never see the end of the output and would wait forever.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        ssize_t got = 0;
        // The output is drained before the wait below. A child that printed more than the pipe
        // holds would otherwise block in its write while the parent waited for it to exit.
        while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(pipeEnds[0]);
    int status = 0;
    // The order of the tests matters: after a failed spawn there is no child to wait for, so
    // waitpid is skipped. A child ended by a signal or with a code other than 0 loses its output,
    // even if it printed everything; this is how the `ok ? 0 : 1` at the end of a child reaches
    // the parent.
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {};
    }
    return output;
}

// "key value" lines of a child's output.
double Field(const std::string& output, const std::string& key) {
    std::istringstream in(output);
    std::string name;
    double value = 0.0;
    // Reading stops at the first pair whose second word is not a number, so keys printed after
    // such a line would not be found. Children must print nothing but a word and a number per
    // line. The first match wins, and a key that is absent gives -1.
    while (in >> name >> value) {
        if (name == key) {
            return value;
        }
    }
    return -1.0;
}

// --- children -----------------------------------------------------------------------------

// From main to the first menu frame presented, as the game starts: the game object, the window
// with the loading, then the render thread's first frame.
int ChildStartup() {
    const double entered = MonotonicSeconds();
    CGame* game = new CGame();
    gGameMain = game;
    const double constructed = MonotonicSeconds();
    {
        std::lock_guard<std::mutex> guard(GameLock());
        game->CreateGameWindow("Tattoo", 240, 320);
    }
    const double loaded = MonotonicSeconds();
    // Taken after the loading, so that frames shown while loading do not count. No render thread
    // runs in this child; the one RenderFrame call below must raise the count by exactly one for
    // the run to be ok.
    const std::uint64_t before = port::CompletedFrameCount();
    {
        std::lock_guard<std::mutex> guard(GameLock());
        game->RenderFrame();
    }
    const double presented = MonotonicSeconds();
    const bool ok = game->state == StateMenu && port::CompletedFrameCount() == before + 1;
    std::printf("entered %.9f\nconstructed %.9f\nloaded %.9f\npresented %.9f\nok %d\n", entered,
                constructed, loaded, presented, ok ? 1 : 0);
    std::fflush(stdout);
    {
        std::lock_guard<std::mutex> guard(GameLock());
        game->Shutdown();
    }
    delete game;
    gGameMain = nullptr;
    return ok ? 0 : 1;
}

// Readings taken together at one moment; they are used as differences between two snapshots.
// `wall` and `cpu` are seconds, `frames` counts completed frames, and `counter` is the headless
// system's own clock in units of kFrequency per second.
struct Snapshot {
    double wall;
    double cpu;
    std::uint64_t frames;
    std::int64_t counter;
};

// The game's own loop and render thread in real time (main-thread sleeps wait as well as
// advance the clock): `seconds` in the menu, then "start" is tapped and `seconds` in a level.
int ChildRun(double seconds) {
    auto owned = std::make_unique<port::HeadlessSystem>();
    // Ownership moves to InstallSystem below, but the driver thread still needs the object to read
    // its counter and post messages, so a plain pointer is kept.
    port::HeadlessSystem* system = owned.get();
    system->SetSleepAlsoWaits(true);
    system->SetCounter(1'000'000);
    const std::string data = TempFolder("run");
    std::filesystem::create_directories(data);
    system->SetDataRoot(data);
    port::InstallSystem(std::move(owned));

    CGame* game = new CGame();
    gGameMain = game;
    {
        std::lock_guard<std::mutex> guard(GameLock());
        game->CreateGameWindow("Tattoo", 240, 320);
    }
    renderThreadRunning.store(true);
    std::thread renderThread(RenderThreadMain, nullptr);

    std::atomic<bool> measured{false};
    Snapshot marks[4]{};
    int levelState = -1;
    // The driver plays the user while the main thread sits in RunMessageLoop. `marks` and
    // `levelState` need no lock, because the main thread reads them after it has joined this
    // thread.
    std::thread driver([&] {
        auto snap = [&] {
            return Snapshot{MonotonicSeconds(), ProcessCpuSeconds(), port::CompletedFrameCount(),
                            system->QueryPerformanceCounter()};
        };
        auto pause = [](double s) {
            std::this_thread::sleep_for(std::chrono::duration<double>(s));
        };
        pause(1.0); // the menu buttons slide in
        marks[0] = snap();
        pause(seconds);
        marks[1] = snap();
        int x = 0;
        int y = 0;
        {
            // The loop and the render thread are running by now, so the button is read under the
            // lock. The tap goes to its middle: x 40 with a hit width of 100 gives 90.
            std::lock_guard<std::mutex> guard(GameLock());
            const CButton* start = game->startGameButton;
            x = start->x + start->hitWidth / 2;
            y = start->y + start->hitHeight / 2;
        }
        system->PostMessage(port::WM_LBUTTONDOWN, 1, port::MakePointParam(x, y));
        system->PostMessage(port::WM_LBUTTONUP, 0, port::MakePointParam(x, y));
        pause(1.0); // the level's buttons slide in, the greeting plays
        marks[2] = snap();
        pause(seconds);
        marks[3] = snap();
        {
            std::lock_guard<std::mutex> guard(GameLock());
            levelState = game->state;
        }
        measured.store(true);
        // This ends RunMessageLoop on the main thread, so it is posted last, after the final
        // snapshot and the state have been taken.
        system->PostMessage(port::WM_QUIT);
    });
    game->RunMessageLoop();
    // The order of the shutdown matters. The driver is joined first, then the render thread is
    // told to stop and joined, and the game is shut down and deleted after that, when neither
    // thread can still be using it.
    driver.join();
    renderThreadRunning.store(false);
    renderThread.join();
    {
        std::lock_guard<std::mutex> guard(GameLock());
        game->Shutdown();
    }
    delete game;
    gGameMain = nullptr;
    std::filesystem::remove_all(data);

    auto report = [](const char* phase, const Snapshot& from, const Snapshot& to) {
        const double wall = to.wall - from.wall;
        // Every tick of the loop sleeps 10 ms, which is all that moves the clock here.
        const double ticks = static_cast<double>(to.counter - from.counter) /
                             static_cast<double>(port::HeadlessSystem::kFrequency / 100);
        // A counter that moved by 5 x kFrequency stands for 500 ticks; if that took 5.2 s of wall
        // time, the rate is about 96 ticks per second. In the same way 0.26 s of processor time
        // over 5.2 s is 5% of a core.
        std::printf("%s.fps %.6g\n%s.tps %.6g\n%s.cpu %.6g\n", phase,
                    static_cast<double>(to.frames - from.frames) / wall, phase, ticks / wall, phase,
                    100.0 * (to.cpu - from.cpu) / wall);
    };
    report("menu", marks[0], marks[1]);
    report("level", marks[2], marks[3]);
    std::printf("levelstate %d\npeak %ld\n", levelState, PeakResidentKiB());
    // The level figures mean something only if the tap did start a level, so a run that ended in
    // another state counts as failed and its numbers are dropped by the parent.
    return measured.load() && levelState == StateTattooing ? 0 : 1;
}

// How many frames (and, separately, ticks) one core can do, in the menu and in a level.
int ChildThroughput() {
    const std::string data = TempFolder("throughput");
    ScenarioRunner runner;
    runner.Start(data);
    CGame* game = runner.Game();
    // Frames and ticks are timed apart, each for about half a second with no pause between calls:
    // the first loop draws without ticking, the second ticks without drawing.
    auto measure = [&](const char* phase) {
        runner.Wait(0.6);
        int frames = 0;
        double start = MonotonicSeconds();
        while (MonotonicSeconds() - start < 0.5) {
            std::lock_guard<std::mutex> guard(GameLock());
            game->RenderFrame();
            ++frames;
        }
        // The time is read again because the last call runs past the half second. 1001 frames in
        // 0.502 s give 1994 per second, where dividing by 0.5 would give 2002.
        const double frameSeconds = MonotonicSeconds() - start;
        int ticks = 0;
        start = MonotonicSeconds();
        while (MonotonicSeconds() - start < 0.5) {
            // Each tick moves the game by 10 ms, the same step the loop sleeps in the real-time
            // run.
            runner.Tick(0.01);
            ++ticks;
        }
        const double tickSeconds = MonotonicSeconds() - start;
        std::printf("%s.maxfps %.6g\n%s.maxtps %.6g\n", phase, frames / frameSeconds, phase,
                    ticks / tickSeconds);
    };
    measure("menu");
    runner.Press("mmStartGame");
    measure("level");
    const bool ok = game->state == StateTattooing;
    runner.Finish();
    std::filesystem::remove_all(data);
    return ok ? 0 : 1;
}

// A won game of twelve levels, every design inked, frames drawn every 35 ms of game time as
// the render thread would; then the victory, the menu and the high scores.
int ChildWholeGame() {
    const std::string data = TempFolder("wholegame");
    ScenarioRunner runner;
    runner.Start(data);
    CGame* game = runner.Game();
    double sinceFrame = 0.0;
    // Ticks the game and draws once enough game time has gathered. With ticks of 0.01 the limit of
    // 0.035 is passed at the fourth, and the sum starts again from 0, with nothing carried over.
    // The lock is taken for the drawing alone, after the tick has returned.
    auto step = [&](double seconds) {
        runner.Tick(seconds);
        sinceFrame += seconds;
        if (sinceFrame >= 0.035) {
            sinceFrame = 0.0;
            std::lock_guard<std::mutex> guard(GameLock());
            game->RenderFrame();
        }
    };
    auto wait = [&](double seconds) {
        // Adding 0.5 rounds to the nearest whole number of ticks, since the division can land just
        // under one and would then lose a tick. 0.6 gives 60.5, so 60 ticks.
        for (int i = 0; i < static_cast<int>(seconds / 0.01 + 0.5); ++i) {
            step(0.01);
        }
    };
    const double start = MonotonicSeconds();
    wait(0.6);
    runner.Press("mmStartGame");
    // The state test ends the loop early when a level does not lead to the next one. The check for
    // StateVictory after the loop then fails, and with it the whole run.
    for (int level = 0; level < 12 && game->state == StateTattooing; ++level) {
        wait(0.6);
        runner.InkEveryMark(0.001, step);
        runner.Press("tattooReady");
        wait(0.6);
        runner.Press("ok");
        wait(5.0);
        runner.Tap(120, 300);
        wait(1.1);
    }
    const bool won = game->state == StateVictory;
    wait(5.0);
    runner.Tap(120, 160);
    wait(0.6);
    runner.Press("mmHighScore");
    wait(2.0);
    // This is real time, not the game time the ticks add up to.
    const double wall = MonotonicSeconds() - start;
    runner.Finish();
    std::filesystem::remove_all(data);
    // The peak is a high-water mark, so one reading at the end covers the levels, the victory, the
    // menu and the high scores.
    std::printf("won %d\nseconds %.6g\npeak %ld\n", won ? 1 : 0, wall, PeakResidentKiB());
    return won ? 0 : 1;
}

// The middle of a button's resting place, in back-buffer pixels: where to click in a window.
int ChildButton(const std::string& name) {
    // This one runs in the process the user started, not in a child, and prints a bare "x y"
    // instead of a row. The exit code is 1 when no button has the name.
    CGame* game = new CGame();
    gGameMain = game;
    game->CreateGameWindow("Tattoo", 240, 320);
    int found = 1;
    for (const CButton* button : game->buttons) {
        if (button->name == name) {
            std::printf("%d %d\n", button->x + button->hitWidth / 2,
                        button->y + button->hitHeight / 2);
            found = 0;
        }
    }
    game->Shutdown();
    delete game;
    gGameMain = nullptr;
    return found;
}

// --- the game in a window ------------------------------------------------------------------

// What the SDL back end reports of each frame it shows, on the main thread.
struct WindowWatch {
    CGame* game = nullptr;
    std::uint64_t lastLoadingFrame = 0; // frames up to this one are the loading screen's
    // Until this is set lastLoadingFrame has no meaning yet, and NotePresent ignores what it is
    // told.
    bool loaded = false;
    bool stopAtFirstMenuFrame = false;
    // On the clock of MonotonicSeconds. 0 means that no menu frame has been shown.
    double firstMenuFrameShown = 0.0;
    // Atomic because the timer thread switches it while the main thread reads it for each frame.
    std::atomic<bool> recording{false};
    // The three lists grow together, so one index means the same frame in each of them. They are
    // read after the message loop has ended.
    std::vector<double> handed; // seconds on SDL's counter
    std::vector<double> started;
    std::vector<double> shown;
};
// Global because the observer is a plain function, with no argument through which it could be
// given its data.
WindowWatch watch;

// Called for each frame shown. If the loading ended with frame 7, numbers up to 7 are passed over
// and 8 is the first menu frame.
void NotePresent(std::uint64_t number, std::uint64_t handed, std::uint64_t started,
                 std::uint64_t shown) {
    if (!watch.loaded || number <= watch.lastLoadingFrame) {
        return;
    }
    if (watch.firstMenuFrameShown == 0.0) {
        // `shown` is on SDL's counter, which the parent cannot compare with its own time of the
        // spawn, so the monotonic clock is read here instead.
        watch.firstMenuFrameShown = MonotonicSeconds();
        if (watch.stopAtFirstMenuFrame) {
            // The start-up run has no timer thread to post a quit message, so this is what brings
            // its message loop to an end.
            watch.game->running = false;
        }
    }
    if (watch.recording.load()) {
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        watch.handed.push_back(static_cast<double>(handed) / frequency);
        watch.started.push_back(static_cast<double>(started) / frequency);
        watch.shown.push_back(static_cast<double>(shown) / frequency);
    }
}

// Takes the value at the rank rounded down, without blending neighbours. Of 100 values the 99th
// percentile has index 98 (98.01 cut down), the second largest; 0 and 100 give the smallest and
// the largest. For an even count the 50th is the lower middle value: 1, 2, 3, 4 gives 2, where
// Median gives 2.5.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1));
    return values[at];
}

// The game as `tattoo` starts it (its window, icon, sound and loop), watched: until the first
// menu frame is on screen, or for `seconds` of the menu after it has settled.
int ChildWindow(bool startupOnly, double seconds) {
    const double entered = MonotonicSeconds();
    CGame::DecodeAhead(); // as tattoo does
    std::string error;
    if (!port::UseSdlSystem(&error)) {
        // No game will be made on this way out, so what DecodeAhead set going is dropped before
        // returning.
        port::DropPrefetchedPictures();
        port::DropPrefetchedSamples();
        std::fprintf(stderr, "tattoo-perf: %s\n", error.c_str());
        return 1;
    }
    port::SetWindowIcon(port::LoadWindowIcon());
    // Set before the window exists, so the loading screen's frames reach NotePresent too;
    // `watch.loaded` keeps them out of the figures.
    port::SetSdlPresentObserver(NotePresent);
    CGame* game = new CGame();
    gGameMain = game;
    watch.game = game;
    watch.stopAtFirstMenuFrame = startupOnly;
    game->CreateGameWindow("Tattoo", 240, 320);
    // Read before the render thread starts, so no menu frame can slip into the count of loading
    // frames. It is stored before `loaded` is set, because NotePresent relies on it from then on.
    watch.lastLoadingFrame = port::CompletedFrameCount();
    watch.loaded = true;
    renderThreadRunning.store(true);
    std::thread renderThread(RenderThreadMain, nullptr);
    std::thread timer;
    if (!startupOnly) {
        timer = std::thread([seconds] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // buttons slide in
            watch.recording.store(true);
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            // Recording stops before the quit is posted, so frames shown while the game closes are
            // left out.
            watch.recording.store(false);
            port::PostQuitMessage(0);
        });
    }
    game->RunMessageLoop();
    // In the start-up run no thread was ever put into `timer`, and joining an empty one would
    // throw.
    if (timer.joinable()) {
        timer.join();
    }
    renderThreadRunning.store(false);
    renderThread.join();
    game->Shutdown();
    delete game;
    gGameMain = nullptr;
    port::DropPrefetchedPictures();
    port::SetSdlPresentObserver(nullptr);
    port::EndSdlSystem();
    std::printf("entered %.9f\nshown %.9f\n", entered, watch.firstMenuFrameShown);
    if (!startupOnly) {
        std::vector<double> latency;
        std::vector<double> waits;
        std::vector<double> presents;
        std::vector<double> intervals;
        std::vector<double> drawnIntervals;
        for (std::size_t i = 0; i < watch.shown.size(); ++i) {
            // The latency is the sum of the two parts that follow. A frame handed over at 10.000
            // s, started at 10.002 and shown at 10.005 gives 5 ms, of which 2 were waiting and 3
            // presenting.
            latency.push_back(1000.0 * (watch.shown[i] - watch.handed[i]));
            waits.push_back(1000.0 * (watch.started[i] - watch.handed[i]));
            presents.push_back(1000.0 * (watch.shown[i] - watch.started[i]));
            // An interval needs a frame before it, so n frames give n - 1 intervals.
            if (i > 0) {
                intervals.push_back(1000.0 * (watch.shown[i] - watch.shown[i - 1]));
                drawnIntervals.push_back(1000.0 * (watch.handed[i] - watch.handed[i - 1]));
            }
        }
        std::printf("frames %zu\n", watch.shown.size());
        std::printf("latency.max %.6f\nlatency.p99 %.6f\n", Percentile(latency, 100.0),
                    Percentile(latency, 99.0));
        std::printf("wait.p99 %.6f\npresent.median %.6f\npresent.p99 %.6f\n",
                    Percentile(waits, 99.0), Percentile(presents, 50.0),
                    Percentile(presents, 99.0));
        std::printf("interval.median %.6f\ninterval.p1 %.6f\ninterval.p99 %.6f\n",
                    Percentile(intervals, 50.0), Percentile(intervals, 1.0),
                    Percentile(intervals, 99.0));
        std::printf("interval.min %.6f\ninterval.max %.6f\n", Percentile(intervals, 0.0),
                    Percentile(intervals, 100.0));
        std::printf("drawn.p1 %.6f\ndrawn.p99 %.6f\n", Percentile(drawnIntervals, 1.0),
                    Percentile(drawnIntervals, 99.0));
    }
    std::fflush(stdout);
    // A run in which no menu frame came to the screen fails, whatever else it printed.
    return watch.firstMenuFrameShown > 0.0 ? 0 : 1;
}

// --- parent -------------------------------------------------------------------------------

// Start to the first frame on screen, the game against the minimal SDL2 program, taken in turns.
bool WindowStartup(int runs) {
    const std::string self = SelfPath();
    // The minimal program is looked for in this program's own folder: /a/b/tattoo-perf leads to
    // /a/b/sdl-first-frame.
    const std::string minimal =
        std::filesystem::path(self).parent_path().append("sdl-first-frame").string();
    std::vector<double> game;
    std::vector<double> least;
    double scale = 0.0;
    // Taking turns lets a slow spell of the machine fall on both programs, not on one alone. One
    // failed run ends the measurement before any row is printed.
    for (int i = 0; i < runs; ++i) {
        double spawnedAt = 0.0;
        std::string out = RunProgram(minimal, {}, &spawnedAt);
        if (out.empty()) {
            std::fprintf(stderr, "tattoo-perf: %s did not show its frame\n", minimal.c_str());
            return false;
        }
        least.push_back(Field(out, "shown") - spawnedAt);
        scale = Field(out, "scale");
        out = RunChild({"--child", "window-startup"}, &spawnedAt);
        if (out.empty()) {
            std::fprintf(stderr, "tattoo-perf: the game did not show its menu in a window\n");
            return false;
        }
        game.push_back(Field(out, "shown") - spawnedAt);
    }
    Row("window.startup.scale", scale, "x");
    Row("window.startup.game", 1000.0 * Median(game), "ms");
    Row("window.startup.minimal", 1000.0 * Median(least), "ms");
    // The ratio of the two medians, not the median of the ratios of single runs: 300 ms against
    // 120 ms gives 2.5.
    Row("window.startup.ratio", Median(game) / Median(least), "x");
    return true;
}

// How soon after it is drawn each frame is on screen, and how evenly they come, in the menu.
bool WindowPresent(double seconds) {
    const std::string out = RunChild({"--child", "window-present", std::to_string(seconds)});
    // A missing "frames" line reads as -1 and so is caught by the same test as a run with too few
    // frames for percentiles.
    if (out.empty() || Field(out, "frames") < 10) {
        std::fprintf(stderr, "tattoo-perf: the window run showed too few frames\n");
        return false;
    }
    // The child records for `seconds` after the menu has settled, so this is the rate of that
    // stretch alone: 140 frames in 5 s give 28.
    Row("window.present.frames_per_s", Field(out, "frames") / seconds, "1/s");
    Row("window.present.latency_max", Field(out, "latency.max"), "ms");
    Row("window.present.latency_p99", Field(out, "latency.p99"), "ms");
    Row("window.present.wait_p99", Field(out, "wait.p99"), "ms");
    Row("window.present.present_median", Field(out, "present.median"), "ms");
    Row("window.present.present_p99", Field(out, "present.p99"), "ms");
    Row("window.present.interval_median", Field(out, "interval.median"), "ms");
    // The distance between the 1st and 99th percentiles, so that a rare stray interval does not
    // decide it: 38 ms and 33 ms give 5. The smallest and largest have rows of their own.
    Row("window.present.interval_spread", Field(out, "interval.p99") - Field(out, "interval.p1"),
        "ms");
    Row("window.present.interval_min", Field(out, "interval.min"), "ms");
    // The render thread's own pace, for comparison: frames cannot come more evenly than drawn.
    Row("window.present.drawn_spread", Field(out, "drawn.p99") - Field(out, "drawn.p1"), "ms");
    Row("window.present.interval_max", Field(out, "interval.max"), "ms");
    return true;
}

// Within one run the four parts add up to the total, since each begins where the one before it
// ends. The medians are taken for each part on its own, though, so the printed parts need not add
// up to the printed total.
bool Startup(int runs) {
    std::vector<double> total;
    std::vector<double> exec;
    std::vector<double> construct;
    std::vector<double> load;
    std::vector<double> frame;
    for (int i = 0; i < runs; ++i) {
        double spawnedAt = 0.0;
        const std::string out = RunChild({"--child", "startup"}, &spawnedAt);
        if (out.empty() || Field(out, "ok") != 1.0) {
            std::fprintf(stderr, "tattoo-perf: the start-up run failed\n");
            return false;
        }
        const double entered = Field(out, "entered");
        const double constructed = Field(out, "constructed");
        const double loaded = Field(out, "loaded");
        const double presented = Field(out, "presented");
        total.push_back(presented - spawnedAt);
        exec.push_back(entered - spawnedAt);
        construct.push_back(constructed - entered);
        load.push_back(loaded - constructed);
        frame.push_back(presented - loaded);
    }
    Row("startup.first_menu_frame", 1000.0 * Median(total), "ms");
    Row("startup.exec_to_main", 1000.0 * Median(exec), "ms");
    Row("startup.game_object", 1000.0 * Median(construct), "ms");
    Row("startup.window_and_loading", 1000.0 * Median(load), "ms");
    Row("startup.first_frame", 1000.0 * Median(frame), "ms");
    return true;
}

bool Run(double seconds) {
    const std::string out = RunChild({"--child", "run", std::to_string(seconds)});
    if (out.empty()) {
        std::fprintf(stderr, "tattoo-perf: the headless run failed\n");
        return false;
    }
    // The phase names must match those the child gives to its report, because the keys are built
    // from them: "menu" and ".fps" make "menu.fps".
    for (const char* phase : {"menu", "level"}) {
        const std::string p = phase;
        Row("headless." + p + ".frames_per_s", Field(out, p + ".fps"), "1/s");
        Row("headless." + p + ".ticks_per_s", Field(out, p + ".tps"), "1/s");
        Row("headless." + p + ".cpu", Field(out, p + ".cpu"), "%core");
    }
    // The child reports KiB; 20480 becomes 20 MiB.
    Row("headless.peak_rss", Field(out, "peak") / 1024.0, "MiB");
    return true;
}

bool Throughput() {
    const std::string out = RunChild({"--child", "throughput"});
    if (out.empty()) {
        std::fprintf(stderr, "tattoo-perf: the throughput run failed\n");
        return false;
    }
    // As in Run, these names have to match the ones ChildThroughput passes to `measure`.
    for (const char* phase : {"menu", "level"}) {
        const std::string p = phase;
        Row("headless." + p + ".max_frames_per_s", Field(out, p + ".maxfps"), "1/s");
        Row("headless." + p + ".max_ticks_per_s", Field(out, p + ".maxtps"), "1/s");
    }
    return true;
}

bool WholeGame() {
    const std::string out = RunChild({"--child", "wholegame"});
    if (out.empty()) {
        std::fprintf(stderr, "tattoo-perf: the whole game was not won\n");
        return false;
    }
    Row("wholegame.peak_rss", Field(out, "peak") / 1024.0, "MiB");
    // The child's own count from its first tick to its last, without process start-up or the
    // clean-up after the game.
    Row("wholegame.wall", Field(out, "seconds"), "s");
    return true;
}

void PrintUsage() {
    std::puts(
        "Usage: tattoo-perf [startup|run|throughput|wholegame|all|window-startup|window-present]\n"
        "                   [--runs N] [--seconds S]\n"
        "       tattoo-perf button NAME\n"
        "\n"
        "startup     process start to the first menu frame presented (median of N runs, 15)\n"
        "run         the game's loop and render thread in real time: S seconds (5) in the\n"
        "            menu, then S in a level; frames and ticks per second, CPU share, peak RSS\n"
        "throughput  frames and ticks one core can do, in the menu and in a level\n"
        "wholegame   peak RSS of a won game of twelve levels\n"
        "all         every measurement above (the default)\n"
        "window-startup  with a display: start to the first menu frame in a window, against\n"
        "            sdl-first-frame, a minimal SDL2 program showing one frame (median of N)\n"
        "window-present  with a display: S seconds of the menu in a window; how long each\n"
        "            frame waits to be shown, and the spread of the intervals between them\n"
        "button      the middle of a button's resting place, in back-buffer pixels\n"
        "\n"
        "Each result is a line: name, value, unit, separated by tabs.");
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Tested before anything else, so a child never reaches the parent's options. The limits set
    // on the parent's --seconds are not applied again here; the value arrives as the parent passed
    // it.
    if (args.size() >= 2 && args[0] == "--child") {
        const std::string& what = args[1];
        if (what == "startup")
            return ChildStartup();
        if (what == "run")
            return ChildRun(args.size() >= 3 ? std::atof(args[2].c_str()) : 5.0);
        if (what == "throughput")
            return ChildThroughput();
        if (what == "wholegame")
            return ChildWholeGame();
        if (what == "window-startup")
            return ChildWindow(true, 0.0);
        if (what == "window-present")
            return ChildWindow(false, args.size() >= 3 ? std::atof(args[2].c_str()) : 5.0);
        // An unknown child name gives a code other than 0, which the parent takes as a failed run.
        return 2;
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage();
        return 0;
    }
    // Needs exactly one name. With none or several, "button" falls through to the loop below and
    // is refused as unknown.
    if (args.size() == 2 && args[0] == "button") {
        return ChildButton(args[1]);
    }
    std::string mode = "all";
    int runs = 15;
    double seconds = 5.0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option takes the next argument as its value and steps over it. As the last argument
        // it has no value and ends up in the unknown branch.
        if (args[i] == "--runs" && i + 1 < args.size()) {
            // atoi gives 0 for text that is no number, so "--runs x" means 1 run. The measurements
            // count on at least one run, since a median of nothing is 0.
            runs = std::max(1, std::atoi(args[++i].c_str()));
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            seconds = std::max(0.5, std::atof(args[++i].c_str()));
        } else if (args[i] == "startup" || args[i] == "run" || args[i] == "throughput" ||
                   args[i] == "wholegame" || args[i] == "all" || args[i] == "window-startup" ||
                   args[i] == "window-present") {
            // When several modes are named, the last one counts.
            mode = args[i];
        } else {
            std::fprintf(stderr, "tattoo-perf: unknown argument '%s' (try --help)\n",
                         args[i].c_str());
            return 2;
        }
    }
    // The call stands on the left of && in each line below, so a failed measurement does not keep
    // the later ones from running, yet the exit code still tells of it.
    bool ok = true;
    if (mode == "startup" || mode == "all")
        ok = Startup(runs) && ok;
    if (mode == "run" || mode == "all")
        ok = Run(seconds) && ok;
    if (mode == "throughput" || mode == "all")
        ok = Throughput() && ok;
    if (mode == "wholegame" || mode == "all")
        ok = WholeGame() && ok;
    // These two need a display; "all" leaves them out.
    if (mode == "window-startup")
        ok = WindowStartup(runs) && ok;
    if (mode == "window-present")
        ok = WindowPresent(seconds) && ok;
    return ok ? 0 : 1;
}
