#pragma once
// Plays normally through another back end and writes down everything the game takes from it.
#include "platform/ForwardingSystem.h"
#include "platform/replay/Recording.h"

#include <cstdio>
#include <functional>
#include <string>

namespace port {

class RecordingSystem : public ForwardingSystem {
  public:
    // Renders a frame now and returns its hash; called at every checkpoint.
    using Checkpoint = std::function<std::uint64_t()>;
    static constexpr std::uint64_t kCheckpointInterval = 200; // idle loops between checkpoints

    // scoreFile is the score file's path below DataRoot(), snapshotted at the start.
    RecordingSystem(std::unique_ptr<System> inner, const std::string& path,
                    const std::string& scoreFile);
    ~RecordingSystem() override;

    bool IsOpen() const { return file_ != nullptr; }
    void SetCheckpoint(Checkpoint checkpoint) { checkpoint_ = std::move(checkpoint); }
    // Writes how the session ended and closes the file.
    void Finish(const std::string& final);

    bool PeekMessage(MSG& message) override;
    std::int64_t QueryPerformanceCounter() override;

  private:
    void Write(const RecordedEvent& event);

    std::FILE* file_ = nullptr;
    Checkpoint checkpoint_;
    std::uint64_t idleCount_ = 0;
    std::uint64_t sinceFlush_ = 0;
};

} // namespace port
