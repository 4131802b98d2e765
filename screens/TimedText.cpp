#include "game/Game.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
void CGame::DrawTimedText(bool, const std::string&, std::int32_t, std::int32_t, float, float, float) {}
