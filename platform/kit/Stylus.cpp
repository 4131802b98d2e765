/*
 * Turns pointer calls into window messages through `post_`; `stroking_` pairs each button-down
 * with at most one button-up, and `last_` keeps the newest point sent.
 */
#include "platform/kit/Stylus.h"

namespace port::kit {

void Stylus::Press(PicturePoint point) {
    ReleaseLostStroke();
    stroking_ = true;
    Send(WM_LBUTTONDOWN, kLeftButtonFlag, point);
}

void Stylus::Move(PicturePoint point, bool buttonUp) {
    if (stroking_ && buttonUp) {
        // ReleaseLostStroke sends its button-up at `last_`, so the stroke ends at this new point.
        last_ = point;
        ReleaseLostStroke();
    }
    Send(WM_MOUSEMOVE, stroking_ ? kLeftButtonFlag : 0, point);
}

void Stylus::Release(PicturePoint point) {
    if (stroking_) {
        stroking_ = false;
        Send(WM_LBUTTONUP, 0, point);
    }
}

void Stylus::ReleaseLostStroke() {
    if (stroking_) {
        stroking_ = false;
        Send(WM_LBUTTONUP, 0, last_);
    }
}

void Stylus::Send(unsigned int message, WPARAM flags, PicturePoint point) {
    last_ = point;
    post_(message, flags, MakePointParam(point.x, point.y));
}

} // namespace port::kit
