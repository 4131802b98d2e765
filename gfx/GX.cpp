#include "gfx/GX.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace port {
namespace {

constexpr std::size_t kPixels = kPicturePixels;

struct Display {
    std::mutex drawLock;  // held between GXBeginDraw and GXEndDraw
    std::mutex frameLock; // guards the completed frame
    std::vector<std::uint16_t> frameBuffer = std::vector<std::uint16_t>(kPixels, 0);
    std::vector<std::uint16_t> completed = std::vector<std::uint16_t>(kPixels, 0);
    std::atomic<std::uint64_t> completedCount{0};
    std::atomic<bool> open{false};
    std::atomic<bool> drawing{false};
};

Display& TheDisplay() {
    static Display display;
    return display;
}

} // namespace

GXDisplayProperties GXGetDisplayProperties() {
    return GXDisplayProperties{kPictureWidth, kPictureHeight, 2, 2 * kPictureWidth, 16,
                               kGXFormat565};
}

int GXOpenDisplay(HWND, unsigned int) {
    TheDisplay().open.store(true);
    return 1;
}

void* GXBeginDraw() {
    Display& display = TheDisplay();
    if (!display.open.load()) {
        return nullptr;
    }
    display.drawLock.lock();
    display.drawing.store(true);
    return display.frameBuffer.data();
}

int GXEndDraw() {
    Display& display = TheDisplay();
    if (!display.drawing.exchange(false)) {
        return 0;
    }
    Frame frame;
    {
        // Handed over by swapping, not copied: every caller writes the whole frame between
        // GXBeginDraw and GXEndDraw, so the buffer handed out next needs no old contents, and a
        // frame costs one copy of 153,600 bytes less.
        std::lock_guard<std::mutex> guard(display.frameLock);
        display.frameBuffer.swap(display.completed);
        frame.number = display.completedCount.fetch_add(1) + 1;
    }
    frame.pixels = display.completed.data();
    // Still under the draw lock: no other frame can replace these pixels during the call.
    CurrentSystem().PresentFrame(frame);
    display.drawLock.unlock();
    return 1;
}

int GXCloseDisplay() {
    TheDisplay().open.store(false);
    return 1;
}

std::uint64_t CompletedFrameCount() {
    return TheDisplay().completedCount.load();
}

std::uint64_t CopyNewestFrame(std::vector<std::uint16_t>& out) {
    Display& display = TheDisplay();
    std::lock_guard<std::mutex> guard(display.frameLock);
    out.assign(display.completed.begin(), display.completed.end());
    return display.completedCount.load();
}

std::uint64_t CopyNewestFrame(std::uint16_t* out, std::size_t count) {
    Display& display = TheDisplay();
    std::lock_guard<std::mutex> guard(display.frameLock);
    std::copy_n(display.completed.begin(), std::min(count, display.completed.size()), out);
    return display.completedCount.load();
}

bool DisplayIsOpen() {
    return TheDisplay().open.load();
}

} // namespace port
