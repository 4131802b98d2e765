#include "game/Game.h"

namespace {

// The answer buttons come and go within one state, so they keep their slide-out click.
void SetHidden(CButton* button, bool hidden) {
    if (button != nullptr) {
        button->hidden = hidden;
        button->ignoresStylus = false;
    }
}

} // namespace

void CGame::OnButtonClicked(const std::string& name) {
    clickSound.Play(1.0f, false, 1.0f);

    if (name == "ink") {
        inkLevel = 9.0;
    } else if (name == "ok" || name == "no") {
        // The answer buttons stay live for half a second while they slide out. Answering
        // only an open dialog keeps a second quick "ok" from finishing the level twice (and
        // running past the last design), and a late "ok" after "no" from carrying out the
        // refused action.
        if (dialogPhase != 2) {
            return;
        }
        SetHidden(okButton, true);
        SetHidden(noButton, true);
        AnswerDialog(dialogId, name == "ok");
        // Only now, so the dialog closes over whatever screen the answer led to.
        dialogPhase = 3;
    } else if (name == "tattooReady") {
        OpenDialog("tattooFinished", "Is the tattoo\nfinished?");
    } else if (name == "abortGame") {
        OpenDialog("abortGame", "Are you sure\nyou want to\nabort game?");
    } else if (name == "mmStartGame") {
        ResetGame();
        StartLevel();
    } else if (name == "mmHighScore") {
        EnterHighScores();
    } else if (name == "mmCredits") {
        EnterCredits();
    } else if (name == "mmExitGame") {
        exiting = true;
        HideAllButtons();
    }
}

void CGame::OpenDialog(const std::string& id, const std::string& text) {
    if (dialogPhase <= 0) {
        dialogPhase = 1;
    } else {
        // A second press while a dialog is up closes it.
        dialogPhase = 3;
        SetHidden(okButton, true);
        SetHidden(noButton, true);
    }
    dialogText = text;
    dialogId = id;
}

void CGame::AnimateDialog() {
    if (dialogPhase == 1) {
        dialogOpenness += 2.0 * frameDelta;
        if (dialogOpenness >= 1.0) {
            dialogOpenness = 1.0;
            dialogPhase = 2;
            SetHidden(okButton, false);
            SetHidden(noButton, false);
        }
    } else if (dialogPhase == 3) {
        dialogOpenness -= 2.0 * frameDelta;
        if (dialogOpenness <= 0.0) {
            dialogOpenness = 0.0;
            dialogPhase = 0;
        }
    }
}

void CGame::AnswerDialog(const std::string& id, bool confirmed) {
    if (id == "abortGame" && confirmed) {
        EnterMenu();
        return;
    }
    if (id == "tattooFinished" && confirmed) {
        FinishLevel();
    }
}

void CGame::ResetGame() {
    level = 0;
    totalScore = 0;
}
