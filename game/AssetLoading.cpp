#include "game/Game.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
int CGame::LoadAssets() { return 0; }
void CGame::ShowLoadingProgress(float) {}
