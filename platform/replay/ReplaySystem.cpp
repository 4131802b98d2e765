/*
 * Feeds a recording back to the game through one cursor, next_: PeekMessage uses up messages, idle
 * events and frames, QueryPerformanceCounter the clock readings. The game must ask in the recorded
 * order. The first request that doesn't fit goes to Diverge, after which each poll returns WM_QUIT
 * and the clock repeats its last value. CheckFinal gives the verdict once the game has ended.
 */
#include "platform/replay/ReplaySystem.h"

#include <cinttypes>
#include <cstdio>

namespace port {

ReplaySystem::ReplaySystem(std::unique_ptr<System> inner, Recording recording, std::string dataRoot)
    : ForwardingSystem(std::move(inner)), recording_(std::move(recording)),
      dataRoot_(std::move(dataRoot)) {}

// Counts from 1 for the reader; past the end of ten events it says "event 11 of 10".
std::string ReplaySystem::Position() const {
    return "event " + std::to_string(next_ + 1) + " of " + std::to_string(recording_.events.size());
}

void ReplaySystem::Diverge(const std::string& why) {
    // The first reason is kept, since later ones would only follow from it.
    if (mismatch_.empty()) {
        mismatch_ = "replay does not match the recording at " + Position() + ": " + why;
    }
    stopped_ = true;
}

bool ReplaySystem::PeekMessage(MSG& message) {
    // Keep the window alive (presenting) but take no input from it. Closing it (or a SIGTERM or
    // SIGINT, which the window's back end turns into the same destroy message) ends the replay.
    MSG live;
    while (ForwardingSystem::PeekMessage(live)) {
        if (live.message == WM_QUIT || live.message == WM_DESTROY) {
            stopped_ = true;
            // Closing the window after the last event is no mismatch, as nothing was left to
            // replay.
            if (mismatch_.empty() && !ReachedEnd()) {
                mismatch_ = "replay stopped by the viewer at " + Position();
            }
        }
    }
    while (!stopped_ && next_ < recording_.events.size() &&
           recording_.events[next_].kind == RecordedEvent::Frame) {
        const std::uint64_t expected = recording_.events[next_].frameHash;
        // Without a checkpoint function the frames are stepped over and not counted in
        // framesChecked_.
        if (checkpoint_) {
            const std::uint64_t actual = checkpoint_();
            if (actual != expected) {
                char why[96];
                std::snprintf(why, sizeof why,
                              "frame %016" PRIx64 " where %016" PRIx64 " was recorded", actual,
                              expected);
                Diverge(why);
                break;
            }
            ++framesChecked_;
        }
        ++next_;
    }
    if (!stopped_) {
        // Frames are used up by now, so the next event must be a message or an idle one; the end
        // or a clock reading means the game took another path.
        if (next_ >= recording_.events.size()) {
            Diverge("the game goes on past the end of the recording");
        } else if (recording_.events[next_].kind == RecordedEvent::Counter) {
            Diverge("the game looks for a message where the recording reads the clock");
        }
    }
    if (stopped_) {
        message = MSG{nullptr, WM_QUIT, 0, 0};
        return true;
    }
    const RecordedEvent& event = recording_.events[next_++];
    if (event.kind == RecordedEvent::Idle) {
        return false;
    }
    // The recording holds no window handle, so the message gets the window of this replay.
    message = MSG{window_, event.message, static_cast<WPARAM>(event.wParam),
                  static_cast<LPARAM>(event.lParam)};
    return true;
}

std::int64_t ReplaySystem::QueryPerformanceCounter() {
    if (!stopped_) {
        if (next_ < recording_.events.size() &&
            recording_.events[next_].kind == RecordedEvent::Counter) {
            lastCounter_->store(recording_.events[next_++].counter);
        } else if (next_ >= recording_.events.size()) {
            Diverge("the game reads the clock past the end of the recording");
        } else {
            Diverge("the game reads the clock where the recording has a message or a tick");
        }
    }
    return lastCounter_->load();
}

std::unique_ptr<AudioOutput> ReplaySystem::OpenAudio() {
    std::unique_ptr<AudioOutput> output = ForwardingSystem::OpenAudio();
    if (output->HasDevice()) {
        return output;
    }
    // The function holds its own share of lastCounter_ and a copy of the frequency, not this, so
    // it still works if the output outlives the replay.
    return std::make_unique<DevicelessAudioOutput>(
        [counter = lastCounter_, frequency = recording_.frequency](AudioClockReading* reading) {
            reading->ticks = counter->load();
            reading->frequency = frequency;
            return frequency > 0;
        });
}

int ReplaySystem::GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) {
        return recording_.screenWidth;
    }
    if (index == SM_CYSCREEN) {
        return recording_.screenHeight;
    }
    return ForwardingSystem::GetSystemMetrics(index);
}

bool ReplaySystem::CheckFinal(const std::string& final) {
    if (!mismatch_.empty()) {
        return false;
    }
    // Events left over mean that the game stopped early, even if its summary would agree.
    if (!ReachedEnd()) {
        mismatch_ = "the game ended at " + Position() + ", before the recording did";
        return false;
    }
    // A recording that never got its final line has nothing to compare, so using up its events is
    // enough.
    if (!recording_.final.empty() && final != recording_.final) {
        mismatch_ = "the game ended as '" + final + "' where the recording ended as '" +
                    recording_.final + "'";
        return false;
    }
    return true;
}

} // namespace port
