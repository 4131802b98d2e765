#pragma once
// The game's paths are UTF-8 strings on every platform. std::filesystem takes a char string in
// the platform's narrow encoding, which on Windows is not UTF-8 (libstdc++ reads each byte as
// one character there), so paths cross into and out of std::filesystem as UTF-8 explicitly.
#include <filesystem>
#include <string>
#include <string_view>

namespace port {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace port
