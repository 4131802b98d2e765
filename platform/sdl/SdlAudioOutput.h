#pragma once
// The SDL2 audio device as the sound system's output. This header includes no SDL header.
#include "platform/AudioOutput.h"

#include <memory>

namespace port {

// The default SDL2 audio device (the SDL back end's OpenAudio). Needs no display: only SDL's
// audio subsystem is initialised.
std::unique_ptr<AudioOutput> MakeSdlAudioOutput();

} // namespace port
