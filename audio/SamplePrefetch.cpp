/*
 * Keeps one process-wide store that runs DecodeOggVorbis ahead of need: PrefetchSample starts a
 * decode, and TakePrefetchedSample collects it by the same bytes.
 */
#include "audio/SamplePrefetch.h"

#include "audio/OggDecoder.h"
#include "platform/DecodingAhead.h"

namespace port {
namespace {

// Never destroyed, like the sample registry: workers are joined by DropPrefetchedSamples.
DecodingAhead<FSOUND_SAMPLE>& Samples() {
    // Built on first use, and only once even if several threads arrive together.
    static auto* samples = new DecodingAhead<FSOUND_SAMPLE>(DecodeOggVorbis);
    return *samples;
}

} // namespace

void PrefetchSample(const unsigned char* data, std::size_t size) {
    if (data != nullptr && size != 0) {
        Samples().Start(data, size);
    }
}

bool TakePrefetchedSample(const unsigned char* data, std::size_t size,
                          std::unique_ptr<FSOUND_SAMPLE>& sample) {
    return Samples().Take(data, size, sample);
}

void DropPrefetchedSamples() {
    Samples().Drop();
}

} // namespace port
