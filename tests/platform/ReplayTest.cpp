/*
 * Records sessions through a RecordingSystem wrapped round a headless system, reads the text back,
 * and plays it through a ReplaySystem that answers from the recorded events in their order. The
 * first tests make the system calls by hand, so each recorded event can be matched to the call
 * that caused it. The format tests hand text straight to the parser. The last group mostly runs
 * the whole game through RecordSession and Replay, which work on the system installed for the
 * process, so its fixture installs one before each test and a fresh one afterwards. A recording
 * must be finished before it is read.
 */
#include "app/Session.h"
#include "platform/AudioOutput.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/replay/Recording.h"
#include "platform/replay/RecordingSystem.h"
#include "platform/replay/ReplaySystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Holds a scratch folder and a helper that records a fixed short session. Several tests depend on
// the exact order of the calls in Record, so a change there changes what they must expect or
// replay.
class ReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder carries the name of the running test, so different tests running side by side
        // in separate processes do not share one.
        folder = std::filesystem::temp_directory_path() /
                 ("tattoo-replay-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was broken off never reached TearDown, so whatever it left is removed first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A short session: a window, a press, two clock readings, idle loops, a checkpoint.
    std::unique_ptr<port::RecordingSystem>
    Record(const std::filesystem::path& file,
           std::optional<std::vector<std::uint8_t>> scores = std::nullopt) {
        auto headless = std::make_unique<port::HeadlessSystem>();
        headless->SetScreenSize(240, 300);
        headless->SetVersionMajor(5);
        headless->SetDataRoot(folder.string());
        headless->SetCounter(42);
        // The recorder takes over the headless system; this borrowed pointer is kept to post input
        // and move the clock behind the recorder, as the outside world would.
        auto* raw = headless.get();
        auto recorder = std::make_unique<port::RecordingSystem>(std::move(headless), file.string(),
                                                                std::move(scores));
        recorder->CreateWindow("Tattoo", 240, 320, nullptr);
        raw->PostMessage(port::WM_LBUTTONDOWN, 1, port::MakePointParam(10, 200));
        // The checkpoint gives a fixed value in place of a real picture's hash, which a replay can
        // then match or miss on purpose.
        recorder->SetCheckpoint([] { return std::uint64_t{0xfeed}; });
        port::MSG message;
        // These are expectations rather than assertions because a fatal assertion returns without
        // a value, which does not compile in a function that returns the recorder.
        EXPECT_TRUE(recorder->PeekMessage(message));
        EXPECT_FALSE(recorder->PeekMessage(message)); // checkpoint, then idle
        EXPECT_EQ(recorder->QueryPerformanceCounter(), 42);
        // Half a second at 1'000'000 counts a second adds 500'000 to the 42 set above, hence
        // 500042.
        raw->AdvanceSeconds(0.5);
        EXPECT_EQ(recorder->QueryPerformanceCounter(), 500042);
        // This second idle loop records no further frame, although the checkpoint is still set and
        // gives the same value: the expected list below has one frame and two idles.
        EXPECT_FALSE(recorder->PeekMessage(message));
        return recorder;
    }

    // Returns void so that it can use a fatal assertion. A failure leaves only this helper, and
    // the calling test goes on.
    static void Finish(port::RecordingSystem& recorder, const std::string& final) {
        std::string error;
        ASSERT_TRUE(recorder.Finish(final, error)) << error;
    }

    std::filesystem::path folder;
};

TEST_F(ReplayTest, RecordsEverythingTheGameTakes) {
    const auto file = folder / "session.rec";
    // The recorder is a temporary that lives to the end of this statement, so it is finished and
    // destroyed before the file is read.
    Finish(*Record(file, std::vector<std::uint8_t>{'A', 'B'}), "state 0");
    std::string error;
    auto recording = port::ReadRecordingFile(file.string(), error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->build, TATTOO_VERSION);
    EXPECT_EQ(recording->screenHeight, 300);
    EXPECT_EQ(recording->versionMajor, 5);
    EXPECT_EQ(recording->frequency, 1'000'000);
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(recording->scoreFile);
    EXPECT_EQ(*recording->scoreFile, (std::vector<std::uint8_t>{'A', 'B'}));
    EXPECT_EQ(recording->final, "state 0");
    using E = port::RecordedEvent;
    // Each event is compared whole, so the fields not set here must come back with their default
    // values too.
    std::vector<E> expected(6);
    expected[0].kind = E::Message;
    expected[0].message = port::WM_LBUTTONDOWN;
    expected[0].wParam = 1;
    expected[0].lParam = port::MakePointParam(10, 200);
    expected[1].kind = E::Frame;
    expected[1].frameHash = 0xfeed;
    expected[2].kind = E::Idle;
    expected[3].kind = E::Counter;
    expected[3].counter = 42;
    expected[4].kind = E::Counter;
    expected[4].counter = 500042;
    expected[5].kind = E::Idle;
    // The list follows the calls in Record: the press, the checkpoint with its idle loop, the two
    // clock readings, and the last idle loop.
    EXPECT_EQ(recording->events, expected);
}

