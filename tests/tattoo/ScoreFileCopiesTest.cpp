// Copies of the game ending their games at the same moment, as real processes on one score file:
// every copy's total reaches the table, and whoever reads the file meanwhile finds a whole table,
// also when copies are killed in the middle of their save.
#include "tests/tattoo/ScoreCopies.h"
#include "tests/tattoo/ScoreFileFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace score_copies;

class ScoreFileCopiesTest : public ScoreFileFixture {
  protected:
    // Starts kCopies processes that end a game worth 0 together, over the starting table; the
    // first `kill` of them are killed at random moments of the round. Reads the file all along.
    Round RunRound(std::mt19937& random, int kill) {
        WriteFile(EncodeTable(kStart));
        game->totalScore = 0;
        int start[2];
        EXPECT_EQ(::pipe(start), 0);
        std::vector<pid_t> copies;
        for (int i = 0; i < kCopies; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(start[1]);
                char go = 0;
                // All copies wait here until the pipe closes, then end their game at once.
                while (::read(start[0], &go, 1) < 0) {
                }
                game->RecordTotal();
                ::_exit(0);
            }
            EXPECT_GT(pid, 0);
            copies.push_back(pid);
        }
        ::close(start[0]);
        const auto began = std::chrono::steady_clock::now();
        ::close(start[1]);

        std::uniform_int_distribution<int> moment(0, 6000);
        std::vector<std::chrono::steady_clock::time_point> killAt;
        for (int i = 0; i < kill; ++i) {
            killAt.push_back(began + std::chrono::microseconds(moment(random)));
        }
        Round round;
        std::vector<bool> running(kCopies, true);
        std::vector<bool> killed(kCopies, false);
        int left = kCopies;
        while (left > 0) {
            for (int i = 0; i < kill; ++i) {
                if (running[i] && !killed[i] && std::chrono::steady_clock::now() >= killAt[i]) {
                    ::kill(copies[i], SIGKILL);
                    killed[i] = true;
                }
            }
            const std::optional<ScoreBytes> seen = ReadFile();
            if (seen && ZerosIn(*seen)) {
                ++round.tablesSeen;
            } else if (round.broken.empty()) {
                round.broken = Hex(seen);
            }
            for (int i = 0; i < kCopies; ++i) {
                int status = 0;
                if (running[i] && ::waitpid(copies[i], &status, WNOHANG) == copies[i]) {
                    running[i] = false;
                    --left;
                    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                    round.survivors += exitedWell ? 1 : 0;
                    round.copyFailed |= !exitedWell && !killed[i];
                }
            }
        }
        const std::size_t leftovers = Temporaries(dataRoot).size();
        NoteTheEnd(round, leftovers, ReadFile());
        return round;
    }
};

TEST_F(ScoreFileCopiesTest, CopiesEndingTogetherKeepEveryTotal) {
    CheckEveryTotalKept([this](std::mt19937& random, int kill) { return RunRound(random, kill); },
                        Rounds(40));
}

TEST_F(ScoreFileCopiesTest, CopiesKilledMidSaveNeverLeaveABrokenTable) {
    CheckKilledCopies([this](std::mt19937& random, int kill) { return RunRound(random, kill); },
                      Rounds(40));
    // What killed copies left behind is cleared by the next save.
    game->totalScore = -100;
    game->RecordTotal();
    EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(ScoreFileCopiesTest, CopyKilledHoldingTheLockMidSaveHoldsNobodyUp) {
    WriteFile(EncodeTable(kStart));
    game->totalScore = 0;
    const pid_t stopped = ::fork();
    if (stopped == 0) {
        port::SetScoreFileFault(port::ScoreFileFault::StopBeforeRename);
        game->RecordTotal();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(stopped, &status, WUNTRACED), stopped);
    ASSERT_TRUE(WIFSTOPPED(status));
    // Mid-save: its table is written beside the file, which is still the old one, whole.
    const std::vector<std::string> half = Temporaries(dataRoot);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(ReadBytes(dataRoot / half.front()),
              EncodeTable({0, -1, -2, -3, -4, -5, -6, -7, -8, -9}));
    EXPECT_EQ(ReadFile(), EncodeTable(kStart));

    // The other copies end their games and wait for the lock; the stopped one dies holding it.
    std::vector<pid_t> others;
    for (int i = 1; i < kCopies; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            game->RecordTotal();
            ::_exit(0);
        }
        others.push_back(pid);
    }
    ::kill(stopped, SIGKILL);
    ASSERT_EQ(::waitpid(stopped, &status, 0), stopped);
    EXPECT_TRUE(WIFSIGNALED(status));
    for (const pid_t pid : others) {
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::optional<ScoreBytes> final = ReadFile();
    ASSERT_TRUE(final.has_value());
    EXPECT_EQ(ZerosIn(*final), kCopies - 1) << Hex(final);
    EXPECT_TRUE(NoTemporaryLeft());
}

// A holder that never lets go (stopped, wedged, or another user's program) must not freeze the
// end of a game: the save waits a few seconds, says so, and goes ahead.
TEST_F(ScoreFileCopiesTest, ALockHeldForGoodDelaysTheSaveOnlyAFewSeconds) {
    WriteFile(EncodeTable(kStart));
    game->totalScore = 7;
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int folder = ::open(dataRoot.c_str(), O_RDONLY | O_DIRECTORY);
        const bool locked = folder >= 0 && ::flock(folder, LOCK_EX) == 0;
        [[maybe_unused]] const ssize_t told = ::write(held[1], locked ? "y" : "n", 1);
        for (;;) {
            ::pause();
        }
    }
    char answer = 0;
    ASSERT_EQ(::read(held[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    const std::filesystem::path said = dataRoot / "stderr.txt";
    const pid_t saver = ::fork();
    if (saver == 0) {
        const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDERR_FILENO);
        game->RecordTotal();
        ::_exit(0);
    }
    // Far beyond the few seconds asked for: only a save that waits for good gets here.
    int status = 0;
    pid_t ended = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((ended = ::waitpid(saver, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < giveUp) {
        ::usleep(20'000);
    }
    if (ended == 0) {
        ::kill(saver, SIGKILL);
        ::waitpid(saver, &status, 0);
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_EQ(ended, saver) << "the save still waits for the lock after a minute";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(), EncodeTable({7, -1, -2, -3, -4, -5, -6, -7, -8, -9}));
    const std::optional<ScoreBytes> line = ReadBytes(said);
    ASSERT_TRUE(line.has_value());
    const std::string text(line->begin(), line->end());
    EXPECT_NE(text.find("is held by another program"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

} // namespace
