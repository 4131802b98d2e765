/*
 * Holds the one installed frame sink, which is not owned and must outlive its installation, and
 * compares frames.
 */
#include "platform/Presentation.h"

#include <algorithm>
#include <atomic>

namespace port {
namespace {
std::atomic<FrameSink*> installedSink{nullptr};
} // namespace

bool Frame::Changed() const {
    constexpr std::size_t kPixels = static_cast<std::size_t>(kFrameWidth) * kFrameHeight;
    // The null test must come first, since std::equal reads through previous.
    return previous == nullptr || !std::equal(pixels, pixels + kPixels, previous);
}

void SetFrameSink(FrameSink* sink) {
    installedSink.store(sink);
}

void PresentFrame(const Frame& frame) {
    if (FrameSink* sink = installedSink.load()) {
        sink->PresentFrame(frame);
    }
}

} // namespace port
