/*
 * Mixes samples from a fixed set of channels into mono 16-bit output. Play claims a channel and
 * returns a handle packing its index with a fresh serial. Calls that take a handle resolve it
 * through Find, so a handle whose channel was freed or reused no longer matches. Mix sums the
 * unpaused channels into a 32-bit accumulator chunk by chunk, and Advance moves the same positions
 * silently. Serial 0 marks a free channel, so assigning a default Channel is what releases one.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <atomic>

namespace port {
namespace {

constexpr int kIndexBits = 8;
constexpr std::uint32_t kSerialLimit = (1u << (31 - kIndexBits)) - 1; // keeps handles positive
constexpr int kChunkFrames = 1024;

// Process-wide, so a handle kept across FSOUND_Close and a new FSOUND_Init stays stale too.
std::atomic<std::uint32_t> gNextSerial{0};

std::uint32_t NewSerial() {
    // The modulo plus one yields 1 to 8388607 and never 0, the mark of a free channel. Counter
    // 8388606 gives 8388607, and the next one starts again at 1.
    return gNextSerial.fetch_add(1) % kSerialLimit + 1;
}

std::int32_t Interpolate(std::int32_t s0, std::int32_t s1, std::uint64_t position) {
    // 15 bits of fraction keep (s1 - s0) * f inside 32 bits.
    const auto f = static_cast<std::int32_t>((position >> 17) & 0x7FFF);
    // Halfway between two frames f is 16384, so 0 and 100 blend to 50. The widest product, 65535 *
    // 32767 = 2147385345, still fits.
    return s0 + (((s1 - s0) * f) >> 15);
}

} // namespace

Mixer::Mixer(int mixRate, int channels)
    : mixRate_(std::max(mixRate, 1)),
      channels_(static_cast<std::size_t>(std::clamp(channels, 1, kMaxChannels))),
      accumulator_(kChunkFrames) {}

Mixer::Channel* Mixer::Find(int handle) {
    return const_cast<Channel*>(static_cast<const Mixer*>(this)->Find(handle));
}

const Mixer::Channel* Mixer::Find(int handle) const {
    if (handle < 0) {
        return nullptr;
    }
    // Handle 1283 splits into index 3 (1283 & 255) and serial 5 (1283 >> 8).
    const auto index = static_cast<std::size_t>(handle & ((1 << kIndexBits) - 1));
    const auto serial = static_cast<std::uint32_t>(handle) >> kIndexBits;
    // Without the test for serial 0, handle 3 would match channel 3 while it is free.
    if (index >= channels_.size() || serial == 0 || channels_[index].serial != serial) {
        return nullptr;
    }
    return &channels_[index];
}

void Mixer::SetStep(Channel& channel) {
    // The ratio of rates in 32.32 fixed point: 22050 Hz into a 44100 Hz mix gives 2147483648, half
    // a sample frame per output frame. Callers clamp the frequency to 0 or more first, and the
    // constructor keeps the divisor at least 1.
    channel.step = (static_cast<std::uint64_t>(channel.frequency) << 32) /
                   static_cast<std::uint64_t>(mixRate_);
}

int Mixer::Play(int channel, const FSOUND_SAMPLE* sample) {
    // Refusing empty samples here is what lets MixChannel compute length - 1 and take a modulo by
    // the length without checking.
    if (sample == nullptr || sample->frames.empty()) {
        return -1;
    }
    std::size_t index = 0;
    if (channel == FSOUND_FREE) {
        while (index < channels_.size() && channels_[index].serial != 0) {
            ++index;
        }
        if (index == channels_.size()) {
            return -1;
        }
    } else if (channel >= 0 && static_cast<std::size_t>(channel) < channels_.size()) {
        index = static_cast<std::size_t>(channel);
    } else {
        return -1;
    }
    Channel& c = channels_[index];
    // Clears whatever played here, so its position and settings don't carry over and its handle
    // goes stale.
    c = Channel{};
    c.sample = sample;
    c.serial = NewSerial();
    c.frequency = std::clamp(sample->frequency, 0, kMaxFrequency);
    // A loop mode other than FSOUND_LOOP_NORMAL is stored as off, so the sample plays once.
    c.loopMode = sample->loopMode == FSOUND_LOOP_NORMAL ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF;
    SetStep(c);
    return static_cast<int>((c.serial << kIndexBits) | static_cast<std::uint32_t>(index));
}

bool Mixer::Stop(int handle) {
    Channel* c = Find(handle);
    if (c == nullptr) {
        return false;
    }
    *c = Channel{};
    return true;
}

void Mixer::StopAll() {
    for (Channel& c : channels_) {
        c = Channel{};
    }
}

// Channels keep a bare pointer to their sample, so this must run before the sample is destroyed,
// or later mixing would read freed memory.
void Mixer::StopSample(const FSOUND_SAMPLE* sample) {
    for (Channel& c : channels_) {
        if (c.serial != 0 && c.sample == sample) {
            c = Channel{};
        }
    }
}

int Mixer::Frequency(int handle) const {
    const Channel* c = Find(handle);
    return c == nullptr ? 0 : c->frequency;
}

bool Mixer::SetFrequency(int handle, int frequency) {
    Channel* c = Find(handle);
    if (c == nullptr) {
        return false;
    }
    c->frequency = std::clamp(frequency, 0, kMaxFrequency);
    SetStep(*c);
    return true;
}

bool Mixer::SetVolume(int handle, int volume) {
    Channel* c = Find(handle);
    if (c == nullptr) {
        return false;
    }
    c->volume = std::clamp(volume, 0, 255);
    return true;
}

bool Mixer::SetLoopMode(int handle, unsigned int loopMode) {
    Channel* c = Find(handle);
    if (c == nullptr || (loopMode != FSOUND_LOOP_OFF && loopMode != FSOUND_LOOP_NORMAL)) {
        return false;
    }
    c->loopMode = loopMode;
    return true;
}

bool Mixer::SetPaused(int handle, bool paused) {
    Channel* c = Find(handle);
    if (c == nullptr) {
        return false;
    }
    c->paused = paused;
    return true;
}

const FSOUND_SAMPLE* Mixer::SampleOf(int handle) const {
    const Channel* c = Find(handle);
    return c == nullptr ? nullptr : c->sample;
}

std::optional<ChannelState> Mixer::State(int handle) const {
    const Channel* c = Find(handle);
    if (c == nullptr) {
        return std::nullopt;
    }
    // Dividing by 2^32 turns the fixed-point position into sample frames with a fraction.
    return ChannelState{c->sample,   c->frequency, c->volume,
                        c->loopMode, c->paused,    static_cast<double>(c->position) / 4294967296.0};
}

int Mixer::ActiveChannels() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& c) { return c.serial != 0; }));
}

void Mixer::MixChannel(Channel& channel, std::int32_t* accumulator, int frames) {
    const std::int16_t* data = channel.sample->frames.data();
    const std::size_t length = channel.sample->frames.size();
    const std::uint64_t end = static_cast<std::uint64_t>(length) << 32;
    // Positions below this have a following frame to interpolate toward.
    const std::uint64_t lastFrame = static_cast<std::uint64_t>(length - 1) << 32;
    const std::uint64_t step = channel.step;
    const std::int32_t volume = channel.volume;
    const bool loop = channel.loopMode == FSOUND_LOOP_NORMAL;
    std::uint64_t position = channel.position;
    int done = 0;
    while (done < frames) {
        // A large step can pass the end by more than one length, which is why the wrap is a modulo
        // and not a subtraction.
        if (position >= end) {
            if (!loop) {
                break;
            }
            position %= end;
        }
        if (position < lastFrame && step != 0) {
            // Rounds up to the number of output frames that start before the last sample frame.
            // With the last frame at 3, position 0 and a step of 2 it gives 2, for positions 0 and
            // 2. That lets the inner loop read data[i + 1] without a bounds check.
            const std::uint64_t untilLast = (lastFrame - position + step - 1) / step;
            const int n = static_cast<int>(
                std::min<std::uint64_t>(untilLast, static_cast<std::uint64_t>(frames - done)));
            std::int32_t* out = accumulator + done;
            for (int k = 0; k < n; ++k) {
                const std::size_t i = static_cast<std::size_t>(position >> 32);
                out[k] += Interpolate(data[i], data[i + 1], position) * volume;
                position += step;
            }
            done += n;
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(position >> 32);
        // The last frame leads into the loop's start, or holds when the sound ends there.
        const std::int32_t s1 = i + 1 < length ? data[i + 1] : (loop ? data[0] : data[i]);
        const std::int32_t value = Interpolate(data[i], s1, position) * volume;
        // At frequency 0 the position stands still, so one value fills the rest of the chunk and
        // the channel never ends by itself.
        if (step == 0) {
            for (; done < frames; ++done) {
                accumulator[done] += value;
            }
            break;
        }
        accumulator[done++] += value;
        position += step;
    }
    // Checked again after the loop because the chunk can fill on the very step that reaches the
    // end; a one-shot is then freed now and not on the next call.
    if (position >= end) {
        if (!loop) {
            channel = Channel{}; // a one-shot that ended frees its channel
            return;
        }
        position %= end;
    }
    channel.position = position;
}

void Mixer::Mix(std::int16_t* out, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, kChunkFrames);
        std::int32_t* accumulator = accumulator_.data();
        // 32 bits are enough for the sum: 256 channels at -32768 and volume 255 reach -2139095040.
        std::fill(accumulator, accumulator + n, 0);
        for (Channel& c : channels_) {
            if (c.serial != 0 && !c.paused) {
                MixChannel(c, accumulator, n);
            }
        }
        for (int k = 0; k < n; ++k) {
            // Volume is divided out once after summing, so a lone sample of 1000 at volume 255
            // comes back as 255000 / 255 = 1000. Clamping last lets loud channels cancel each
            // other before saturation.
            out[k] = static_cast<std::int16_t>(std::clamp(accumulator[k] / 255, -32768, 32767));
        }
        out += n;
        frames -= n;
    }
}

void Mixer::Advance(std::int64_t frames) {
    if (frames <= 0) {
        return;
    }
    for (Channel& c : channels_) {
        if (c.serial == 0 || c.paused) {
            continue;
        }
        const std::uint64_t end = static_cast<std::uint64_t>(c.sample->frames.size()) << 32;
        const bool loop = c.loopMode == FSOUND_LOOP_NORMAL;
        std::int64_t left = frames;
        // The serial test ends the loop once a one-shot has been reset, since a free channel has
        // nothing left to move.
        while (left > 0 && c.serial != 0) {
            // Chunks keep step * n far below 2^64.
            const std::int64_t n = std::min<std::int64_t>(left, std::int64_t{1} << 24);
            c.position += c.step * static_cast<std::uint64_t>(n);
            left -= n;
            if (c.position >= end) {
                if (!loop) {
                    c = Channel{};
                } else {
                    c.position %= end;
                }
            }
        }
    }
}

} // namespace port
