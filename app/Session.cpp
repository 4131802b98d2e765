/*
 * Records a session of the game and plays one back to check it. Both directions wrap a
 * port::System in a recording or replaying one, install it, and run the game through RunGame with
 * NoteSummary as callback. While the game runs, the wrapper's checkpoint callback hashes frames
 * through CheckpointFrame. Afterwards the closing summary left in gSummary goes to Finish when
 * recording and to CheckFinal when replaying. The wrapper must therefore stay installed until
 * those calls are done, because gRecorder and gReplayer only point at it.
 */
#include "app/Session.h"

#include "app/Folder.h"
#include "app/GameLock.h"
#include "app/RunGame.h"
#include "audio/FSound.h"
#include "game/Game.h"
#include "gfx/PngWriter.h"
#include "platform/AudioOutput.h"
#include "platform/FileAccess.h"
#include "platform/ScoreFile.h"
#include "platform/Utf8Path.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/replay/RecordingSystem.h"
#include "platform/replay/ReplaySystem.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// Pairs a printed name with a member pointer, so the sample is looked up in the given game at the
// time of the call and a sound loaded later is still found.
struct SoundField {
    const char* name;
    CSound CGame::*field;
};

const SoundField kSoundFields[] = {
    {"needleSound", &CGame::needleSound},         {"clickSound", &CGame::clickSound},
    {"missSound1", &CGame::missSound1},           {"missSound2", &CGame::missSound2},
    {"musicSound", &CGame::musicSound},           {"thisKindSound1", &CGame::thisKindSound1},
    {"thisKindSound2", &CGame::thisKindSound2},   {"thisKindSound3", &CGame::thisKindSound3},
    {"ratingBadSound", &CGame::ratingBadSound},   {"ratingMidSound", &CGame::ratingMidSound},
    {"ratingGoodSound", &CGame::ratingGoodSound}, {"painSound", &CGame::painSound},
    {"endMusicSound", &CGame::endMusicSound},
};

std::string SoundFieldName(const CGame& game, const void* sample) {
    // Without this test a null sample would match the first field whose sound is not loaded and be
    // reported under its name.
    if (sample != nullptr) {
        for (const SoundField& field : kSoundFields) {
            if ((game.*field.field).sample == sample) {
                return field.name;
            }
        }
    }
    return "?";
}

} // namespace

// The event carries only a sample pointer, which is matched against the game's fields; a null or
// unmatched one prints as "?", as in "stop ?". For a play, event.value is the requested channel
// and is left out of the line.
std::string DescribeSoundEvent(const CGame& game, const port::SoundEvent& event) {
    using Kind = port::SoundEvent::Kind;
    const std::string name = SoundFieldName(game, event.sample);
    switch (event.kind) {
    case Kind::PlaySound:
        return "play " + name;
    case Kind::SetFrequency:
        return "frequency " + name + " " + std::to_string(event.value);
    case Kind::SetVolume:
        return "volume " + name + " " + std::to_string(event.value);
    case Kind::SetLoopMode:
        return "loop " + name + " " +
               (event.value == static_cast<int>(port::FSOUND_LOOP_NORMAL) ? "on" : "off");
    case Kind::StopSound:
        return "stop " + name;
    case Kind::SetPaused:
        break;
    }
    return "";
}

std::uint64_t CheckpointFrame(CGame& game, std::vector<std::uint16_t>* frame) {
    std::lock_guard<std::mutex> guard(GameLock());
    // On this path *frame is left as it was, so callers must look for a hash of 0 before using the
    // pixels.
    if (game.exitFade > 1.0 || game.backBuffer == nullptr) {
        return 0;
    }
    const std::uint16_t* picture = game.RenderPicture();
    // Widening the width first makes the multiplication run in size_t instead of int.
    const std::size_t pixels = static_cast<std::size_t>(game.screenWidth) * game.screenHeight;
    if (frame != nullptr) {
        frame->assign(picture, picture + pixels);
    }
    return port::HashFrame(picture, pixels);
}

// Gives, for example, "state 3 level 2 total 150 running 1". The same text is stored by
// RecordSession and checked by Replay, so a change to its wording or order also changes what is
// held against existing recordings.
std::string SessionSummary(const CGame& game) {
    return "state " + std::to_string(game.state) + " level " + std::to_string(game.level) +
           " total " + std::to_string(game.totalScore) + " running " +
           std::to_string(game.running ? 1 : 0);
}

