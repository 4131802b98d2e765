// The sound of one 35 ms frame (1,544 frames at 44,100 Hz) mixed from the game's own samples, as
// a ratio to a copy of the back buffer: the menu's music alone, and all sixteen channels busy.
#include "audio/Mixer.h"
#include "audio/OggDecoder.h"
#include "bench/BenchSupport.h"
#include "platform/Resources.h"

#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate * 35 / 1000;
constexpr int kSounds[] = {202, 148, 135, 136, 137, 139, 142, 143,
                           144, 145, 190, 201, 203, 148, 202, 137};

std::vector<std::unique_ptr<port::FSOUND_SAMPLE>> Decode(int count) {
    std::vector<std::unique_ptr<port::FSOUND_SAMPLE>> samples;
    for (int i = 0; i < count; ++i) {
        const port::Resource* resource = port::FindResource("AUDIO", kSounds[i]);
        if (resource != nullptr) {
            auto sample = port::DecodeOggVorbis(resource->data, resource->size);
            if (sample != nullptr) {
                sample->loopMode = port::FSOUND_LOOP_NORMAL;
                samples.push_back(std::move(sample));
            }
        }
    }
    return samples;
}

void MixFrames(benchmark::State& state, int channels) {
    const auto samples = Decode(channels);
    if (static_cast<int>(samples.size()) != channels) {
        state.SkipWithError("the game's sounds are not embedded");
        return;
    }
    port::Mixer mixer(kRate, 16);
    for (int c = 0; c < channels; ++c) {
        const port::FSOUND_SAMPLE* sample = samples[static_cast<std::size_t>(c)].get();
        const int handle = mixer.Play(port::FSOUND_FREE, sample);
        // Off the sample's own rate where the game bends voices and the needle.
        mixer.SetFrequency(handle, sample->frequency * (c == 0 ? 10 : 8 + c % 3) / 10);
        mixer.SetVolume(handle, 255 - c * 8);
        mixer.SetPaused(handle, false);
    }
    std::vector<std::int16_t> out(kFrameSamples);
    bench::RunWithRatio(state, [&] {
        mixer.Mix(out.data(), kFrameSamples);
        benchmark::DoNotOptimize(out.data());
    });
    state.counters["channels"] = mixer.ActiveChannels();
}

void BM_MixFrameMusic(benchmark::State& state) {
    MixFrames(state, 1);
}
BENCHMARK(BM_MixFrameMusic);

void BM_MixFrameSixteenChannels(benchmark::State& state) {
    MixFrames(state, 16);
}
BENCHMARK(BM_MixFrameSixteenChannels);

} // namespace
