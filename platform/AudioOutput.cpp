#include "platform/AudioOutput.h"

#include <algorithm>
#include <utility>

namespace port {
namespace {

constexpr std::int64_t kMaxCatchUpSeconds = 60;
constexpr std::uint64_t kRestartSeconds = std::uint64_t{1} << 31;

class MissingAudioOutput : public AudioOutput {
  public:
    bool Open(int, AudioRender) override { return false; }
    void Close() override {}
    void Lock() override {}
    void Unlock() override {}
};

} // namespace

DevicelessAudioOutput::DevicelessAudioOutput(AudioClock clock) : clock_(std::move(clock)) {}

bool DevicelessAudioOutput::Open(int rate, AudioRender render) {
    std::lock_guard<std::mutex> guard(mutex_);
    render_ = std::move(render);
    rate_ = rate;
    open_ = rate > 0 && render_ != nullptr;
    framesPlayed_ = 0;
    // If the clock cannot be read yet, started_ stays false and the first reading CatchUp gets
    // becomes the start.
    started_ = clock_ != nullptr && clock_(&start_);
    return open_;
}

void DevicelessAudioOutput::Close() {
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = false;
    render_ = nullptr;
}

void DevicelessAudioOutput::Lock() {
    // The mutex stays held until Unlock, which must come from the same thread. It is not recursive
    // and render_ runs under it, so the callback must not call this object's locking methods.
    mutex_.lock();
    CatchUp();
}

void DevicelessAudioOutput::Unlock() {
    mutex_.unlock();
}

void DevicelessAudioOutput::Pull(std::int16_t* out, int frames) {
    std::lock_guard<std::mutex> guard(mutex_);
    CatchUp();
    if (open_ && frames > 0) {
        render_(out, frames);
        framesPlayed_ += frames;
    }
}

void DevicelessAudioOutput::CatchUp() {
    AudioClockReading now{0, 1};
    if (!open_ || clock_ == nullptr || !clock_(&now)) {
        return;
    }
    // A clock that went back (a fresh back end installed) or changed speed starts over.
    if (!started_ || now.ticks < start_.ticks || now.frequency != start_.frequency) {
        start_ = now;
        framesPlayed_ = 0;
        started_ = true;
        return;
    }
    // The ticks between two readings, exact even when they span the whole counter (a crafted
    // recording); a clock that ran for more than 2^31 seconds starts over, so that the frames
    // due fit. The frequency is one of a real counter or a recording's (at most 10^12).
    const std::uint64_t elapsed =
        static_cast<std::uint64_t>(now.ticks) - static_cast<std::uint64_t>(start_.ticks);
    const auto frequency = static_cast<std::uint64_t>(now.frequency);
    if (elapsed / frequency >= kRestartSeconds) {
        start_ = now;
        framesPlayed_ = 0;
        PassUnheard(kMaxCatchUpSeconds * rate_);
        return;
    }
    // Whole seconds and the remainder are scaled apart to keep the products small: 2,500,000 ticks
    // at 1,000,000 a second and rate 22050 give 44100 + 11025 = 55125 frames.
    const auto due = static_cast<std::int64_t>(elapsed / frequency * rate_ +
                                               elapsed % frequency * rate_ / frequency);
    std::int64_t frames = due - framesPlayed_;
    if (frames <= 0) {
        return;
    }
    // The full amount counts as played even when the cap passes on less: after a gap of 100
    // seconds, 60 are rendered and the other 40 are never made up.
    framesPlayed_ = due;
    PassUnheard(std::min(frames, kMaxCatchUpSeconds * rate_));
}

void DevicelessAudioOutput::PassUnheard(std::int64_t frames) {
    while (frames > 0) {
        // render_ takes an int, so a larger count goes in pieces.
        const int n = static_cast<int>(std::min<std::int64_t>(frames, 1 << 30));
        render_(nullptr, n);
        frames -= n;
    }
}

std::unique_ptr<AudioOutput> MakeMissingAudioOutput() {
    return std::make_unique<MissingAudioOutput>();
}

} // namespace port
