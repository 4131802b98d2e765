#include "game/Game.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
void CGame::Tick() {}
void CGame::HandleTap() {}
void CGame::HideAllButtons() {}
void CGame::EnterMenu() {}
void CGame::EnterCredits() {}
void CGame::EnterHighScores() {}
void CGame::EnterGameOver() {}
void CGame::EnterVictory() {}
