#include "platform/Presentation.h"

#include <atomic>

namespace port {
namespace {
std::atomic<FrameSink*> installedSink{nullptr};
} // namespace

void SetFrameSink(FrameSink* sink) {
    installedSink.store(sink);
}

void PresentFrame(const Frame& frame) {
    if (FrameSink* sink = installedSink.load()) {
        sink->PresentFrame(frame);
    }
}

} // namespace port
