#pragma once
#include "audio/FSound.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace port {

// Decodes a complete Ogg Vorbis file from memory to mono 16-bit frames at the stream's own rate
// (channels are averaged). nullptr for data that is corrupt, truncated, empty or too long.
std::unique_ptr<FSOUND_SAMPLE> DecodeOggVorbis(const unsigned char* data, std::size_t size);

// Decoded frames to 16-bit samples: the channels' average, times 32768, rounded half up
// (floor of x + 0.5), saturated to -32768..32767; NaN gives 0.
void ConvertFrames(const float* const* pcm, int channels, long frames, std::int16_t* out);

} // namespace port
