#include "game/Game.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
void CGame::ReadScores() {}
void CGame::WriteScores() {}
void CGame::RecordTotal() {}
