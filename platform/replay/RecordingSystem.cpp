/*
 * Passes each call the game makes through to the inner system and logs what came back, so a
 * session can be replayed. The constructor writes a header with the machine facts and the score
 * file, then PeekMessage and QueryPerformanceCounter append events through Write in the order the
 * game asked. Finish adds the closing line. A null file_ means nothing is recorded, while the game
 * itself runs on as usual.
 */
#include "platform/replay/RecordingSystem.h"

#include <fstream>
#include <iterator>

namespace port {

RecordingSystem::RecordingSystem(std::unique_ptr<System> inner, const std::string& path,
                                 const std::string& scoreFile)
    : ForwardingSystem(std::move(inner)) {
    // When the open fails the constructor stops here, IsOpen reports false and Write drops its
    // events.
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        return;
    }
    Recording header;
    header.build = TATTOO_VERSION;
    header.screenWidth = Inner().GetSystemMetrics(SM_CXSCREEN);
    header.screenHeight = Inner().GetSystemMetrics(SM_CYSCREEN);
    header.versionMajor = Inner().GetVersionMajor();
    header.frequency = Inner().QueryPerformanceFrequency();
    const std::string root = Inner().DataRoot();
    if (!root.empty()) {
        std::ifstream scores(root + scoreFile, std::ios::binary);
        if (scores) {
            header.scoreFile = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(scores),
                                                         std::istreambuf_iterator<char>());
        }
    }
    const std::string text = FormatHeader(header);
    std::fputs(text.c_str(), file_);
    std::fflush(file_);
}

RecordingSystem::~RecordingSystem() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void RecordingSystem::Write(const RecordedEvent& event) {
    if (file_ == nullptr) {
        return;
    }
    const std::string line = FormatEvent(event);
    std::fputs(line.c_str(), file_);
    // Messages are rare and worth having on disk at once if the game dies.
    if (event.kind == RecordedEvent::Message || ++sinceFlush_ >= 512) {
        std::fflush(file_);
        sinceFlush_ = 0;
    }
}

bool RecordingSystem::PeekMessage(MSG& message) {
    const bool got = ForwardingSystem::PeekMessage(message);
    if (got) {
        RecordedEvent event;
        event.kind = RecordedEvent::Message;
        event.message = message.message;
        event.wParam = message.wParam;
        event.lParam = message.lParam;
        Write(event);
        return true;
    }
    // The hash goes in before the idle event of the same poll, because the replay checks frames
    // ahead of taking its next event. With idleCount_ starting at 0, the first idle poll is a
    // checkpoint, then the 200th after it.
    if (checkpoint_ && idleCount_ % kCheckpointInterval == 0) {
        RecordedEvent frame;
        frame.kind = RecordedEvent::Frame;
        frame.frameHash = checkpoint_();
        Write(frame);
    }
    ++idleCount_;
    Write(RecordedEvent{});
    return false;
}

std::int64_t RecordingSystem::QueryPerformanceCounter() {
    RecordedEvent event;
    event.kind = RecordedEvent::Counter;
    event.counter = ForwardingSystem::QueryPerformanceCounter();
    Write(event);
    return event.counter;
}

void RecordingSystem::Finish(const std::string& final) {
    if (file_ == nullptr) {
        return;
    }
    std::fprintf(file_, "final %s\n", final.c_str());
    std::fclose(file_);
    // Keeps the destructor from closing the file again and turns later writes into no-ops.
    file_ = nullptr;
}

} // namespace port
