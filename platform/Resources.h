#pragma once
#include <cstddef>
#include <string_view>

namespace port {

// The bytes of an embedded resource: a complete PNG, GIF or Ogg Vorbis file.
struct Resource {
    const unsigned char* data;
    std::size_t size;
};

// Looks a resource up by type ("GIF" or "AUDIO") and numeric id; nullptr when there is none.
const Resource* FindResource(std::string_view type, int id);

// Test hooks: replace or hide one resource (broken or missing data) until the overrides are cleared.
void OverrideResource(std::string_view type, int id, const unsigned char* data, std::size_t size);
void RemoveResource(std::string_view type, int id);
void ClearResourceOverrides();

} // namespace port