namespace {

const char kScoreFile[] = "/tattooscores.dat";
constexpr std::size_t kScoreFileSize = 40; // ten 32-bit totals: all the game ever reads

// A private folder made fresh for this replay holds the recorded score file, so the player's is
// never touched and nobody else's files or links can stand in for it.
std::string PrepareReplayData(const port::Recording& recording, std::string& error) {
    // An empty return means failure, with the reason in error. A recording without a score file
    // still gets its folder, left empty, so the replayed game starts without a table too.
    std::string dataRoot;
    if (!port::MakePrivateFolder(port::Utf8FromPath(TemporaryFolder()), "tattoo-replay-", dataRoot,
                                 error)) {
        return {};
    }
    if (recording.scoreFile &&
        !port::WriteFileNoLinks(dataRoot + kScoreFile, recording.scoreFile->data(),
                                recording.scoreFile->size(), port::Creation::New, error)) {
        // Played with no table, the replay would check a different game.
        std::string ignored;
        // The clean-up has its own error string so that the reason for the failed write is what
        // reaches the caller.
        port::RemoveFolderTree(dataRoot, ignored);
        return {};
    }
    return dataRoot;
}

// The table the game will start from, read by the score file's own rules (a regular file, the
// bytes the game reads), so a link to a device or a FIFO can neither swamp nor stall the start.
std::optional<std::vector<std::uint8_t>> SnapshotScores(const std::string& root) {
    if (root.empty()) {
        return std::nullopt;
    }
    const std::unique_ptr<port::ScoreFile> file = port::OpenScoreFile(root + kScoreFile);
    std::vector<std::uint8_t> bytes(kScoreFileSize);
    std::size_t count = 0;
    if (file->Read(bytes.data(), bytes.size(), count) != port::ScoreFileRead::Read) {
        return std::nullopt;
    }
    // A shorter file is kept at the length really read: 12 bytes on disk give a 12-byte snapshot,
    // not 40 bytes padded with zeros.
    bytes.resize(count);
    return bytes;
}

// A folder that can't be removed is only reported on stderr; the replay's verdict stands.
void RemoveReplayData(const std::string& dataRoot) {
    std::string error;
    if (!port::RemoveFolderTree(dataRoot, error)) {
        std::fprintf(stderr, "tattoo: %s\n", error.c_str());
    }
}

// Neither pointer owns anything: the unique_ptr is moved into InstallSystem, and these keep the
// wrapper reachable with its own type. They are reset to null once its results have been read.
port::RecordingSystem* gRecorder = nullptr;
port::ReplaySystem* gReplayer = nullptr;
std::string gSummary;

// Passed to RunGame, which hands it the game; the text outlives that game and is read after
// RunGame returns.
void NoteSummary(CGame& game) {
    gSummary = SessionSummary(game);
}

} // namespace

int RecordSession(const std::string& recordingPath) {
    // The scores are read before the back end is released, while CurrentSystem still answers for
    // it, and before the game runs, so the snapshot holds the table the session starts from.
    const std::optional<std::vector<std::uint8_t>> scores =
        SnapshotScores(port::CurrentSystem().DataRoot());
    auto recorder =
        std::make_unique<port::RecordingSystem>(port::ReleaseSystem(), recordingPath, scores);
    if (!recorder->IsOpen()) {
        std::fprintf(stderr, "tattoo: cannot write the recording %s\n", recordingPath.c_str());
        // The recorder already owns the back end that was installed before, so it has to be handed
        // back here or the program would go on without it.
        port::InstallSystem(recorder->Release());
        return 1;
    }
    gRecorder = recorder.get();
    recorder->SetCheckpoint([] { return gGameMain != nullptr ? CheckpointFrame(*gGameMain) : 0; });
    port::InstallSystem(std::move(recorder));
    // The game's own result is returned only when the recording was completed; otherwise the
    // return value is 1.
    const int result = RunGame(NoteSummary);
    std::string error;
    const bool written = gRecorder->Finish(gSummary, error);
    gRecorder = nullptr;
    if (!written) {
        std::fprintf(stderr, "tattoo: the recording %s is incomplete: %s\n", recordingPath.c_str(),
                     error.c_str());
        return 1;
    }
    std::fprintf(stderr, "tattoo: session recorded in %s\n", recordingPath.c_str());
    return result;
}

