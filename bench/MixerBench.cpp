// One second of audio mixed from all sixteen channels, against a plain copy of the same number of
// samples (what the mixer reads). The mix's time per iteration, in ms, over 1000 is the share of
// one core the sound costs.
#include "audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 16;
constexpr int kBuffer = 1024; // frames per device callback, as the SDL output asks

std::vector<port::FSOUND_SAMPLE> MakeSamples() {
    std::vector<port::FSOUND_SAMPLE> samples(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        port::FSOUND_SAMPLE& s = samples[static_cast<std::size_t>(c)];
        s.frequency = c % 2 == 0 ? 44100 : 22050;
        s.loopMode = port::FSOUND_LOOP_NORMAL;
        s.frames.resize(static_cast<std::size_t>(20'000 + c * 1'000));
        for (std::size_t i = 0; i < s.frames.size(); ++i) {
            s.frames[i] = static_cast<std::int16_t>(
                4000.0 * std::sin(2.0 * std::numbers::pi * (200.0 + 50.0 * c) *
                                  static_cast<double>(i) / s.frequency));
        }
    }
    return samples;
}

void BM_MixOneSecondSixteenChannels(benchmark::State& state) {
    const std::vector<port::FSOUND_SAMPLE> samples = MakeSamples();
    port::Mixer mixer(kRate, kChannels);
    for (int c = 0; c < kChannels; ++c) {
        const int handle = mixer.Play(port::FSOUND_FREE, &samples[static_cast<std::size_t>(c)]);
        // Pitches off the sample's own rate, as the needle and the voices play.
        mixer.SetFrequency(handle, samples[static_cast<std::size_t>(c)].frequency * (80 + c) / 90);
        mixer.SetVolume(handle, 128 + c * 8);
        mixer.SetPaused(handle, false);
    }
    std::vector<std::int16_t> out(kBuffer);
    for (auto _ : state) {
        for (int done = 0; done < kRate; done += kBuffer) {
            mixer.Mix(out.data(), std::min(kBuffer, kRate - done));
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.counters["channels"] = mixer.ActiveChannels();
    // Seconds of audio mixed per second: its inverse is the share of a core.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecondSixteenChannels)->Unit(benchmark::kMillisecond);

// The baseline: copying the 16 x 44,100 samples the mix reads.
void BM_CopySameSampleCount(benchmark::State& state) {
    const std::vector<std::int16_t> source(static_cast<std::size_t>(kRate * kChannels), 1);
    std::vector<std::int16_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(std::int16_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopySameSampleCount)->Unit(benchmark::kMillisecond);

} // namespace
