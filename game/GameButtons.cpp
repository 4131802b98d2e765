#include "game/Game.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
CButton* CGame::CreateButton(const std::string&, int, int, int, int) { return nullptr; }
void CGame::AnimateButtons() {}
bool CGame::HandleButtonPen(bool) { return false; }
