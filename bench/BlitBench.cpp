/*
 * Times opaque and keyed blits to the global back surface, beside a plain memcpy of the same
 * buffer size. Each blit benchmark binds its own buffer through Surface and fills a picture before
 * the timed loop starts, so set-up stays out of the measurement.
 */
#include "bench/BenchSupport.h"
#include "gfx/STGapiBuffer.h"

#include <cstring>

namespace {

struct Surface {
    Surface() : buffer(bench::kBackBufferPixels, 0) { BindBackSurface(buffer.data()); }
    // Unbinds before the vector is destroyed, so the global surface isn't left pointing at freed
    // memory.
    ~Surface() { BindBackSurface(nullptr); }
    std::vector<std::uint16_t> buffer;
};

void FillPattern(CGDIBitmap& image, int width, int height) {
    image.Create(width, height);
    for (int i = 0; i < width * height; ++i) {
        // Every third pixel black, so the keyed copy has real work to skip.
        image.bitmap->pixels[i] = i % 3 == 0 ? 0 : static_cast<std::uint16_t>(i * 31 + 7);
    }
}

// Pixels 0 to 4 are black, 5 to 14 coloured, 15 to 19 black again, counted across row ends.
void FillRunsPattern(CGDIBitmap& image, int width, int height) {
    image.Create(width, height);
    for (int i = 0; i < width * height; ++i) {
        // Runs of black between runs of colour, as in the game's pictures.
        image.bitmap->pixels[i] = (i / 5) % 3 == 0 ? 0 : static_cast<std::uint16_t>(i * 31 + 7);
    }
}

// Repeats the baseline's own operation, so its ratio should sit near 1; a value far off means the
// run was noisy.
void BM_MemcpyBackBuffer(benchmark::State& state) {
    std::vector<std::uint16_t> from(bench::kBackBufferPixels, 0x4321);
    std::vector<std::uint16_t> to(bench::kBackBufferPixels, 0);
    bench::RunWithRatio(state, [&] {
        std::memcpy(to.data(), from.data(), bench::kBackBufferPixels * 2);
        benchmark::DoNotOptimize(to.data());
    });
}
BENCHMARK(BM_MemcpyBackBuffer);

void BM_BlitOpaqueFullScreen(benchmark::State& state) {
    Surface surface;
    CGDIBitmap image;
    FillPattern(image, 240, 320);
    bench::RunWithRatio(state, [&] {
        gBackSurface.Blit(0, 0, 240, 320, image.bitmap, 0, 0);
        // Makes the buffer's address visible to the optimizer, so the pixel writes count as used.
        benchmark::DoNotOptimize(surface.buffer.data());
    });
}
BENCHMARK(BM_BlitOpaqueFullScreen);

void BM_BlitKeyedDesign(benchmark::State& state) {
    Surface surface;
    CGDIBitmap image;
    FillPattern(image, 95, 165);
    bench::RunWithRatio(state, [&] {
        // Copies 95 * 165 = 15675 pixels, about a fifth of the screen, ending at column 168 and
        // row 304, inside the buffer.
        gBackSurface.BlitKeyed(73, 139, 95, 165, image.bitmap, 0, 0, 0);
        benchmark::DoNotOptimize(surface.buffer.data());
    });
}
BENCHMARK(BM_BlitKeyedDesign);

// Beyond the design: a picture as large as the screen (the result panel) and a line of
// twenty glyphs of the 20-row font.
void BM_BlitKeyedFullScreen(benchmark::State& state) {
    Surface surface;
    CGDIBitmap image;
    FillRunsPattern(image, 240, 320);
    bench::RunWithRatio(state, [&] {
        gBackSurface.BlitKeyed(0, 0, 240, 320, image.bitmap, 0, 0, 0);
        benchmark::DoNotOptimize(surface.buffer.data());
    });
}
BENCHMARK(BM_BlitKeyedFullScreen);

void BM_BlitKeyedTextLine(benchmark::State& state) {
    Surface surface;
    CGDIBitmap glyph;
    FillRunsPattern(glyph, 13, 20);
    bench::RunWithRatio(state, [&] {
        for (int i = 0; i < 20; ++i) {
            // Glyphs are 13 wide but 11 apart, so neighbours overlap by two columns. The last
            // starts at 219 and ends at 232, within the 240-pixel row.
            gBackSurface.BlitKeyed(10 + i * 11, 150, 13, 20, glyph.bitmap, 0, 0, 0);
        }
        benchmark::DoNotOptimize(surface.buffer.data());
    });
}
BENCHMARK(BM_BlitKeyedTextLine);

} // namespace
