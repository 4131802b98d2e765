/*
 * Hashes pixels byte by byte through shifts and masks, so the result does not depend on the
 * machine's byte order.
 */
#include "platform/Presentation.h"

namespace port {

std::uint64_t HashFrame(const std::uint16_t* pixels, std::size_t count) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash ^ (pixels[i] & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (pixels[i] >> 8)) * 1099511628211ull;
    }
    return hash;
}

} // namespace port
