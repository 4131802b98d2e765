#include "tattoo/GameRandom.h"

#include <cstdint>

namespace {
std::uint32_t randomState = 1;
} // namespace

int GameRand() {
    // Unsigned arithmetic wraps modulo 2^32, as the handheld's 32-bit state did.
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}

void ResetGameRandom() {
    randomState = 1;
}
