#include "game/Game.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
void CGame::OnButtonClicked(const std::string&) {}
void CGame::OpenDialog(const std::string&, const std::string&) {}
void CGame::AnimateDialog() {}
void CGame::AnswerDialog(const std::string&, bool) {}
void CGame::ResetGame() {}
