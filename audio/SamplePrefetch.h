#pragma once
// Decoding ahead: Ogg Vorbis files decoded on worker threads while the loading goes on, taken by
// the FSOUND_Sample_Load of the same bytes. Only the waiting changes: the sample is the one
// DecodeOggVorbis gives, and a load still happens where and when the game makes it.
#include "audio/FSound.h"

#include <cstddef>
#include <memory>

namespace port {

// Queues the bytes for decoding (the same bytes twice are decoded once). At most one worker per
// spare processor runs, so the thread that loads keeps a core.
void PrefetchSample(const unsigned char* data, std::size_t size);

// The decoded sample of prefetched bytes, waiting for its worker if it is still decoding (or
// decoding here if no worker has started on it); false when the bytes were not prefetched.
// `sample` is then nullptr if they could not be decoded, exactly as DecodeOggVorbis says.
bool TakePrefetchedSample(const unsigned char* data, std::size_t size,
                          std::unique_ptr<FSOUND_SAMPLE>& sample);

// Drops every decode nobody took and waits for the workers to end.
void DropPrefetchedSamples();

} // namespace port
