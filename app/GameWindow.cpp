#include "game/Game.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
int CGame::CreateGameWindow(const char*, int, int) { return 0; }
int CGame::Shutdown() { return 0; }
void CGame::OnKeyDown(int) {}
