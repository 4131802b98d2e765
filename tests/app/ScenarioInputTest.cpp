// Scripts a scenario cannot follow are refused line by line, naming the line, never run as
// something else: no argument reaches the game outside what an int or a tick can hold.
#include "app/Scenario.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test gets an empty folder of its own, which holds the default data folder and is also
// handed to the runner as its third argument. Nothing a script leaves there reaches the next test.
class ScenarioInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the path, so the folder is emptied before use as well as removed afterwards.
        folder = std::filesystem::temp_directory_path() /
                 ("tattoo-scenario-input-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // An empty `data` means the subfolder "data", which is not created here: making it is left to
    // the runner. Each call uses a new runner, so no runner state carries over between the scripts
    // of one test.
    ScenarioResult Run(const std::string& script, const std::string& data = "") {
        ScenarioRunner runner;
        return runner.Run(script, data.empty() ? (folder / "data").string() : data,
                          folder.string());
    }

    std::filesystem::path folder;
};

TEST_F(ScenarioInputTest, RefusesArgumentsTheGameCannotTakeNamingTheLine) {
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"screen-height abc\nstart\n",
         "line 1: screen-height 'abc' is not a whole number from 1 to 16384"},
        {"screen-height -2147483648\nstart\n",
         "line 1: screen-height '-2147483648' is not a whole number from 1 to 16384"},
        {"screen-height 240.5\nstart\n", "line 1: screen-height '240.5' is not a whole number"},
        {"os-version 6x\nstart\n", "line 1: os-version '6x' is not a whole number"},
        {"start\ntick 0.01 1e12\n", "line 2: tick count '1e12' is not within 0 to 1000000"},
        {"start\ntick 0.01 2.5\n", "line 2: tick count '2.5' is not within 0 to 1000000"},
        {"start\ntick 0.01 -3\n", "line 2: tick count '-3' is not within 0 to 1000000"},
        {"start\ntick inf\n", "line 2: cannot read 'tick' with these arguments"},
        {"start\ntick nan\n", "line 2: cannot read 'tick' with these arguments"},
        {"start\ntick 1e300\n", "line 2: tick length '1e300' is not within 0 to 86400"},
        {"start\ntick 0.01 5 7\n", "line 2: cannot read 'tick' with these arguments"},
        {"start\nwait 1 0\n", "line 2: wait step '0' is not within"},
        {"start\nwait 80000 0.01\n", "line 2: wait of more than 1000000 ticks"},
        {"start\ntap 1e12 5\n", "line 2: coordinate '1e12' is not within -1000000 to 1000000"},
        {"start\nstroke 0 0 5 -3e9 0.5\n", "line 2: coordinate '-3e9' is not within"},
        {"start\nstroke 0 0 5 5 1e9\n", "line 2: stroke length '1e9' is not within 0 to 10000"},
        {"start\nexpect state =~ 0\n", "line 2: unknown operator '=~' (==, !=, <, <=, >, >= or ~)"},
        {"start\nexpect state = 0\n", "line 2: unknown operator '='"},
        {"start\nexpect-scores 1e10\n", "line 2: bad score '1e10'"},
        {"start\ncapture ../up.png\n", "line 2: capture name '../up.png' is not a plain file"},
        {"start\ncapture /tmp/x.png\n", "line 2: capture name '/tmp/x.png' is not a plain file"},
        {"start\ncapture a/b.png\n", "line 2: capture name 'a/b.png' is not a plain file"},
        {"start\ncapture ..\n", "line 2: capture name '..' is not a plain file"},
    };
    for (const auto& c : cases) {
        const ScenarioResult result = Run(c.script);
        EXPECT_FALSE(result.ok) << c.script;
        ASSERT_FALSE(result.failures.empty()) << c.script;
        // `rfind` with position 0 can only match at the very start, so this is a prefix test. A
        // case may therefore stop before the end of the message, as "wait step '0' is not within"
        // does.
        EXPECT_EQ(result.failures[0].rfind(c.failure, 0), 0u)
            << c.script << " -> " << result.failures[0];
    }
}

// Edge values must pass: the greatest height, a tick count of 0, a tick length of 0, and a tap
// left of the screen at -5. The wait makes 0.05 / 0.01 = 5 ticks.
TEST_F(ScenarioInputTest, TheLimitsThemselvesAreTaken) {
    const ScenarioResult result = Run("screen-height 16384\nos-version 5\nstart\n"
                                      "tick 0.01 0\ntick 0 3\nwait 0.05 0.01\ntap -5 400\n"
                                      "expect state == 0\nexpect levelTime ~ 0\n");
    EXPECT_TRUE(result.ok) << (result.failures.empty() ? "" : result.failures[0]);
}

TEST_F(ScenarioInputTest, ADataFolderThatCannotBeMadeIsAFailureNotAnException) {
    // A plain file stands where a parent folder is needed, so creating "file/data" fails whatever
    // rights the user has. The temporary stream closes at the end of this statement, before the
    // runner starts.
    std::ofstream(folder / "file") << "x";
    const std::string data = (folder / "file" / "data").string();
    const ScenarioResult result = Run("start\nwait 0.1\nexpect state == 0\n", data);
    EXPECT_FALSE(result.ok);
    ASSERT_FALSE(result.failures.empty());
    // Only the text up to the colon is compared; the reason that follows it is left open.
    EXPECT_EQ(result.failures[0].rfind("cannot create the folder " + data + ": ", 0), 0u)
        << result.failures[0];
}

// A script failing on every line, or sounding without end, must not keep it all: failures past
// the first thousand are only counted, and sound lines go out as they happen.
TEST_F(ScenarioInputTest, WhatALongScenarioKeepsIsBounded) {
    std::string script;
    for (int i = 0; i < 2500; ++i) {
        script += "tick 1\n"; // before start: a failure each
    }
    // These lines must add no failure of their own, or the count of 1500 below would be higher.
    script += "log-sounds\nstart\nwait 0.6\npress mmStartGame\n";
    // The runner is made here and not through `Run`, because the sound listener has to be set
    // before the script starts.
    ScenarioRunner runner;
    std::vector<std::string> heard;
    runner.OnSound([&heard](const std::string& line) { heard.push_back(line); });
    const ScenarioResult result = runner.Run(script, (folder / "data").string(), folder.string());
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.failures.size(), ScenarioRunner::kFailuresKept);
    EXPECT_EQ(result.failures.front(), "line 1: 'tick' before 'start'");
    EXPECT_EQ(result.failures.back(), "line 1000: 'tick' before 'start'");
    EXPECT_EQ(result.failuresNotKept, 1500u);
    // With a listener set, the sound lines go to it and the result holds none.
    EXPECT_TRUE(result.sounds.empty());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "play clickSound"), heard.end());
}

} // namespace
