#pragma once
// Every figure is reported as a ratio to a plain copy of the 153,600-byte back buffer measured in
// the same run, so results compare across machines and loads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class CGame;

namespace bench {

constexpr std::size_t kBackBufferPixels = 240 * 320;

// A game object on a fresh headless back end, with the screen fields the window set-up gives it
// and its cleared back buffer bound to the drawing surface; nothing is loaded yet.
std::unique_ptr<CGame> MakeHeadlessGame();

// Seconds one memcpy of the back buffer takes here: the best of several timed batches.
double MemcpyBaselineSeconds();

// Runs body once per benchmark iteration, timing the loop itself, and adds the counter
// "x_memcpy": the time per iteration divided by the baseline.
template <typename Body> void RunWithRatio(benchmark::State& state, Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    std::int64_t iterations = 0;
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
        ++iterations;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (iterations > 0) {
        state.counters["x_memcpy"] =
            (seconds / static_cast<double>(iterations)) / MemcpyBaselineSeconds();
    }
}

} // namespace bench
