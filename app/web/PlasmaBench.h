#pragma once

// Draws `frames` plasma frames into a back buffer as tattoo_bench's BM_PlasmaFrame does, prints
// "bench plasma N frames MS ms" and returns the milliseconds they took.
double RunPlasmaBench(int frames);
