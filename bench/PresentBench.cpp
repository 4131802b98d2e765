// Presenting in a window: one frame scaled by 3 into a 32-bit window surface of 720 x 960 (the
// desktop size the window opens at on a 1280 x 1024 screen), as a ratio to a back-buffer copy.
#include "bench/BenchSupport.h"
#include "platform/sdl/FrameScaler.h"

#include <vector>

namespace {

void ScaleInto(benchmark::State& state, int width, int height, port::sdl::VisibleRect visible) {
    std::vector<std::uint16_t> frame(bench::kBackBufferPixels);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    }
    const std::vector<std::uint32_t> table =
        port::sdl::BuildColourTable([](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
        });
    std::vector<std::uint8_t> surface(static_cast<std::size_t>(width) * height * 4);
    port::sdl::ScaleTarget target{surface.data(), width * 4, width, height, 4};
    const port::sdl::Letterbox box = port::sdl::FitPicture(width, height);
    bench::RunWithRatio(state, [&] {
        port::sdl::ScaleFrame(frame.data(), table.data(), 0, target, box, visible);
        benchmark::DoNotOptimize(surface.data());
    });
}

void BM_PresentScaleBy3(benchmark::State& state) {
    ScaleInto(state, 720, 960, port::sdl::VisibleRect{});
}
BENCHMARK(BM_PresentScaleBy3);

// The closing fade: part of the picture shown, black around it.
void BM_PresentScaleBy3Shrunken(benchmark::State& state) {
    ScaleInto(state, 720, 960, port::sdl::VisibleRect{0, 75, 240, 155});
}
BENCHMARK(BM_PresentScaleBy3Shrunken);

} // namespace
