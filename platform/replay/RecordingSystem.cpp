/*
 * Writes down a session while it is played: each message, empty poll and clock reading goes both
 * to the game and to the file, in the order the game asked. The constructor writes the header,
 * Write adds the events, and Finish adds the ending and reports the first failed write. Without an
 * open file the game plays on unrecorded.
 */
#include "platform/replay/RecordingSystem.h"

#include <cerrno>
#include <cstring>

namespace port {

RecordingSystem::RecordingSystem(std::unique_ptr<System> inner, const std::string& path,
                                 std::optional<std::vector<std::uint8_t>> scoreFile)
    : ForwardingSystem(std::move(inner)) {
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
    header.scoreFile = std::move(scoreFile);
    const std::string text = FormatHeader(header);
    Check(std::fputs(text.c_str(), file_) >= 0 && std::fflush(file_) == 0);
}

// Keeps the first error only. EIO stands in when errno is 0, so a failure can't pass as success.
void RecordingSystem::Check(bool written) {
    if (!written && error_ == 0) {
        error_ = errno != 0 ? errno : EIO;
    }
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
    Check(std::fputs(line.c_str(), file_) >= 0);
    // Messages are rare and worth having on disk at once if the game dies.
    if (event.kind == RecordedEvent::Message || ++sinceFlush_ >= 512) {
        // Other events wait for the 512th, which spares a flush on every clock reading.
        Check(std::fflush(file_) == 0);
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
    // Due at empty polls 0, 200, 400 and so on. The frame must precede its idle event, because the
    // replay checks frames before it answers a poll.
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

bool RecordingSystem::Finish(const std::string& final, std::string& error) {
    if (file_ == nullptr) {
        error = std::strerror(EBADF);
        return false;
    }
    Check(std::fprintf(file_, "final %s\n", final.c_str()) >= 0);
    // Closing writes out what is still buffered, so a full disk may show only here. Clearing file_
    // then keeps the destructor from closing it twice.
    Check(std::fclose(file_) == 0);
    file_ = nullptr;
    if (error_ != 0) {
        error = std::strerror(error_);
        return false;
    }
    return true;
}

} // namespace port
