// The colour-keyed copies the screens lean on, beyond the design's (BlitBench.cpp): a picture
// as large as the screen (the result panel, the loading bar's corners scale) and a line of text,
// twenty glyphs of a 20-row font. Ratios to a copy of the back buffer.
#include "bench/BenchSupport.h"
#include "gfx/STGapiBuffer.h"

namespace {

struct Surface {
    Surface() : buffer(bench::kBackBufferPixels, 0x1234) { BindBackSurface(buffer.data()); }
    ~Surface() { BindBackSurface(nullptr); }
    std::vector<std::uint16_t> buffer;
};

void Pattern(CGDIBitmap& image, int width, int height) {
    image.Create(width, height);
    for (int i = 0; i < width * height; ++i) {
        // Runs of black between runs of colour, as in the game's pictures.
        image.bitmap->pixels[i] = (i / 5) % 3 == 0 ? 0 : static_cast<std::uint16_t>(i * 31 + 7);
    }
}

void BM_BlitKeyedFullScreen(benchmark::State& state) {
    Surface surface;
    CGDIBitmap image;
    Pattern(image, 240, 320);
    bench::RunWithRatio(state, [&] {
        gBackSurface.BlitKeyed(0, 0, 240, 320, image.bitmap, 0, 0, 0);
        benchmark::DoNotOptimize(surface.buffer.data());
    });
}
BENCHMARK(BM_BlitKeyedFullScreen);

void BM_BlitKeyedTextLine(benchmark::State& state) {
    Surface surface;
    CGDIBitmap glyph;
    Pattern(glyph, 13, 20);
    bench::RunWithRatio(state, [&] {
        for (int i = 0; i < 20; ++i) {
            gBackSurface.BlitKeyed(10 + i * 11, 150, 13, 20, glyph.bitmap, 0, 0, 0);
        }
        benchmark::DoNotOptimize(surface.buffer.data());
    });
}
BENCHMARK(BM_BlitKeyedTextLine);

} // namespace
