#pragma once
// The channel mixer behind the FSOUND calls, free of any device: the output pulls mono 16-bit
// frames from Mix. Not thread-safe by itself; FSound holds the output's lock around every call.
#include "audio/FSound.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace port {

class Mixer {
  public:
    static constexpr int kMaxChannels = 256; // channel index in the handle's low 8 bits
    static constexpr int kMaxFrequency = 705'600;

    Mixer(int mixRate, int channels);

    int MixRate() const { return mixRate_; }
    int Channels() const { return static_cast<int>(channels_.size()); }

    // Starts `sample` paused at volume 255, its own frequency and loop mode. `channel` is
    // FSOUND_FREE (the lowest free channel) or an index, whose playback is replaced.
    // Returns the handle, or -1 (no sample, an empty one, no free channel, a bad index).
    int Play(int channel, const FSOUND_SAMPLE* sample);
    bool Stop(int handle);
    void StopAll();
    void StopSample(const FSOUND_SAMPLE* sample);

    int Frequency(int handle) const; // 0 when stale
    bool SetFrequency(int handle, int frequency);
    bool SetVolume(int handle, int volume);
    bool SetLoopMode(int handle, unsigned int loopMode);
    bool SetPaused(int handle, bool paused);

    const FSOUND_SAMPLE* SampleOf(int handle) const;
    std::optional<ChannelState> State(int handle) const;
    int ActiveChannels() const;

    // Writes `frames` mono frames: the sum of every playing channel, resampled linearly, each
    // scaled by volume / 255, saturated to 16 bits. Ended one-shots free their channels.
    void Mix(std::int16_t* out, int frames);
    // Moves every playing channel on by `frames` as Mix would, without producing output.
    void Advance(std::int64_t frames);

  private:
    struct Channel {
        const FSOUND_SAMPLE* sample = nullptr;
        std::uint64_t position = 0; // 32.32 fixed point, in sample frames
        std::uint64_t step = 0;     // position advance per output frame
        std::uint32_t serial = 0;   // 0: free
        int frequency = 0;
        int volume = 255;
        unsigned int loopMode = FSOUND_LOOP_OFF;
        bool paused = true;
    };

    Channel* Find(int handle);
    const Channel* Find(int handle) const;
    void SetStep(Channel& channel);
    void MixChannel(Channel& channel, std::int32_t* accumulator, int frames);

    int mixRate_;
    std::vector<Channel> channels_;
    std::vector<std::int32_t> accumulator_;
};

} // namespace port
