// Presenting in a window: one frame scaled into a 32-bit window surface, as a ratio to a
// back-buffer copy. Scale 3 is the window on a 1280 x 1024 screen, scale 6 the one on a
// 3840 x 2160 screen; each through the path the game uses and through the plain reference.
// The fast paths stream their rows past the cache, which pays in a window (the display server
// reads the surface between frames) but not here, where the same memory is scaled into again and
// again from this core's cache: the window's CPU rows of scripts/bench.sh are the measure.
#include "bench/BenchSupport.h"
#include "platform/Presentation.h"
#include "platform/kit/FrameScaler.h"

#include <algorithm>
#include <vector>

namespace {

using port::kit::ScalePath;

void ScaleInto(benchmark::State& state, int width, int height, port::kit::VisibleRect visible,
               ScalePath path) {
    std::vector<std::uint16_t> frame(bench::kBackBufferPixels);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    }
    const std::vector<std::uint32_t> table =
        port::kit::BuildColourTable([](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
        });
    std::vector<std::uint8_t> surface(static_cast<std::size_t>(width) * height * 4);
    port::kit::ScaleTarget target{surface.data(), width * 4, width,
                                  height,         4,         port::kit::FindDirectFormat(table)};
    const port::kit::Letterbox box = port::kit::FitPicture(width, height);
    state.SetLabel(port::kit::ScalePathName(path));
    bench::RunWithRatio(state, [&] {
        port::kit::ScaleFrame(path, frame.data(), table.data(), 0, target, box, visible);
        benchmark::DoNotOptimize(surface.data());
    });
}

void BM_PresentScaleBy3(benchmark::State& state) {
    ScaleInto(state, 720, 960, port::kit::VisibleRect{}, port::kit::BestScalePath());
}
BENCHMARK(BM_PresentScaleBy3);

void BM_PresentScaleBy3Plain(benchmark::State& state) {
    ScaleInto(state, 720, 960, port::kit::VisibleRect{}, ScalePath::Plain);
}
BENCHMARK(BM_PresentScaleBy3Plain);

void BM_PresentScaleBy6(benchmark::State& state) {
    ScaleInto(state, 1440, 1920, port::kit::VisibleRect{}, port::kit::BestScalePath());
}
BENCHMARK(BM_PresentScaleBy6);

void BM_PresentScaleBy6Sse2(benchmark::State& state) {
    ScaleInto(state, 1440, 1920, port::kit::VisibleRect{}, ScalePath::Sse2);
}
BENCHMARK(BM_PresentScaleBy6Sse2);

void BM_PresentScaleBy6Plain(benchmark::State& state) {
    ScaleInto(state, 1440, 1920, port::kit::VisibleRect{}, ScalePath::Plain);
}
BENCHMARK(BM_PresentScaleBy6Plain);

// The closing fade: part of the picture shown, black around it (the plain path).
void BM_PresentScaleBy3Shrunken(benchmark::State& state) {
    ScaleInto(state, 720, 960, port::kit::VisibleRect{0, 75, 240, 155}, port::kit::BestScalePath());
}
BENCHMARK(BM_PresentScaleBy3Shrunken);

// A menu frame drawn over the one before by its changes: the plasma leaves about four groups of
// eight pixels in ten as they were (here six in ten, spread by a hash, change), scale 6.
void BM_PresentChangesBy6(benchmark::State& state) {
    std::vector<std::uint16_t> one(bench::kBackBufferPixels);
    for (std::size_t i = 0; i < one.size(); ++i) {
        one[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    }
    std::vector<std::uint16_t> two = one;
    for (std::size_t group = 0; group < two.size() / 8; ++group) {
        if ((group * 2246822519u >> 7) % 10 < 6) {
            for (std::size_t i = group * 8; i < group * 8 + 8; ++i) {
                two[i] = static_cast<std::uint16_t>(two[i] ^ 0x0841);
            }
        }
    }
    const std::vector<std::uint32_t> table =
        port::kit::BuildColourTable([](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
        });
    const int width = 1440;
    const int height = 1920;
    std::vector<std::uint8_t> surface(static_cast<std::size_t>(width) * height * 4);
    const port::kit::ScaleTarget target{
        surface.data(), width * 4, width, height, 4, port::kit::FindDirectFormat(table)};
    const port::kit::Letterbox box = port::kit::FitPicture(width, height);
    port::kit::ScaleFrame(one.data(), table.data(), 0, target, box, port::kit::VisibleRect{});
    std::vector<port::kit::SurfaceArea> changed;
    bool toTwo = true;
    bench::RunWithRatio(state, [&] {
        port::kit::ScaleFrameChanges(toTwo ? two.data() : one.data(),
                                     toTwo ? one.data() : two.data(), table.data(), 0, target, box,
                                     port::kit::VisibleRect{}, changed);
        toTwo = !toTwo;
        benchmark::DoNotOptimize(surface.data());
    });
}
BENCHMARK(BM_PresentChangesBy6);

// What the page pays on top of each frame to skip one at rest: the whole comparison with the
// frame on show when nothing changed (a frame with a moving plasma differs within its first
// rows). The window's presenter finds the same with its scaler's own comparison.
void BM_PresentUnchangedCheck(benchmark::State& state) {
    std::vector<std::uint16_t> before(bench::kBackBufferPixels, 0x1234);
    std::vector<std::uint16_t> now = before;
    bench::RunWithRatio(state, [&] {
        benchmark::DoNotOptimize(std::equal(now.begin(), now.end(), before.begin()));
    });
}
BENCHMARK(BM_PresentUnchangedCheck);

} // namespace
