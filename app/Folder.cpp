/*
 * Makes folders and finds the temporary one through the error_code forms of std::filesystem, so a
 * file system failure comes back as a message or a fallback and not as an exception.
 */
#include "app/Folder.h"

#include "platform/Utf8Path.h"
#include <filesystem>
#include <system_error>

bool MakeFolder(const std::string& path, std::string& error) {
    std::error_code code;
    const auto status = std::filesystem::status(port::PathFromUtf8(path), code);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        error = "cannot create the folder " + path + ": a file of that name is in the way";
        return false;
    }
    // A folder that is already there makes this return false without setting code, so success is
    // read from code and not from the return value.
    std::filesystem::create_directories(port::PathFromUtf8(path), code);
    if (code) {
        error = "cannot create the folder " + path + ": " + code.message();
        return false;
    }
    return true;
}

std::filesystem::path TemporaryFolder() {
    std::error_code code;
    std::filesystem::path folder = std::filesystem::temp_directory_path(code);
    return code ? std::filesystem::path("/tmp") : folder;
}
