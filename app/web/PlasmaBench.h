#pragma once

// Draws `frames` plasma frames into a back buffer as tattoo_bench's BM_PlasmaFrame does: a batch
// first to warm up (the browser compiles WebAssembly quickly first and well later), then timed
// batches of kPlasmaBenchBatch frames. Prints "bench plasma N frames MS ms" for the fastest
// batch and returns its milliseconds, as the native benchmark's best repetition.
// The browser gets a turn between batches, outside the timing.
constexpr int kPlasmaBenchBatch = 250;
// The most frames the page's ?bench=plasma&frames=N draws (about 4 s here).
constexpr int kPlasmaBenchMost = 100'000;
double RunPlasmaBench(int frames);
