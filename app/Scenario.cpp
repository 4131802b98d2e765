/*
 * Plays a text script against a real CGame on a headless back end whose clock moves when a command
 * says so, which makes a run repeatable. Run splits the script into words and handles the settings
 * and "start" itself, then passes the other lines to Command, which checks the arguments and calls
 * the same stylus, tick and frame methods that are open to C++ callers. Failures gather in result_
 * and do not stop the script. Calls into the game's ticks, messages, frames and shutdown are made
 * under GameLock, one lock for each call, so a caller must not hold it already.
 */
#include "app/Scenario.h"

#include "app/Folder.h"
#include "app/GameLock.h"
#include "app/Session.h"
#include "audio/FSound.h"
#include "game/Game.h"
#include "gfx/GX.h"
#include "gfx/PngWriter.h"
#include "platform/Utf8Path.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/replay/Recording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>

namespace {

// The fields a scenario can check, as numbers.
const std::map<std::string, std::function<double(const CGame&)>>& Fields() {
    // Built once, on the first call. Flags become 1 or 0, so a script writes "expect running ==
    // 1".
    static const std::map<std::string, std::function<double(const CGame&)>> fields = {
        {"state", [](const CGame& g) { return g.state; }},
        {"level", [](const CGame& g) { return g.level; }},
        {"totalScore", [](const CGame& g) { return g.totalScore; }},
        {"levelScore", [](const CGame& g) { return g.levelScore; }},
        {"speedPercent", [](const CGame& g) { return g.speedPercent; }},
        {"accuracyPercent", [](const CGame& g) { return g.accuracyPercent; }},
        {"dialogPhase", [](const CGame& g) { return g.dialogPhase; }},
        {"inkLevel", [](const CGame& g) { return g.inkLevel; }},
        {"levelTime", [](const CGame& g) { return g.levelTime; }},
        {"penDown", [](const CGame& g) { return g.penDown ? 1 : 0; }},
        {"running", [](const CGame& g) { return g.running ? 1 : 0; }},
        {"exiting", [](const CGame& g) { return g.exiting; }},
        {"effectTime", [](const CGame& g) { return g.effectTime; }},
        {"lastRating", [](const CGame& g) { return g.lastRating; }},
    };
    return fields;
}

std::string FormatNumber(double value) {
    char text[64];
    // Seventeen significant digits tell any two different doubles apart, so a failed "==" shows
    // why it failed: 0.1 prints as 0.10000000000000001, while 320 stays 320.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A whole word as a finite number.
bool ReadNumber(const std::string& word, double& out) {
    // stod throws when the word does not begin with a number or the number is out of range, and it
    // stops at the first character it cannot use. Comparing used with the length therefore refuses
    // "12px", and isfinite refuses "inf" and "nan", which stod accepts.
    try {
        std::size_t used = 0;
        out = std::stod(word, &used);
        return used == word.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Bounds of a scenario's arguments: far beyond any game, well inside an int.
constexpr double kLargestCoordinate = 1'000'000;
constexpr double kMostTicks = 1'000'000;
constexpr double kLongestStep = 86'400;

// Asked before Compare, whose false for an unknown operator would otherwise look like a failed
// check. A new operator has to be added here, in Compare and in the message in Command.
bool KnownOperator(const std::string& op) {
    for (const char* known : {"==", "!=", "<", "<=", ">", ">=", "~"}) {
        if (op == known) {
            return true;
        }
    }
    return false;
}

bool Compare(double actual, const std::string& op, double expected) {
    if (op == "==")
        return actual == expected;
    if (op == "!=")
        return actual != expected;
    if (op == "<")
        return actual < expected;
    if (op == "<=")
        return actual <= expected;
    if (op == ">")
        return actual > expected;
    if (op == ">=")
        return actual >= expected;
    // The tolerance is absolute, whatever the size of the numbers: 2.0000005 passes against 2 and
    // 2.00001 does not.
    if (op == "~")
        return std::fabs(actual - expected) <= 1e-6;
    return false;
}

bool PlainFileName(const std::string& name) {
    // Both slashes are refused on every platform, so a script behaves alike everywhere. "a/b.png"
    // fails, while "a..b.png" is an ordinary name and passes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

std::vector<std::int32_t> ReadScoreFile(const std::string& path, bool& exists) {
    std::ifstream file(path, std::ios::binary);
    exists = static_cast<bool>(file);
    std::vector<std::int32_t> scores;
    unsigned char bytes[4];
    // Scores are 32-bit values with the low byte first, put together by shifts so that the host's
    // byte order does not matter: bytes E8 03 00 00 give 1000. A tail shorter than four bytes ends
    // the loop and is dropped, so ten bytes give two scores.
    while (file.read(reinterpret_cast<char*>(bytes), 4)) {
        scores.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                                   static_cast<std::uint32_t>(bytes[1]) << 8 |
                                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                                   static_cast<std::uint32_t>(bytes[3]) << 24));
    }
    return scores;
}

} // namespace

ScenarioRunner::ScenarioRunner() = default;

// Always returns false, which lets a command record its failure and leave in one statement.
bool ScenarioRunner::Fail(int line, const std::string& why) {
    result_.ok = false;
    if (result_.failures.size() < kFailuresKept) {
        result_.failures.push_back("line " + std::to_string(line) + ": " + why);
    } else {
        ++result_.failuresNotKept;
    }
    return false;
}

ScenarioRunner::~ScenarioRunner() {
    // The sound observer holds this, so it must be detached before the runner goes away. Finish
    // does nothing when it has already run or no game was started.
    Finish();
}

void ScenarioRunner::Start(const std::string& dataFolder, int screenHeight, int versionMajor) {
    auto headless = std::make_unique<port::HeadlessSystem>();
    // The raw pointer is kept because InstallSystem takes over the ownership below, and Tick still
    // needs the headless type to move the clock.
    system_ = headless.get();
    system_->SetScreenSize(240, screenHeight);
    system_->SetVersionMajor(versionMajor);
    std::string error;
    if (!MakeFolder(dataFolder, error)) {
        result_.ok = false;
        result_.failures.push_back(error); // the game runs on, with no score file
    }
    system_->SetDataRoot(dataFolder);
    system_->SetCounter(1'000'000);
    port::InstallSystem(std::move(headless));
    port::SetSoundObserver([this](const port::SoundEvent& event) {
        // game_ is still null while the CGame constructor runs, so a sound made there is skipped
        // and not described through a null game.
        if (logSounds_ && game_ != nullptr) {
            std::string line = DescribeSoundEvent(*game_, event);
            if (line.empty()) {
                return;
            }
            // With a sink the lines are passed on at once and result_.sounds stays empty.
            if (soundSink_) {
                soundSink_(line);
            } else {
                result_.sounds.push_back(std::move(line));
            }
        }
    });
    game_ = new CGame();
    gGameMain = game_;
    {
        std::lock_guard<std::mutex> guard(GameLock());
        game_->CreateGameWindow("Tattoo", 240, 320);
    }
    finished_ = false;
    NoteState();
}

void ScenarioRunner::NoteState() {
    // Records changes and not samples: states 1, 1, 2, 1 are kept as 1 2 1. It looks after a tick
    // or a message, so a state entered and left within one of them is not seen.
    if (game_ != nullptr && (result_.states.empty() || result_.states.back() != game_->state)) {
        result_.states.push_back(game_->state);
    }
}

void ScenarioRunner::Tick(double seconds, int count) {
    // Ends early when the game stops running, so a generous tick count after an exit does no harm.
    for (int i = 0; i < count && game_ != nullptr && game_->running; ++i) {
        // The clock moves before the tick, so the tick already sees the new time. Zero seconds is
        // allowed and ticks with the clock standing still.
        system_->AdvanceSeconds(seconds);
        {
            std::lock_guard<std::mutex> guard(GameLock());
            game_->Tick();
        }
        NoteState();
    }
}

void ScenarioRunner::Wait(double seconds, double step) {
    // Rounded, because the division can fall just short: 0.3 / 0.1 is 2.9999999999999996 and must
    // give 3 ticks. A wait below half a step gives none. Command bounds the quotient so that it
    // fits an int.
    const int ticks = static_cast<int>(std::llround(seconds / step));
    Tick(step, ticks);
}

void ScenarioRunner::Dispatch(unsigned int message, int x, int y) {
    if (game_ == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(GameLock());
        port::SendMessageW(game_->hwnd, message, message == port::WM_MOUSEMOVE ? 0 : 1,
                           port::MakePointParam(x, y));
    }
    NoteState();
}

void ScenarioRunner::Down(int x, int y) {
    Dispatch(port::WM_LBUTTONDOWN, x, y);
}
void ScenarioRunner::Move(int x, int y) {
    Dispatch(port::WM_MOUSEMOVE, x, y);
}
void ScenarioRunner::Up(int x, int y) {
    Dispatch(port::WM_LBUTTONUP, x, y);
}

void ScenarioRunner::Tap(int x, int y) {
    // No tick runs between the two, so the game gets press and release at the same clock time.
    Down(x, y);
    Up(x, y);
}

bool ScenarioRunner::Press(const std::string& name) {
    if (game_ == nullptr) {
        return false;
    }
    for (CButton* button : game_->buttons) {
        if (button->name == name) {
            // Aims at the middle of the hit area, which is taken as three pixels more than the
            // stored size: x 10 and hitWidth 37 give 10 + 40 / 2 = 30. The method returns straight
            // after the tap, so the loop does not go on over a list that the tap may have changed.
            Tap(button->x + (button->hitWidth + 3) / 2, button->y + (button->hitHeight + 3) / 2);
            return true;
        }
    }
    return false;
}

void ScenarioRunner::InkEveryMark(double secondsPerMark, const std::function<void(double)>& tick) {
    const NativeBitmap* stencil = game_ != nullptr ? game_->stencilImage.bitmap : nullptr;
    if (stencil == nullptr || stencil->pixels == nullptr) {
        return;
    }
    // Walks the stencil column by column and treats each non-zero pixel as a mark. The pen goes
    // down at the first mark and moves to the others without lifting, so the whole stencil is one
    // stroke.
    bool down = false;
    for (int x = 0; x < stencil->width; ++x) {
        for (int y = 0; y < stencil->height; ++y) {
            if (stencil->pixels[x + y * stencil->width] == 0) {
                continue;
            }
            // Keeps the pen one pixel inside the grid's edge: with gridWidth 100, columns 0 and 99
            // are touched at 1 and 98. std::clamp needs its lower bound not above the upper, so
            // the grid must be at least three pixels each way.
            const int px = game_->gridX + std::clamp(x, 1, game_->gridWidth - 2);
            const int py = game_->gridY + std::clamp(y, 1, game_->gridHeight - 2);
            if (!down) {
                Down(px, py);
                down = true;
            } else {
                Move(px, py);
            }
            // A caller's own tick takes the place of the runner's, and then it alone decides how
            // time passes between marks.
            if (tick) {
                tick(secondsPerMark);
            } else {
                Tick(secondsPerMark);
            }
        }
    }
    if (down) {
        // Releases where the game itself last had the pen. Without a mark the pen never went down
        // and no release is sent.
        Up(game_->penX, game_->penY);
    }
}

std::vector<std::uint16_t> ScenarioRunner::Frame() {
    std::vector<std::uint16_t> frame;
    if (game_ == nullptr) {
        return frame;
    }
    // RenderFrame may present nothing, and the newest frame would then be an old one. The count
    // tells the two apart, and an empty vector means that no frame was completed.
    const std::uint64_t before = port::CompletedFrameCount();
    {
        std::lock_guard<std::mutex> guard(GameLock());
        game_->RenderFrame();
    }
    if (port::CompletedFrameCount() != before) {
        port::CopyNewestFrame(frame);
    }
    return frame;
}

void ScenarioRunner::Finish() {
    if (game_ == nullptr || finished_) {
        return;
    }
    finished_ = true;
    {
        std::lock_guard<std::mutex> guard(GameLock());
        // Shutdown runs with the observer still attached, so the sound calls it makes can be
        // logged. The observer goes before the delete, because it describes events through game_.
        game_->Shutdown();
    }
    port::SetSoundObserver({});
    delete game_;
    game_ = nullptr;
    gGameMain = nullptr;
}

bool ScenarioRunner::Command(const std::vector<std::string>& words, int line,
                             const std::string& outputFolder) {
    auto fail = [&](const std::string& why) { return Fail(line, why); };
    auto number = [&](std::size_t i, double& out) {
        // Tests for the word before reading it, so a missing argument counts as one that is not a
        // number.
        return i < words.size() && ReadNumber(words[i], out);
    };
    const std::string& verb = words[0];
    // Run deals with the first "start", so a second one passes this test, matches no branch below
    // and is refused at the end as unreadable.
    if (verb != "start" && verb != "log-sounds" && game_ == nullptr) {
        return fail("'" + verb + "' before 'start'");
    }
    // Arguments the game could not take (a coordinate or a number of ticks beyond an int, a
    // step of no time) are refused, naming the line, rather than run as something else.
    auto outside = [&](std::size_t i, double value, double lowest, double highest,
                       const std::string& what, bool whole = false) {
        // Returns true after recording the failure itself, so the caller has nothing left to do
        // but return false.
        if (value >= lowest && value <= highest && (!whole || value == std::floor(value))) {
            return false;
        }
        fail(std::string(what) + " '" + words[i] + "' is not within " + FormatNumber(lowest) +
             " to " + FormatNumber(highest));
        return true;
    };
    auto coordinates = [&](std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i) {
            double value = 0;
            // A word that is no number is passed over here, since the branches that call this have
            // already read their numbers.
            if (number(i, value) &&
                outside(i, value, -kLargestCoordinate, kLargestCoordinate, "coordinate")) {
                return false;
            }
        }
        return true;
    };
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    if (verb == "log-sounds") {
        logSounds_ = true;
    } else if (verb == "tick" && words.size() <= 3 && number(1, a) &&
               (words.size() == 2 || number(2, b))) {
        if (words.size() == 2) {
            // The default lies inside the range tested below. That matters because the failure
            // message reads words[2], which does not exist in this case.
            b = 1;
        }
        if (outside(1, a, 0, kLongestStep, "tick length") ||
            outside(2, b, 0, kMostTicks, "tick count", true)) {
            return false;
        }
        Tick(a, static_cast<int>(b));
    } else if (verb == "wait" && words.size() <= 3 && number(1, a) &&
               (words.size() == 2 || number(2, b))) {
        if (words.size() == 2) {
            b = 0.01;
        }
        if (outside(1, a, 0, kLongestStep, "wait") ||
            outside(2, b, 0.000001, kLongestStep, "wait step")) {
            return false;
        }
        // Each value may be in range while the quotient is not: 86400 seconds in steps of 0.000001
        // would be 86.4 billion ticks, too many for an int. With the default step, "wait 20000" is
        // refused as 2,000,000 ticks.
        if (a / b > kMostTicks) {
            return fail("wait of more than " + FormatNumber(kMostTicks) + " ticks");
        }
        Wait(a, b);
    } else if ((verb == "down" || verb == "move" || verb == "up" || verb == "tap") &&
               words.size() == 3 && number(1, a) && number(2, b)) {
        if (!coordinates(1, 2)) {
            return false;
        }
        // Fractions are cut off towards zero, so "down 10.9 5" presses at 10, 5.
        const int x = static_cast<int>(a);
        const int y = static_cast<int>(b);
        if (verb == "down")
            Down(x, y);
        if (verb == "move")
            Move(x, y);
        if (verb == "up")
            Up(x, y);
        if (verb == "tap")
            Tap(x, y);
    } else if (verb == "stroke" && words.size() == 6 && number(1, a) && number(2, b) &&
               number(3, c) && number(4, d) && number(5, e)) {
        if (!coordinates(1, 4) || outside(5, e, 0, kMostTicks * 0.01, "stroke length")) {
            return false;
        }
        // Press at the first point, move to the second in 0.01 s ticks, release there.
        const int steps = std::max(1, static_cast<int>(std::llround(e / 0.01)));
        Down(static_cast<int>(a), static_cast<int>(b));
        // Points are spaced evenly on the line and rounded to pixels. "stroke 10 20 50 40 0.04"
        // has 4 steps and moves through 20,25 then 30,30 then 40,35 and 50,40. A stroke of no
        // length in time still makes one move and one tick.
        for (int i = 1; i <= steps; ++i) {
            Move(static_cast<int>(std::lround(a + (c - a) * i / steps)),
                 static_cast<int>(std::lround(b + (d - b) * i / steps)));
            Tick(0.01);
        }
        Up(static_cast<int>(c), static_cast<int>(d));
    } else if (verb == "press" && words.size() == 2) {
        if (!Press(words[1])) {
            return fail("no button named '" + words[1] + "'");
        }
    } else if (verb == "capture" && words.size() == 2) {
        // A capture lands in the frames folder and nowhere else, whatever the script says.
        if (!PlainFileName(words[1])) {
            return fail("capture name '" + words[1] +
                        "' is not a plain file name (no folders, no '..')");
        }
        const std::vector<std::uint16_t> frame = Frame();
        if (frame.empty()) {
            return fail("no frame was presented to capture");
        }
        const std::string path =
            port::Utf8FromPath(port::PathFromUtf8(outputFolder) / port::PathFromUtf8(words[1]));
        std::string error;
        if (!port::WriteRgb565Png(path, frame.data(), port::kPictureWidth, port::kPictureHeight,
                                  error)) {
            return fail(error);
        }
        result_.captures.push_back(path);
        char hash[17];
        // Sixteen hex digits with leading zeros, plus the closing null. The hash is of the pixels
        // and not of the PNG file, and it is recorded after the file was written, so a failed
        // write leaves neither a path nor a hash.
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(port::HashFrame(frame.data(), frame.size())));
        result_.frameHashes.push_back(words[1] + " " + hash);
    } else if (verb == "expect" && words.size() == 4 && number(3, a)) {
        const auto field = Fields().find(words[1]);
        if (field == Fields().end()) {
            return fail("unknown field '" + words[1] + "'");
        }
        if (!KnownOperator(words[2])) {
            return fail("unknown operator '" + words[2] + "' (==, !=, <, <=, >, >= or ~)");
        }
        const double actual = field->second(*game_);
        if (!Compare(actual, words[2], a)) {
            return fail("expected " + words[1] + " " + words[2] + " " + words[3] + ", found " +
                        FormatNumber(actual));
        }
    } else if (verb == "expect-scores") {
        bool exists = false;
        // The root and the game's own path are joined as text, with no separator added.
        const std::vector<std::int32_t> scores =
            ReadScoreFile(port::CurrentSystem().DataRoot() + game_->scoreFilePath, exists);
        std::vector<std::int32_t> expected;
        for (std::size_t i = 1; i < words.size(); ++i) {
            // The range is tested while the score is still a double, because converting one that
            // does not fit an int32 is undefined.
            if (!number(i, a) || a != std::floor(a) ||
                a < std::numeric_limits<std::int32_t>::min() ||
                a > std::numeric_limits<std::int32_t>::max()) {
                return fail("bad score '" + words[i] + "'");
            }
            expected.push_back(static_cast<std::int32_t>(a));
        }
        // "expect-scores" with no numbers passes both for a missing file and for an empty one.
        // With numbers, the order and the count must match as well.
        if (!exists && !expected.empty()) {
            return fail("there is no score file");
        }
        if (scores != expected) {
            std::string found;
            for (std::int32_t score : scores) {
                found += " " + std::to_string(score);
            }
            return fail("score file holds" + (found.empty() ? std::string(" nothing") : found));
        }
    } else {
        // Also reached by a known verb whose words do not fit, such as "down 10", because the
        // branches test the number of words and their form along with the verb.
        return fail("cannot read '" + verb + "' with these arguments");
    }
    return true;
}

