/*
 * Turns each new 16-bit frame into RGBA through a lookup table and hands it to the page with the
 * visible rectangle. Show keeps a copy of the source frame to spot repeats and feed the hash,
 * while SetVisible and Redraw send the pixels already converted. An empty copy means no frame has
 * come yet.
 */
#include "platform/web/WebCanvas.h"

#include "platform/Presentation.h"
#include "platform/kit/FrameScaler.h"
#include "platform/web/PageCalls.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace port::web {

namespace {
constexpr std::size_t kPixels = kPicturePixels;
}

// Pure red becomes 0xFF0000FF, which little-endian memory holds as FF 00 00 FF.
WebCanvas::WebCanvas()
    : table_(kit::BuildColourTable([](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
          // The bytes of a canvas pixel in memory order: red, green, blue, opaque.
          return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
                 static_cast<std::uint32_t>(b) << 16 | 0xFF000000u;
      })),
      rgba_(kPixels) {}

void WebCanvas::Show(const std::uint16_t* frame) {
    // A level at rest renders the same picture 28 times a second; it is drawn once.
    if (!frame_.empty() && std::equal(frame, frame + kPixels, frame_.data())) {
        return;
    }
    frame_.assign(frame, frame + kPixels);
    hashValid_ = false;
    for (std::size_t i = 0; i < kPixels; ++i) {
        rgba_[i] = table_[frame[i]];
    }
    Draw();
}

void WebCanvas::SetVisible(kit::VisibleRect visible) {
    // Clipped before the comparison, so a rectangle that clips to the one in use causes no redraw.
    visible = kit::ClipToPicture(visible);
    if (visible.x == visible_.x && visible.y == visible_.y && visible.width == visible_.width &&
        visible.height == visible_.height) {
        return;
    }
    visible_ = visible;
    Draw();
}

void WebCanvas::Redraw() {
    Draw();
}

const std::string& WebCanvas::Hash() {
    if (!hashValid_ && !frame_.empty()) {
        // Sixteen hex digits and the terminating zero.
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016" PRIx64, HashFrame(frame_.data(), kPixels));
        hash_ = hash;
        hashValid_ = true;
    }
    return hash_;
}

void WebCanvas::Draw() {
    // SetVisible may come before the first frame; its rectangle is kept and the first Show draws
    // with it.
    if (frame_.empty()) {
        return;
    }
    tattoo_page_present(rgba_.data(), visible_.x, visible_.y, visible_.width, visible_.height);
}

} // namespace port::web