// A recording that did not reach the disk whole (a full disk: /dev/full) must not be called
// recorded.
TEST_F(ReplayTest, ARecordingThatCouldNotBeWrittenSaysSo) {
    auto recorder = Record("/dev/full");
    // Opening the device succeeds and only writing to it fails, so the loss has to be reported by
    // Finish.
    ASSERT_TRUE(recorder->IsOpen());
    std::string error;
    EXPECT_FALSE(recorder->Finish("state 0", error));
    EXPECT_EQ(error, std::strerror(ENOSPC));
}

TEST_F(ReplayTest, ReplayAnswersFromTheRecordingAndNoticesDivergence) {
    const auto file = folder / "session.rec";
    Finish(*Record(file), "done");
    std::string error;
    auto recording = port::ReadRecordingFile(file.string(), error);
    ASSERT_TRUE(recording) << error;

    // This headless system is given neither a screen size nor a version, so the 300 and the 5
    // checked below have to come from the recording.
    port::ReplaySystem replay(std::make_unique<port::HeadlessSystem>(), *recording,
                              folder.string());
    port::HWND window = replay.CreateWindow("Tattoo", 240, 320, nullptr);
    replay.SetCheckpoint([] { return std::uint64_t{0xfeed}; });
    EXPECT_EQ(replay.GetSystemMetrics(port::SM_CYSCREEN), 300);
    EXPECT_EQ(replay.GetVersionMajor(), 5);
    port::MSG message;
    ASSERT_TRUE(replay.PeekMessage(message));
    // The message must carry the window the replay created, not one from the recorded session.
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, port::WM_LBUTTONDOWN);
    EXPECT_EQ(message.lParam, port::MakePointParam(10, 200));
    // This one call uses up two recorded events: the frame, whose hash agrees with the checkpoint,
    // and the idle loop after it.
    EXPECT_FALSE(replay.PeekMessage(message));
    EXPECT_EQ(replay.FramesChecked(), 1u);
    // Uses up the first of the two recorded readings; the second, 500042, is now next in line.
    EXPECT_EQ(replay.QueryPerformanceCounter(), 42);
    // The recording reads the clock again here; looking for a message instead diverges.
    ASSERT_TRUE(replay.PeekMessage(message));
    // A replay that has diverged asks the game to quit instead of handing it further input.
    EXPECT_EQ(message.message, port::WM_QUIT);
    EXPECT_NE(replay.Mismatch().find("reads the clock"), std::string::npos) << replay.Mismatch();
    // The text equals the recorded final line, yet the check fails because of the earlier
    // mismatch.
    EXPECT_FALSE(replay.CheckFinal("done"));
}

TEST_F(ReplayTest, AFrameThatDiffersEndsTheReplay) {
    const auto file = folder / "session.rec";
    Finish(*Record(file), "done");
    std::string error;
    auto recording = port::ReadRecordingFile(file.string(), error);
    ASSERT_TRUE(recording) << error;
    port::ReplaySystem replay(std::make_unique<port::HeadlessSystem>(), *recording, "");
    // Record stored 0xfeed for its frame, so this value disagrees at the first comparison.
    replay.SetCheckpoint([] { return std::uint64_t{0xbad}; });
    port::MSG message;
    ASSERT_TRUE(replay.PeekMessage(message));
    // The first call returns the recorded press. The second would have returned false for the idle
    // loop, but the frame before it differs, so it returns the quit message instead.
    ASSERT_TRUE(replay.PeekMessage(message));
    EXPECT_EQ(message.message, port::WM_QUIT);
    EXPECT_NE(replay.Mismatch().find("frame"), std::string::npos) << replay.Mismatch();
}