ReplayReport Replay(const std::string& recordingPath, const ReplayOptions& options) {
    ReplayReport report;
    std::string error;
    std::optional<port::Recording> recording = port::ReadRecordingFile(recordingPath, error);
    if (!recording) {
        report.message = error;
        return report;
    }
    // A different build is only a warning: the replay goes on, and the frames and the ending
    // decide.
    if (recording->build != TATTOO_VERSION) {
        std::fprintf(stderr, "tattoo: the recording was made by build %s, this is %s\n",
                     recording->build.c_str(), TATTOO_VERSION);
    }
    // Both preparations write their error straight into report.message. Returning here leaves
    // played false, which tells the caller that no game was run.
    if (!options.framesFolder.empty() && !MakeFolder(options.framesFolder, report.message)) {
        return report;
    }
    const std::string dataRoot = PrepareReplayData(*recording, report.message);
    if (dataRoot.empty()) {
        return report;
    }
    // In a window the installed back end (and its sound device) stays underneath; headless,
    // sound plays along with the recorded clock (ReplaySystem::OpenAudio).
    std::unique_ptr<port::System> inner =
        options.headless ? std::make_unique<port::HeadlessSystem>() : port::ReleaseSystem();
    auto replay = std::make_unique<port::ReplaySystem>(std::move(inner), *recording, dataRoot);
    // Taken before the move below, after which the local unique_ptr is empty.
    gReplayer = replay.get();
    if (options.printSounds) {
        port::SetSoundObserver([](const port::SoundEvent& event) {
            const std::string line =
                gGameMain != nullptr ? DescribeSoundEvent(*gGameMain, event) : "";
            if (!line.empty()) {
                std::printf("sound %s\n", line.c_str());
            }
        });
    }
    std::size_t frameNumber = 0;
    std::string framesError; // the first frame that could not be written
    // The callback holds frameNumber, framesError and options by reference, so it may run only
    // while this function has not returned.
    gReplayer->SetCheckpoint([&]() -> std::uint64_t {
        if (gGameMain == nullptr) {
            return 0;
        }
        std::vector<std::uint16_t> frame;
        const std::uint64_t hash =
            CheckpointFrame(*gGameMain, options.framesFolder.empty() ? nullptr : &frame);
        // A zero hash means there is no picture to write. After the first failed write no more are
        // tried, so framesError keeps the first reason, while hashing goes on for the comparison.
        if (!options.framesFolder.empty() && hash != 0 && framesError.empty()) {
            // Room for the largest 64-bit count: 6 characters of "frame-", 20 digits, 4 of ".png"
            // and the terminator make 31.
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05zu.png", frameNumber);
            port::WriteRgb565Png(
                port::Utf8FromPath(port::PathFromUtf8(options.framesFolder) / name), frame.data(),
                gGameMain->screenWidth, gGameMain->screenHeight, framesError);
        }
        // Counts checkpoints and not files, so a checkpoint without a picture leaves a gap: if
        // number 1 hashes to 0, frame-00000.png is followed by frame-00002.png.
        ++frameNumber;
        return hash;
    });
    port::InstallSystem(std::move(replay));
    RunGame(NoteSummary);
    report.played = true;
    // Has to come before the headless branch below, which installs a new system in place of the
    // replaying one.
    report.matched = gReplayer->CheckFinal(gSummary);
    report.framesChecked = gReplayer->FramesChecked();
    report.message = report.matched
                         ? "replay matches the recording (" + std::to_string(report.framesChecked) +
                               " frames checked; " + gSummary + ")"
                         : gReplayer->Mismatch();
    // Frames asked for and not written make the replay's answer incomplete, whatever it found.
    if (!framesError.empty()) {
        report.matched = false;
        report.message = framesError;
    }
    port::SetSoundObserver({});
    gReplayer = nullptr;
    if (options.headless) {
        // Leaves a fresh headless back end for whatever runs next, and takes the replaying system
        // out of use before its data folder is deleted.
        port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    }
    RemoveReplayData(dataRoot);
    return report;
}
