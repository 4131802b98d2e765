/*
 * Loads an AUDIO resource into a single sample and plays it through the FSOUND calls. Play stores
 * the channel handle and the base frequency, which the pitch, volume and stop calls then use; a
 * channel of -1 means there is nothing to act on. Reloading and destruction both go through Free,
 * which stops the channel before giving up the sample.
 */
#include "audio/Sound.h"

#include "audio/FSound.h"
#include "platform/LogMessage.h"
#include "platform/Resources.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Truncation toward zero as the float-to-int conversion does it, kept defined for values no
// int can hold.
int TruncateToInt(float value) {
    // NaN compares false with everything, so it would slip past both range tests below into an
    // undefined conversion.
    if (std::isnan(value)) {
        return 0;
    }
    // The bound is 2^31 because a float cannot hold 2147483647 exactly.
    if (value >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

} // namespace

CSound::~CSound() {
    Free();
}

int CSound::Load(std::uint16_t id) {
    const port::Resource* resource = port::FindResource("AUDIO", id);
    if (resource == nullptr) {
        LogMessage("Unable to find resource");
        return 0;
    }
    if (resource->data == nullptr) {
        LogMessage("Unable to obtain handle to resource");
        return 0;
    }
    const int size = static_cast<int>(resource->size);
    char text[32];
    std::snprintf(text, sizeof text, "Resource size: %d", size);
    LogMessage(std::string("Obtainen handle ok, with ") + text);
    // A second load would otherwise leak the first sample.
    if (sample != nullptr) {
        Free();
    }
    sample =
        port::FSOUND_Sample_Load(port::FSOUND_FREE, reinterpret_cast<const char*>(resource->data),
                                 port::FSOUND_LOADMEMORY | port::FSOUND_LOOP_NORMAL, 0, size);
    // Data that could not be decoded is a failure, not a success.
    return sample != nullptr ? 1 : 0;
}

void CSound::Prefetch(std::uint16_t id) {
    const port::Resource* resource = port::FindResource("AUDIO", id);
    if (resource != nullptr && resource->data != nullptr) {
        port::FSOUND_Sample_Prefetch(reinterpret_cast<const char*>(resource->data), 0,
                                     static_cast<int>(resource->size));
    }
}

void CSound::Play(float pitch, bool loop, float volume) {
    // A loop already started is only adjusted, so calling this repeatedly doesn't stack copies. A
    // one-shot takes a new channel each time, and the handle of the earlier one is forgotten.
    if (looping && channel >= 0) {
        SetVolume(volume);
        SetPitch(pitch);
        return;
    }
    channel = port::FSOUND_PlaySound(port::FSOUND_FREE, sample);
    // Read before any pitch change, so factors apply to the original rate and don't compound:
    // 22050 at 1.5 gives 33075.
    baseFrequency = port::FSOUND_GetFrequency(channel);
    looping = loop;
    port::FSOUND_SetLoopMode(channel, loop ? port::FSOUND_LOOP_NORMAL : port::FSOUND_LOOP_OFF);
    SetVolume(volume);
    SetPitch(pitch);
    // Unpaused last, so loop mode, volume and pitch are in place before the first frame is mixed.
    port::FSOUND_SetPaused(channel, false);
}

void CSound::SetPitch(float factor) {
    if (sample != nullptr && channel >= 0) {
        const float frequency = static_cast<float>(baseFrequency) * factor;
        port::FSOUND_SetFrequency(channel, TruncateToInt(frequency));
    }
}

void CSound::SetVolume(float level) {
    if (sample != nullptr && channel >= 0) {
        // Level 1.0 maps to 255, and 0.5 gives 127.5, which truncates to 127.
        const float volume = level * 255.0f;
        port::FSOUND_SetVolume(channel, TruncateToInt(volume));
    }
}

void CSound::Stop() {
    if (channel >= 0) {
        port::FSOUND_StopSound(channel);
        channel = -1;
    }
}

void CSound::Free() {
    if (sample != nullptr) {
        Stop();
        channel = -1;
        port::FSOUND_Sample_Free(sample);
        sample = nullptr;
    }
}
