#pragma once
// The game's own rand. The game never seeds it, so every run hears the same voice lines; C
// libraries differ in their sequence, so we carry the one the handheld's C library used.

// A value in 0..32767; the sequence starts from state 1.
int GameRand();
// Back to the state of a fresh start (tests and replays).
void ResetGameRandom();
