#include "game/Game.h"

CButton* CGame::CreateButton(const std::string& name, int normalId, int pressedId, int x, int y) {
    auto* button = new CButton;
    button->SetImages(normalId, pressedId);
    button->name = name;
    button->x = x;
    button->y = y;
    button->owner = this;
    buttons.push_back(button);
    return button;
}

void CGame::AnimateButtons() {
    for (CButton* button : buttons) {
        button->Animate(frameDelta);
    }
}

// Mend: the stylus-up pass stops at the first hit, so a button further on (or one skipped
// because it was not live) could keep `pressed` from a press that slid off it, and a later
// press starting outside every button would then click it when lifted there. On stylus up,
// every button the pass does not release is cleared too, without a click. Buttons sliding out
// of a state just left are passed over like hidden ones.
bool CGame::HandleButtonPen(bool down) {
    bool hit = false;
    std::size_t i = 0;
    for (; i < buttons.size(); ++i) {
        CButton* button = buttons[i];
        if (!button->TakesStylus()) {
            if (!down) {
                button->pressed = false;
            }
            continue;
        }
        if (!down) {
            button->Release(penX, penY);
        }
        if (button->HitTest(penX, penY)) {
            if (down) {
                buttonGrabbed = true;
                button->pressed = true;
            }
            hit = true;
            ++i;
            break;
        }
    }
    if (!down) {
        for (; i < buttons.size(); ++i) {
            buttons[i]->pressed = false;
        }
    }
    return hit;
}