TEST_F(ReplayTest, AFullReplayMatchesItsFinalLine) {
    const auto file = folder / "session.rec";
    Finish(*Record(file), "state 0 total 5");
    std::string error;
    auto recording = port::ReadRecordingFile(file.string(), error);
    ASSERT_TRUE(recording) << error;
    // The same recording is replayed twice, once with the recorded final line and once with
    // another, so only that line can decide the result.
    for (const std::string final : {"state 0 total 5", "state 3 total 9"}) {
        port::ReplaySystem replay(std::make_unique<port::HeadlessSystem>(), *recording, "");
        port::MSG message;
        // The calls repeat the recorded order: press, idle, two clock readings, idle. No
        // checkpoint is set, and the recorded frame must then not count as a mismatch.
        replay.PeekMessage(message);
        replay.PeekMessage(message);
        replay.QueryPerformanceCounter();
        replay.QueryPerformanceCounter();
        replay.PeekMessage(message);
        EXPECT_EQ(replay.CheckFinal(final), final == "state 0 total 5") << replay.Mismatch();
    }
}

TEST(RecordingFormatTest, RejectsWhatItCannotRead) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"hello 1\n", "not a Tattoo recording"},
        {"tattoo-recording 99\n", "format 99"},
        {"tattoo-recording 1\nfrequency 1000\nevents\nx 1\n", "unknown event"},
        {"tattoo-recording 1\nfrequency 1000\nevents\nm 1 2\n", "bad message"},
        {"tattoo-recording 1\nfrequency 1000\nscores 0g\nevents\n", "bad scores"},
        {"tattoo-recording 1\nevents\n", "frequency"},
        {"tattoo-recording 1x\nfrequency 1000\nevents\n",
         "line 1: bad first line 'tattoo-recording 1x'"},
        {"tattoo-recording 1 2\nfrequency 1000\nevents\n", "line 1: bad first line"},
        {"tattoo-recording 1\nfrequency 1000\nevents\ne\nc 1437x83180253\n",
         "line 5: bad counter event 'c 1437x83180253'"},
        {"tattoo-recording 1\nfrequency 1000\nevents\nc 99999999999999999999\n",
         "line 4: bad counter event"},
        {"tattoo-recording 1\nfrequency 1000\nevents\nm 513 1 655370 7\n",
         "line 4: bad message event"},
        {"tattoo-recording 1\nfrequency 1000\nevents\nm -1 0 0\n", "line 4: bad message event"},
        {"tattoo-recording 1\nfrequency 1000\nevents\ne 5\n", "line 4: bad idle event"},
        {"tattoo-recording 1\nfrequency 1000\nevents\nf 00ff00zz\n", "line 4: bad frame event"},
        {"tattoo-recording 1\nfrequency 1000x\nevents\n", "line 2: bad frequency line"},
        {"tattoo-recording 1\nfrequency 9223372036854775807\nevents\n", "bad frequency line"},
        {"tattoo-recording 1\nos-version 5.1\nfrequency 1000\nevents\n", "bad os-version"},
        {"tattoo-recording 1\nscreen 240 -2147483648\nfrequency 1000\nevents\n",
         "line 2: bad screen line"},
        {"tattoo-recording 1\nscreen 240 0\nfrequency 1000\nevents\n", "bad screen line"},
        {"tattoo-recording 1\nscreen 240 320 1\nfrequency 1000\nevents\n", "bad screen line"},
        {"tattoo-recording 1\nfrequency 1000\nscores ab cd\nevents\n", "bad scores line"},
        {"tattoo-recording 1\nfrequency 1000\nevents now\n", "unknown header line"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(port::ParseRecording(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(RecordingFormatTest, ReadsLinesEndedByCrLfOrBlanksAsWritten) {
    port::Recording written;
    written.build = "1.1.0 (local)";
    written.screenHeight = 300;
    written.versionMajor = 5;
    written.frequency = 1'000'000;
    // The byte 0x0a is a newline, which must come back as data and not end the line it is written
    // on.
    written.scoreFile = std::vector<std::uint8_t>{0x0a, 0xff};
    std::string text = port::FormatHeader(written);
    using E = port::RecordedEvent;
    // The values stand in the order kind, message, wParam, lParam, counter, frame hash. The
    // counter is negative because a clock reading may be any signed value.
    for (const E& event : {E{E::Message, 513, 1, 655370, 0, 0}, E{E::Idle, 0, 0, 0, 0, 0},
                           E{E::Counter, 0, 0, 0, -7, 0}, E{E::Frame, 0, 0, 0, 0, 0xfeed}}) {
        text += port::FormatEvent(event);
        written.events.push_back(event);
    }
    // The final line is written by hand here, since neither of the two formatting functions above
    // is given it.
    text += "final state 0 level 0\n";
    written.final = "state 0 level 0";
    std::string crlf;
    std::string blanks;
    // Every line end is replaced, in the header, the events and the final line alike: a line
    // holding just e then ends in a carriage return and newline, or in blank, tab, blank and
    // newline.
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        blanks += c == '\n' ? std::string(" \t \n") : std::string(1, c);
    }
    for (const std::string& variant : {text, crlf, blanks}) {
        std::string error;
        const auto read = port::ParseRecording(variant, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->build, written.build);
        EXPECT_EQ(read->screenHeight, 300);
        EXPECT_EQ(read->versionMajor, 5);
        EXPECT_EQ(read->frequency, 1'000'000);
        EXPECT_EQ(read->scoreFile, written.scoreFile);
        EXPECT_EQ(read->events, written.events);
        // The final line is free text with blanks inside it, so only those at its end may be
        // dropped; otherwise CheckFinal would compare different strings.
        EXPECT_EQ(read->final, written.final);
    }
}

TEST_F(ReplayTest, AFolderIsNoRecording) {
    std::string error;
    EXPECT_FALSE(port::ReadRecordingFile(folder.string(), error));
    // The whole message is compared, so its wording and the path at its start are both fixed.
    EXPECT_EQ(error, folder.string() + " is a folder, not a recording");
}

// The whole game recorded on the headless back end and replayed, as tattoo --record and
// tattoo-headless replay do it.
class SessionReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto headless = std::make_unique<port::HeadlessSystem>();
        // InstallSystem takes ownership, so this is a borrowed pointer, good only while that
        // system stays installed.
        system = headless.get();
        port::InstallSystem(std::move(headless));
        // Named after the process, so the tests of one run use the same folder in turn, and
        // clearing it first keeps one test's files out of the next. Recordings lie beside the data
        // folder, not in it.
        folder = std::filesystem::temp_directory_path() /
                 ("tattoo-session-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        system->SetDataRoot((folder / "data").string());
        system->SetCounter(kStart);
    }
    void TearDown() override {
        // Leaves a fresh system installed, so that no clock, schedule or data folder from this
        // test reaches a later one.
        port::InstallSystem(std::make_unique<port::HeadlessSystem>());
        std::filesystem::remove_all(folder);
    }

    // Starts a level, inks a stroke, and ends with the message that closing the window (or a
    // SIGTERM or SIGINT, which the window's back end turns into the same message) posts.
    std::string RecordSessionEndedByTheWindow() {
        // Turns seconds since the start into a counter value. With 1'000'000 counts a second, 0.8
        // becomes 1'000'000 + 800'000 = 1'800'000.
        auto at = [](double seconds) {
            return kStart + static_cast<std::int64_t>(seconds * port::HeadlessSystem::kFrequency);
        };
        system->ScheduleMessage(at(0.8), port::WM_LBUTTONDOWN, 1, port::MakePointParam(105, 70));
        system->ScheduleMessage(at(0.85), port::WM_LBUTTONUP, 0, port::MakePointParam(105, 70));
        system->ScheduleMessage(at(1.5), port::WM_LBUTTONDOWN, 1, port::MakePointParam(100, 200));
        // The last move, at 1.8 seconds, reaches 100 + 30 and 200 + 20, the point where the button
        // is released at 1.9.
        for (int i = 1; i <= 10; ++i) {
            system->ScheduleMessage(at(1.5 + 0.03 * i), port::WM_MOUSEMOVE, 1,
                                    port::MakePointParam(100 + 3 * i, 200 + 2 * i));
        }
        system->ScheduleMessage(at(1.9), port::WM_LBUTTONUP, 0, port::MakePointParam(130, 220));
        system->ScheduleMessage(at(2.5), port::WM_DESTROY);
        const std::string path = (folder / "session.rec").string();
        // All input has to be scheduled before this call, because it returns only when the session
        // is over and its file can be read.
        EXPECT_EQ(RecordSession(path), 0);
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ReplayReport ReplayText(const std::string& text) {
        const std::string path = (folder / "replayed.rec").string();
        // Written under another name than the recorded session. The unnamed stream closes at the
        // end of the statement, so the text is complete before Replay opens the file.
        std::ofstream(path) << text;
        return Replay(path, ReplayOptions{});
    }

    static constexpr std::int64_t kStart = 1'000'000;
    port::HeadlessSystem* system = nullptr;
    std::filesystem::path folder;
};

TEST_F(SessionReplayTest, ASessionEndedByClosingTheWindowReplaysAsMatching) {
    const std::string recording = RecordSessionEndedByTheWindow();
    // Messages 2 and 18 are WM_DESTROY and WM_QUIT. They must be the last two events with nothing
    // between them, directly before the final line.
    ASSERT_NE(recording.find("\nm 2 0 0\nm 18 0 0\nfinal state 1 level 0 "), std::string::npos)
        << "the session ends with the destroy message and the game's own quit";
    const ReplayReport report = ReplayText(recording);
    EXPECT_TRUE(report.matched) << report.message;
    // Without this, a replay that compared no frame at all could pass as a match.
    EXPECT_GT(report.framesChecked, 0u);
}

TEST_F(SessionReplayTest, AClockThatCrossesItsLimitsReplaysTheSameFrames) {
    // The same session with every clock reading moved so that the counter passes its largest
    // value and wraps to its smallest mid-session: the game sees the same steps of time.
    const std::string recording = RecordSessionEndedByTheWindow();
    std::istringstream in(recording);
    std::string shifted;
    std::uint64_t offset = 0;
    for (std::string line; std::getline(in, line);) {
        // True only for lines that begin with the clock event's letter and a blank; all others are
        // copied unchanged.
        if (line.rfind("c ", 0) == 0) {
            // The sum is made in unsigned arithmetic, where passing the limit wraps; in signed
            // arithmetic the overflow would be undefined.
            const auto value = static_cast<std::uint64_t>(std::stoll(line.substr(2)));
            // Set once, from the first reading, so all readings move by the same amount and their
            // differences stay. A first reading of 1'000'000 becomes the largest value less
            // 1'000'000, and one of 2'000'001 becomes the smallest value. Zero can mean not yet
            // set because the offset worked out here is far from zero.
            if (offset == 0) {
                offset = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) -
                         value - 1'000'000;
            }
            char text[32];
            std::snprintf(text, sizeof text, "c %" PRId64,
                          static_cast<std::int64_t>(value + offset));
            line = text;
        }
        shifted += line + "\n";
    }
    // Makes sure that some reading really went past the limit; otherwise the match below would
    // prove nothing about wrapping.
    ASSERT_NE(shifted.find("\nc -9223372036"), std::string::npos) << "the readings wrap";
    const ReplayReport report = ReplayText(shifted);
    EXPECT_TRUE(report.matched) << report.message;
}

TEST_F(SessionReplayTest, ClosingTheReplaysWindowEndsIt) {
    port::Recording recording;
    recording.frequency = 1000;
    // A default event is an idle loop, so the replay has 50 of them and would run on for long
    // after the window is closed.
    recording.events.assign(50, port::RecordedEvent{});
    auto viewer = std::make_unique<port::HeadlessSystem>();
    // The replay owns the viewer; this pointer is kept to close its window from outside.
    port::HeadlessSystem* window = viewer.get();
    port::ReplaySystem replay(std::move(viewer), recording, "");
    replay.CreateWindow("Tattoo", 240, 320, nullptr);
    port::MSG message;
    EXPECT_FALSE(replay.PeekMessage(message));
    window->PostMessage(port::WM_DESTROY);
    // The destroy message becomes a quit, although the next recorded event is an idle loop. The
    // first call used event 1, so the replay stops at event 2.
    ASSERT_TRUE(replay.PeekMessage(message));
    EXPECT_EQ(message.message, port::WM_QUIT);
    EXPECT_EQ(replay.Mismatch(), "replay stopped by the viewer at event 2 of 50");
    // A replay that was stopped early does not count as matched.
    EXPECT_FALSE(replay.CheckFinal(""));
}

} // namespace
