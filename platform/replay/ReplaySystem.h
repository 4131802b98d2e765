#pragma once
// Answers the game from a recording instead of the outside world: the same messages at the
// same moments and the same clock readings. Window calls still go to the back end below, so a
// replay can be watched in a window or run headless. The first divergence ends the replay.
#include "platform/ForwardingSystem.h"
#include "platform/replay/Recording.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace port {

class ReplaySystem : public ForwardingSystem {
  public:
    using Checkpoint = std::function<std::uint64_t()>;

    // dataRoot is the folder that holds the recorded score file for this replay.
    ReplaySystem(std::unique_ptr<System> inner, Recording recording, std::string dataRoot);

    void SetCheckpoint(Checkpoint checkpoint) { checkpoint_ = std::move(checkpoint); }

    HWND CreateWindow(const std::string& title, int width, int height, WNDPROC proc) override {
        window_ = ForwardingSystem::CreateWindow(title, width, height, proc);
        return window_;
    }
    bool PeekMessage(MSG& message) override;
    // The game's own quit (after a recorded destroy message) comes back from the recording, as
    // every message does; in the window's queue it would read as the viewer closing the window.
    void PostQuitMessage(int) override {}
    std::int64_t QueryPerformanceCounter() override;
    std::int64_t QueryPerformanceFrequency() override { return recording_.frequency; }
    int GetSystemMetrics(int index) override;
    int GetVersionMajor() override { return recording_.versionMajor; }
    std::string DataRoot() override { return dataRoot_; }
    // The replay's folder is its own: what the game saves there is not the player's.
    void DataFileSaved(const std::string& /*path*/) override {}
    // A window's sound device plays as it would; without one, sound plays along with the
    // recorded clock, so one-shots end as they did (reading the counter here would use up a
    // recorded value).
    std::unique_ptr<AudioOutput> OpenAudio() override;

    // Empty while the replay follows the recording; otherwise what went differently.
    const std::string& Mismatch() const { return mismatch_; }
    bool ReachedEnd() const { return next_ >= recording_.events.size(); }
    std::size_t FramesChecked() const { return framesChecked_; }
    // The clock reading the game was given last, without using up a recorded one.
    std::int64_t LastCounter() const { return lastCounter_->load(); }
    // Checks the game's own summary of how it ended against the recording's.
    bool CheckFinal(const std::string& final);
    const Recording& Recorded() const { return recording_; }

  private:
    void Diverge(const std::string& why);
    std::string Position() const;

    Recording recording_;
    std::string dataRoot_;
    Checkpoint checkpoint_;
    HWND window_ = nullptr;
    std::size_t next_ = 0;
    std::size_t framesChecked_ = 0;
    // Shared with the sound output, which may outlive the replay.
    std::shared_ptr<std::atomic<std::int64_t>> lastCounter_ =
        std::make_shared<std::atomic<std::int64_t>>(0);
    std::string mismatch_;
    bool stopped_ = false;
};

} // namespace port
