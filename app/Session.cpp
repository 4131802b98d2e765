#include "app/Session.h"

#include "app/Folder.h"
#include "app/GameLock.h"
#include "app/RunGame.h"
#include "audio/FSound.h"
#include "game/Game.h"
#include "gfx/PngWriter.h"
#include "platform/AudioOutput.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/replay/RecordingSystem.h"
#include "platform/replay/ReplaySystem.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace {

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
    if (game.exitFade > 1.0 || game.backBuffer == nullptr) {
        return 0;
    }
    game.RenderFrame();
    game.TakeBackBuffer();
    const std::size_t pixels = static_cast<std::size_t>(game.screenWidth) * game.screenHeight;
    if (frame != nullptr) {
        frame->assign(game.backBuffer, game.backBuffer + pixels);
    }
    return port::HashFrame(game.backBuffer, pixels);
}

std::string SessionSummary(const CGame& game) {
    return "state " + std::to_string(game.state) + " level " + std::to_string(game.level) +
           " total " + std::to_string(game.totalScore) + " running " +
           std::to_string(game.running ? 1 : 0);
}

namespace {

const char kScoreFile[] = "/tattooscores.dat";

// A folder of its own holding the recorded score file, so the player's is never touched.
std::filesystem::path PrepareReplayData(const port::Recording& recording, std::string& error) {
    const std::filesystem::path dataRoot =
        TemporaryFolder() / ("tattoo-replay-" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(dataRoot, ignored);
    if (!MakeFolder(dataRoot.string(), error)) {
        return {};
    }
    if (recording.scoreFile) {
        std::ofstream scores(dataRoot.string() + kScoreFile, std::ios::binary);
        scores.write(reinterpret_cast<const char*>(recording.scoreFile->data()),
                     static_cast<std::streamsize>(recording.scoreFile->size()));
    }
    return dataRoot;
}

port::RecordingSystem* gRecorder = nullptr;
port::ReplaySystem* gReplayer = nullptr;
std::string gSummary;

void NoteSummary(CGame& game) {
    gSummary = SessionSummary(game);
}

} // namespace

int RecordSession(const std::string& recordingPath) {
    auto recorder =
        std::make_unique<port::RecordingSystem>(port::ReleaseSystem(), recordingPath, kScoreFile);
    if (!recorder->IsOpen()) {
        std::fprintf(stderr, "tattoo: cannot write the recording %s\n", recordingPath.c_str());
        port::InstallSystem(recorder->Release());
        return 1;
    }
    gRecorder = recorder.get();
    recorder->SetCheckpoint([] { return gGameMain != nullptr ? CheckpointFrame(*gGameMain) : 0; });
    port::InstallSystem(std::move(recorder));
    const int result = RunGame(NoteSummary);
    gRecorder->Finish(gSummary);
    gRecorder = nullptr;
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
    if (recording->build != TATTOO_VERSION) {
        std::fprintf(stderr, "tattoo: the recording was made by build %s, this is %s\n",
                     recording->build.c_str(), TATTOO_VERSION);
    }
    if (!options.framesFolder.empty() && !MakeFolder(options.framesFolder, report.message)) {
        return report;
    }
    const std::filesystem::path dataRoot = PrepareReplayData(*recording, report.message);
    if (dataRoot.empty()) {
        return report;
    }
    // In a window the installed back end (and its sound device) stays underneath; headless,
    // sound plays along with the recorded clock (ReplaySystem::OpenAudio).
    std::unique_ptr<port::System> inner =
        options.headless ? std::make_unique<port::HeadlessSystem>() : port::ReleaseSystem();
    auto replay =
        std::make_unique<port::ReplaySystem>(std::move(inner), *recording, dataRoot.string());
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
    gReplayer->SetCheckpoint([&]() -> std::uint64_t {
        if (gGameMain == nullptr) {
            return 0;
        }
        std::vector<std::uint16_t> frame;
        const std::uint64_t hash =
            CheckpointFrame(*gGameMain, options.framesFolder.empty() ? nullptr : &frame);
        if (!options.framesFolder.empty() && hash != 0) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05zu.png", frameNumber);
            port::WriteRgb565Png((std::filesystem::path(options.framesFolder) / name).string(),
                                 frame.data(), gGameMain->screenWidth, gGameMain->screenHeight);
        }
        ++frameNumber;
        return hash;
    });
    port::InstallSystem(std::move(replay));
    RunGame(NoteSummary);
    report.played = true;
    report.matched = gReplayer->CheckFinal(gSummary);
    report.framesChecked = gReplayer->FramesChecked();
    report.message = report.matched
                         ? "replay matches the recording (" + std::to_string(report.framesChecked) +
                               " frames checked; " + gSummary + ")"
                         : gReplayer->Mismatch();
    port::SetSoundObserver({});
    gReplayer = nullptr;
    if (options.headless) {
        port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataRoot, ignored);
    return report;
}
