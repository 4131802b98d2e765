#include "game/Game.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
void CGame::React(const std::string&) {}
std::int32_t CGame::CountErrors() { return 0; }
void CGame::FinishLevel() {}
