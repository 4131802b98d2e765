#pragma once
// What the layers above hand a back end to show: finished frames from the display layer (through
// the frame sink the back end installs) and the window's icon (System::SetWindowIcon).
#include <cstdint>
#include <vector>

namespace port {

constexpr int kFrameWidth = 240;
constexpr int kFrameHeight = 320;

// One finished frame. The pixels belong to the display layer and stay valid only during the
// call that hands them over; a back end that shows them later keeps its own copy.
struct Frame {
    const std::uint16_t* pixels = nullptr; // kFrameWidth x kFrameHeight RGB565, row after row
    std::uint64_t number = 0;              // 1 for the first frame of the process
    // The frame before, valid as long as the pixels; nullptr when there was none.
    const std::uint16_t* previous = nullptr;

    // False when the pixels equal the frame before. Worked out only when a back end asks (a
    // window skips a picture at rest): comparing costs about a copy of the frame, and a frame
    // with a moving plasma, or one nobody shows, need not pay it.
    bool Changed() const;
};

// The window's icon: 8-bit red, green, blue, alpha, top row first.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes
};

// Whatever shows frames: the window's or the page's back end installs itself. Frames reach it on
// the thread that finished them (the render thread, or the main thread for the loading screen
// and paints); SDL calls stay on the main thread, so a window keeps a copy to show there.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    virtual void PresentFrame(const Frame& frame) = 0;
};

// nullptr (the default) leaves frames with the display layer alone: headless runs read its
// newest frame.
void SetFrameSink(FrameSink* sink);
// Hands the frame to the installed sink, if there is one.
void PresentFrame(const Frame& frame);

} // namespace port
