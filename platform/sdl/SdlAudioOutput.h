#pragma once
// The SDL2 audio device as the sound system's output. This header includes no SDL header.
#include "platform/AudioOutput.h"

#include <memory>

namespace port {

std::unique_ptr<AudioOutput> MakeSdlAudioOutput();
// Makes FSOUND_Init open the default SDL2 audio device from now on (the real game calls this at
// start). Needs no display: only SDL's audio subsystem is initialised.
void UseSdlAudioOutput();

} // namespace port
