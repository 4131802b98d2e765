#pragma once
#include <cstdint>

namespace port {
struct FSOUND_SAMPLE;
}

// One decoded sample and the channel it last started playing on.
class CSound {
  public:
    CSound() = default;
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    int Load(std::uint16_t id);
    // Starts decoding the AUDIO resource on another thread, for a Load of it soon after.
    static void Prefetch(std::uint16_t id);
    void Play(float pitch, bool loop, float volume);
    void SetPitch(float factor);
    void SetVolume(float level);
    void Stop();
    void Free();

    port::FSOUND_SAMPLE* sample = nullptr;
    bool looping = false;
    std::int32_t channel = -1;
    std::int32_t baseFrequency = 0;
};
