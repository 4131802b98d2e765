#pragma once
// The display library the game was written against, answered for the handheld's 240 x 320
// RGB565 screen. The frame buffer belongs to this layer; every completed frame is handed down to
// the back end (System::PresentFrame), and the newest one can be copied from here.
#include "platform/System.h"

#include <cstdint>
#include <vector>

namespace port {

struct GXDisplayProperties {
    std::uint32_t cxWidth;
    std::uint32_t cyHeight;
    std::int32_t cbxPitch;
    std::int32_t cbyPitch;
    std::int32_t cBPP;
    std::uint32_t ffFormat;
};

constexpr unsigned int GX_FULLSCREEN = 1;
constexpr std::uint32_t kGXFormat565 = 0x0080;

// Constant answers, so it is safe during static initialisation, before anything is opened.
GXDisplayProperties GXGetDisplayProperties();
int GXOpenDisplay(HWND window, unsigned int flags);
// The frame buffer, locked until GXEndDraw; nullptr while the display is not open. Write the
// whole frame: the buffer handed out holds an older frame, not the newest one.
void* GXBeginDraw();
int GXEndDraw();
int GXCloseDisplay();

// Number of frames completed since the process started.
std::uint64_t CompletedFrameCount();
// Copies the newest completed frame (kPictureWidth x kPictureHeight RGB565) and returns its
// number, or 0 when no frame was completed yet.
std::uint64_t CopyNewestFrame(std::vector<std::uint16_t>& out);
// The same into `out`, which takes `count` pixels (at most the frame's; the rest is left alone).
std::uint64_t CopyNewestFrame(std::uint16_t* out, std::size_t count);
bool DisplayIsOpen();

} // namespace port
