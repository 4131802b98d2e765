#include "platform/FileAccess.h"

#include "platform/Utf8Path.h"

#include <filesystem>
#include <system_error>

namespace port {

// std::filesystem removes a link itself, never what it leads to, on both platforms.
bool RemoveFolderTree(const std::string& path, std::string& error) {
    std::error_code code;
    std::filesystem::remove_all(PathFromUtf8(path), code);
    if (code) {
        error = "cannot remove the temporary folder " + path + ": " + code.message();
        return false;
    }
    return true;
}

} // namespace port
