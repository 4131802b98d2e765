// The game's command line: what it follows, and the one line it prints for what it cannot.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Runs argument lists through ParseTattooOptions and checks the verdict, the options and the error
// text. Both tests go through Parse, which returns all three together in a fresh Parsed, so no
// state passes from one command line to the next. One test compares refusals with their exact
// messages, the other checks the options read from accepted lines.
struct Parsed {
    bool ok;
    TattooOptions options;
    std::string error;
};

Parsed Parse(std::vector<const char*> arguments) {
    // The parser expects argv with the program name first, so {"--sounds"} goes in as two
    // arguments and an empty list as one. The vector is a by-value copy, so the caller's list
    // stays as it was.
    arguments.insert(arguments.begin(), "tattoo");
    Parsed parsed;
    parsed.ok = ParseTattooOptions(static_cast<int>(arguments.size()), arguments.data(),
                                   parsed.options, parsed.error);
    return parsed;
}

TEST(CommandLineTest, RefusesWhatItCannotFollowInOneLine) {
    // Must outlive cases, which keeps the pointers from folder.c_str(). A temporary string there
    // would leave them dangling.
    const std::string folder = std::filesystem::temp_directory_path().string();
    const struct {
        std::vector<const char*> arguments;
        std::string error;
    } cases[] = {
        {{"--record"}, "--record needs a file (--record FILE)"},
        {{"--record", "--sounds"}, "--record needs a file (--record FILE)"},
        {{"--replay"}, "--replay needs a file (--replay FILE)"},
        {{"--replay", "a.rec", "--frames"}, "--frames needs a folder (--frames DIR)"},
        {{"--record", "a.rec", "--replay", "b.rec"}, "--record and --replay exclude each other"},
        {{"--replay", "b.rec", "--record", "a.rec"}, "--record and --replay exclude each other"},
        {{"--record", "a.rec", "--record", "b.rec"}, "--record is given twice"},
        {{"--frames", "out"}, "--frames goes with --replay FILE"},
        {{"--sounds"}, "--sounds goes with --replay FILE"},
        {{"--record", "a.rec", "--sounds"}, "--sounds goes with --replay FILE"},
        {{"--replay", folder.c_str()}, folder + " is a folder, not a recording"},
        {{"--record", folder.c_str()}, folder + " is a folder, not a recording"},
        {{"--fullscreen"}, "unknown option '--fullscreen' (try --help)"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.arguments);
        EXPECT_FALSE(parsed.ok) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(CommandLineTest, ReadsWhatItCanFollow) {
    Parsed parsed = Parse({});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.options.record.empty());
    EXPECT_TRUE(parsed.options.replay.empty());

    parsed = Parse({"--record", "session.rec"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.record, "session.rec");

    // --sounds comes before the --replay it depends on, so that rule can only be judged once the
    // later arguments are known.
    parsed = Parse({"--sounds", "--replay", "session.rec", "--frames", "out"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.replay, "session.rec");
    EXPECT_EQ(parsed.options.replayOptions.framesFolder, "out");
    EXPECT_TRUE(parsed.options.replayOptions.printSounds);
    EXPECT_FALSE(parsed.options.replayOptions.headless) << "the game replays in its window";

    // Only the flag is checked: --record lacks its file here, yet help must still be set.
    EXPECT_TRUE(Parse({"--help", "--record"}).options.help) << "help comes before the rest";
    EXPECT_TRUE(Parse({"--version", "--bogus"}).options.version);
}

} // namespace
