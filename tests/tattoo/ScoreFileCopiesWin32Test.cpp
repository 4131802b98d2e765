// The Windows counterpart of ScoreFileCopiesTest: copies of the game ending their games at the
// same moment, as real processes (this test program started again with CreateProcessW) on one
// score file: every copy's total reaches the table, whoever reads the file meanwhile finds a
// whole table, also when copies are ended by TerminateProcess in the middle of their save.
#if defined(_WIN32)
#include "tests/tattoo/ScoreCopies.h"
#include "tests/tattoo/ScoreFileFixture.h"

#include "platform/Utf8Path.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace score_copies;

const wchar_t kRootVariable[] = L"TATTOO_SCORE_COPY_ROOT";
const wchar_t kStopVariable[] = L"TATTOO_SCORE_COPY_STOP";

// A copy of the game: this program, running only the copy's part below, suspended until
// Resume so that all copies can be let go at once.
struct Copy {
    PROCESS_INFORMATION process{};
    bool killed = false;
    bool running = true;
};

Copy StartCopy(const std::filesystem::path& root, bool stop) {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = std::wstring(L"\"") + self +
                           L"\" --gtest_filter=ScoreFileCopyPart.EndsOneGame --gtest_brief=1";
    ::SetEnvironmentVariableW(kRootVariable, root.wstring().c_str());
    ::SetEnvironmentVariableW(kStopVariable, stop ? L"1" : nullptr);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nul =
        ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    Copy copy;
    EXPECT_NE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &copy.process),
              0);
    ::CloseHandle(nul);
    ::SetEnvironmentVariableW(kRootVariable, nullptr);
    ::SetEnvironmentVariableW(kStopVariable, nullptr);
    return copy;
}

DWORD EndOf(Copy& copy) {
    ::WaitForSingleObject(copy.process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(copy.process.hProcess, &code);
    ::CloseHandle(copy.process.hThread);
    ::CloseHandle(copy.process.hProcess);
    copy.running = false;
    return code;
}

// The copy's own part: ends a game worth 0 on the folder it is given. Run alone it has no
// folder and nothing to do.
class ScoreFileCopyPart : public ScoreFileFixture {};

TEST_F(ScoreFileCopyPart, EndsOneGame) {
    wchar_t root[MAX_PATH] = {};
    if (::GetEnvironmentVariableW(kRootVariable, root, MAX_PATH) == 0) {
        GTEST_SKIP() << "a copy's part: ScoreFileCopiesWin32Test starts it in its own process";
    }
    system->SetDataRoot(port::Utf8FromPath(std::filesystem::path(root)));
    if (::GetEnvironmentVariableW(kStopVariable, nullptr, 0) != 0) {
        port::SetScoreFileFault(port::ScoreFileFault::StopBeforeRename);
    }
    game->totalScore = 0;
    game->RecordTotal();
}

class ScoreFileCopiesWin32Test : public ScoreFileFixture {
  protected:
    // kCopies processes end a game worth 0 together over the starting table; the first `kill`
    // of them are ended at random moments. The file is read all along.
    Round RunRound(std::mt19937& random, int kill) {
        WriteFile(EncodeTable(kStart));
        std::vector<Copy> copies;
        for (int i = 0; i < kCopies; ++i) {
            copies.push_back(StartCopy(dataRoot, false));
        }
        std::uniform_int_distribution<int> moment(0, 300'000);
        const auto began = std::chrono::steady_clock::now();
        std::vector<std::chrono::steady_clock::time_point> killAt;
        for (int i = 0; i < kill; ++i) {
            killAt.push_back(began + std::chrono::microseconds(moment(random)));
        }
        for (Copy& copy : copies) {
            ::ResumeThread(copy.process.hThread);
        }
        Round round;
        int running = kCopies;
        while (running > 0) {
            for (int i = 0; i < kill; ++i) {
                if (copies[i].running && !copies[i].killed &&
                    std::chrono::steady_clock::now() >= killAt[i]) {
                    copies[i].killed = ::TerminateProcess(copies[i].process.hProcess, 9) != 0;
                }
            }
            for (Copy& copy : copies) {
                if (copy.running && ::WaitForSingleObject(copy.process.hProcess, 0) == 0) {
                    const DWORD code = EndOf(copy);
                    --running;
                    round.survivors += code == 0 ? 1 : 0;
                    round.copyFailed |= code != 0 && !copy.killed;
                }
            }
            const std::optional<ScoreBytes> seen = ReadFile();
            if (seen) {
                ++round.tablesSeen;
                if (!ZerosIn(*seen) && round.broken.empty()) {
                    round.broken = Hex(seen);
                }
            }
        }
        const std::size_t leftovers = Temporaries(dataRoot).size();
        NoteTheEnd(round, leftovers, ReadFile());
        return round;
    }
};

TEST_F(ScoreFileCopiesWin32Test, CopiesEndingTogetherKeepEveryTotal) {
    CheckEveryTotalKept([this](std::mt19937& random, int kill) { return RunRound(random, kill); },
                        Rounds(5));
}

TEST_F(ScoreFileCopiesWin32Test, CopiesKilledMidSaveNeverLeaveABrokenTable) {
    CheckKilledCopies([this](std::mt19937& random, int kill) { return RunRound(random, kill); },
                      Rounds(5));
    // What ended copies left behind is cleared by the next save.
    game->totalScore = -100;
    game->RecordTotal();
    EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(ScoreFileCopiesWin32Test, CopyKilledHoldingTheLockMidSaveHoldsNobodyUp) {
    WriteFile(EncodeTable(kStart));
    Copy stopped = StartCopy(dataRoot, true);
    ::ResumeThread(stopped.process.hThread);
    // It stops mid-save, its table written beside the file, which is still the old one, whole.
    std::vector<std::string> half;
    for (int i = 0; i < 6000 && half.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        half = Temporaries(dataRoot);
        if (!half.empty() && ReadBytes(dataRoot / half.front()) !=
                                 EncodeTable({0, -1, -2, -3, -4, -5, -6, -7, -8, -9})) {
            half.clear(); // still being written
        }
    }
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(ReadFile(), EncodeTable(kStart));

    // The other copies end their games and wait for the lock; the stopped one dies holding it.
    std::vector<Copy> others;
    for (int i = 1; i < kCopies; ++i) {
        others.push_back(StartCopy(dataRoot, false));
        ::ResumeThread(others.back().process.hThread);
    }
    ASSERT_NE(::TerminateProcess(stopped.process.hProcess, 9), 0);
    EXPECT_EQ(EndOf(stopped), 9u);
    for (Copy& copy : others) {
        EXPECT_EQ(EndOf(copy), 0u);
    }
    const std::optional<ScoreBytes> final = ReadFile();
    ASSERT_TRUE(final.has_value());
    EXPECT_EQ(ZerosIn(*final), kCopies - 1) << Hex(final);
    EXPECT_TRUE(NoTemporaryLeft());
}

} // namespace
#endif
