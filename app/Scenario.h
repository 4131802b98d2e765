#pragma once
// Whole games without a window: a script of stylus events, ticks of given lengths, frame
// captures and checks, run against the real game on the headless back end. Used by the
// tattoo-headless tool and by the whole-game tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGame;

namespace port {
class HeadlessSystem;
}

struct ScenarioResult {
    bool ok = true;
    std::vector<std::string> failures; // "line N: ..." for the first checks that did not hold
    std::size_t failuresNotKept = 0;   // failures beyond those, only counted
    std::vector<std::string> sounds;   // one line per sound call, when logging was asked for
                                       // and no OnSound takes them
    std::vector<int> states;           // every state the game passed through, in order
    std::vector<std::string> captures; // the PNG files written
    // One "NAME HASH" a capture, HASH as a recording writes a frame's (16 hex digits), so a
    // run elsewhere (the browser page) can be compared with this one frame by frame.
    std::vector<std::string> frameHashes;
};

class ScenarioRunner {
  public:
    ScenarioRunner();
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Runs the whole script (one command a line, '#' starts a comment). The data folder holds
    // the score file; it is created if missing. Frames are written below outputFolder.
    ScenarioResult Run(const std::string& script, const std::string& dataFolder,
                       const std::string& outputFolder);

    // Single steps, for tests that drive the game from code. Start needs the data folder.
    void Start(const std::string& dataFolder, int screenHeight = 320, int versionMajor = 6);
    void Tick(double seconds, int count = 1);
    void Wait(double seconds, double step = 0.01);
    void Down(int x, int y);
    void Move(int x, int y);
    void Up(int x, int y);
    void Tap(int x, int y);
    // A tap in the middle of the named button's resting place; false when there is no such button.
    bool Press(const std::string& name);
    // One stroke over every mark of the level's stencil, a tick of secondsPerMark at each: a
    // perfect tattoo while the needle holds out. The pen stays strictly inside the grid, where
    // a patch around column 1 still covers column 0. tick, when given, runs each tick instead.
    void InkEveryMark(double secondsPerMark, const std::function<void(double)>& tick = {});
    // The frame RenderFrame presents now (empty when it presented nothing).
    std::vector<std::uint16_t> Frame();
    void Finish();
    void LogSounds(bool on) { logSounds_ = on; }
    // Hands each logged sound line over as it happens instead of keeping it in the result.
    void OnSound(std::function<void(const std::string&)> sink) { soundSink_ = std::move(sink); }

    // As many failures as a reader could want; a script failing on every line keeps no more.
    static constexpr std::size_t kFailuresKept = 1000;

    CGame* Game() { return game_; }
    port::HeadlessSystem* System() { return system_; }
    ScenarioResult& Result() { return result_; }

  private:
    void Dispatch(unsigned int message, int x, int y);
    void NoteState();
    bool Command(const std::vector<std::string>& words, int line, const std::string& outputFolder);
    // Notes a failure of the script's line; returns false.
    bool Fail(int line, const std::string& why);

    CGame* game_ = nullptr;
    port::HeadlessSystem* system_ = nullptr;
    ScenarioResult result_;
    bool logSounds_ = false;
    std::function<void(const std::string&)> soundSink_;
    bool finished_ = false;
};
