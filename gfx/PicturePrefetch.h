#pragma once
// Pictures decoded ahead on worker threads while the program starts, each taken by the
// LoadFromResource of the same bytes; the picture is the one DecodePicture gives.
#include "gfx/PictureDecoder.h"

#include <cstddef>
#include <memory>

namespace port {

// Queues the bytes for decoding (the same bytes twice are decoded once).
void PrefetchPicture(const unsigned char* data, std::size_t size);

// The decoded picture of prefetched bytes, waiting for its worker if it is still decoding; false
// when the bytes were not prefetched. `picture` is then nullptr if they could not be decoded.
bool TakePrefetchedPicture(const unsigned char* data, std::size_t size,
                           std::unique_ptr<DecodedPicture>& picture);

// Drops every decode nobody took and waits for the workers to end.
void DropPrefetchedPictures();

} // namespace port
