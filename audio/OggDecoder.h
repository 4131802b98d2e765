#pragma once
#include "audio/FSound.h"

#include <cstddef>
#include <memory>

namespace port {

// Decodes a complete Ogg Vorbis file from memory to mono 16-bit frames at the stream's own rate
// (channels are averaged). nullptr for data that is corrupt, truncated, empty or too long.
std::unique_ptr<FSOUND_SAMPLE> DecodeOggVorbis(const unsigned char* data, std::size_t size);

} // namespace port
