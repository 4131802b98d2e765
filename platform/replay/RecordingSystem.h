#pragma once
// Plays normally through another back end and writes down everything the game takes from it.
#include "platform/ForwardingSystem.h"
#include "platform/replay/Recording.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace port {

class RecordingSystem : public ForwardingSystem {
  public:
    // Renders a frame now and returns its hash; called at every checkpoint.
    using Checkpoint = std::function<std::uint64_t()>;
    static constexpr std::uint64_t kCheckpointInterval = 200; // idle loops between checkpoints

    // scoreFile is the score table the game starts from (none: there is no readable file).
    RecordingSystem(std::unique_ptr<System> inner, const std::string& path,
                    std::optional<std::vector<std::uint8_t>> scoreFile);
    ~RecordingSystem() override;

    bool IsOpen() const { return file_ != nullptr; }
    void SetCheckpoint(Checkpoint checkpoint) { checkpoint_ = std::move(checkpoint); }
    // Writes how the session ended and closes the file. False, with the reason, when any of the
    // recording failed to reach the file (a full disk), so it must not be called recorded.
    bool Finish(const std::string& final, std::string& error);

    bool PeekMessage(MSG& message) override;
    std::int64_t QueryPerformanceCounter() override;

  private:
    void Write(const RecordedEvent& event);
    void Check(bool written);

    std::FILE* file_ = nullptr;
    Checkpoint checkpoint_;
    std::uint64_t idleCount_ = 0;
    std::uint64_t sinceFlush_ = 0;
    int error_ = 0; // the first write that failed, as errno
};

} // namespace port
