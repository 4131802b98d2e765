#include "game/Game.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
void CGame::TickTattooing() {}
void CGame::CheckMiss(std::int32_t, std::int32_t) {}
void CGame::RegisterPainTap() {}
