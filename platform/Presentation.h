#pragma once
// What the layers above hand a back end to show: finished frames from the display layer
// (System::PresentFrame) and the window's icon (System::SetWindowIcon).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace port {

// The handheld's screen: every frame, the back buffer and the display are this size.
constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 320;
constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kPictureWidth) * kPictureHeight;

// One finished frame. The pixels belong to the display layer and stay valid only during the
// call that hands them over; a back end that shows them later keeps its own copy.
struct Frame {
    const std::uint16_t* pixels = nullptr; // kPictureWidth x kPictureHeight RGB565, row by row
    std::uint64_t number = 0;              // 1 for the first frame of the process
};

// FNV-1a over a frame's pixels (low byte, then high byte of each): what recordings, scenarios
// and the page compare frames by.
std::uint64_t HashFrame(const std::uint16_t* pixels, std::size_t count);

// The window's icon: 8-bit red, green, blue, alpha, top row first.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes
};

} // namespace port