ScenarioResult ScenarioRunner::Run(const std::string& script, const std::string& dataFolder,
                                   const std::string& outputFolder) {
    std::istringstream in(script);
    std::string text;
    int line = 0;
    int screenHeight = 320;
    int versionMajor = 6;
    while (std::getline(in, text)) {
        // Counted before blank lines and comments are skipped, so the number in a failure is the
        // line in the script file.
        ++line;
        const std::size_t hash = text.find('#');
        if (hash != std::string::npos) {
            text.erase(hash);
        }
        std::istringstream wordStream(text);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            continue;
        }
        // Once the game runs, or with the wrong number of words, these two fall through to Command
        // and are refused there, since Start is what reads their values.
        if ((words[0] == "screen-height" || words[0] == "os-version") && words.size() == 2 &&
            game_ == nullptr) {
            const bool height = words[0] == "screen-height";
            double value = 0;
            const double lowest = height ? 1 : -kLargestCoordinate;
            const double highest =
                height ? port::Recording::kLargestScreenSide : kLargestCoordinate;
            if (!ReadNumber(words[1], value) || value != std::floor(value) || value < lowest ||
                value > highest) {
                Fail(line, words[0] + " '" + words[1] + "' is not a whole number from " +
                               FormatNumber(lowest) + " to " + FormatNumber(highest));
                continue;
            }
            (height ? screenHeight : versionMajor) = static_cast<int>(value);
        } else if (words[0] == "start" && game_ == nullptr) {
            Start(dataFolder, screenHeight, versionMajor);
        } else if (!Command(words, line, outputFolder)) {
            continue; // the failure is recorded; later checks still run
        }
    }
    // Shut down before the result is copied, so that sound lines logged during Shutdown are still
    // part of it. This also ends a game that the script left running.
    Finish();
    return result_;
}
