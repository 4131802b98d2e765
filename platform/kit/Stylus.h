#pragma once
// The stylus as the game's window procedure hears it, from a pointer (mouse, finger): press,
// move and release become button-down, mouse-move and button-up messages at picture pixels.
// A stroke whose release never arrived (the focus went elsewhere, the button came up unseen, a
// second press) is released where it last was before anything else, so the game never sees two
// presses in a row. Shared by the back ends that have a pointer; no SDL here.
#include "platform/System.h"
#include "platform/kit/Letterbox.h"

#include <functional>
#include <utility>

namespace port::kit {

constexpr WPARAM kLeftButtonFlag = 0x0001; // the handheld's MK_LBUTTON

class Stylus {
  public:
    // Queues one message for the game's window.
    using Post = std::function<void(unsigned int message, WPARAM flags, LPARAM point)>;
    explicit Stylus(Post post) : post_(std::move(post)) {}

    void Press(PicturePoint point);
    // `buttonUp`: the pointer says no button is down, although a stroke is going on (its
    // release went where we could not hear it): the stroke ends here first.
    void Move(PicturePoint point, bool buttonUp = false);
    void Release(PicturePoint point);
    // The stroke's release went elsewhere (the focus was taken): it ends where it last was.
    void ReleaseLostStroke();
    // The window is gone: the stroke ends without a message.
    void Forget() { stroking_ = false; }

    bool Stroking() const { return stroking_; }

  private:
    void Send(unsigned int message, WPARAM flags, PicturePoint point);

    Post post_;
    bool stroking_ = false;
    PicturePoint last_;
};

} // namespace port::kit
