/*
 * Passes prefetch, take and drop calls on to one shared DecodingAhead that runs DecodePicture,
 * created by whichever call comes first.
 */
#include "gfx/PicturePrefetch.h"

#include "platform/DecodingAhead.h"

namespace port {
namespace {

// Never destroyed: workers are joined by DropPrefetchedPictures.
DecodingAhead<DecodedPicture>& Pictures() {
    static auto* pictures = new DecodingAhead<DecodedPicture>(DecodePicture);
    return *pictures;
}

} // namespace

void PrefetchPicture(const unsigned char* data, std::size_t size) {
    // Absent or empty bytes start no decode; DecodePicture would just give nullptr for them.
    if (data != nullptr && size != 0) {
        Pictures().Start(data, size);
    }
}

bool TakePrefetchedPicture(const unsigned char* data, std::size_t size,
                           std::unique_ptr<DecodedPicture>& picture) {
    return Pictures().Take(data, size, picture);
}

void DropPrefetchedPictures() {
    Pictures().Drop();
}

} // namespace port
