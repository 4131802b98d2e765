#pragma once
// The picture on the page's canvas: frames converted to RGBA once, drawn only when they change,
// with the part outside the visible rectangle black (the closing fade shrinks it).
#include "platform/kit/Letterbox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace port::web {

class WebCanvas {
  public:
    WebCanvas();
    // A finished 240 x 320 RGB565 frame; one equal to the frame on show is not drawn again.
    void Show(const std::uint16_t* frame);
    void SetVisible(kit::VisibleRect visible);
    // Draws the frame on show again (the page was resized or rotated).
    void Redraw();
    // The frame on show as a recording writes its hash; empty before the first.
    const std::string& Hash();

  private:
    void Draw();

    std::vector<std::uint32_t> table_;
    std::vector<std::uint16_t> frame_;
    std::vector<std::uint32_t> rgba_;
    kit::VisibleRect visible_;
    std::string hash_; // of frame_, worked out when asked for
    bool hashValid_ = false;
};

} // namespace port::web
