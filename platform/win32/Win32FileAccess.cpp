// The Windows half of platform/FileAccess.h: UTF-16 names, files created with CREATE_NEW,
// links (reparse points) opened as themselves and refused, never followed.
#include "platform/FileAccess.h"

#include "platform/Utf8Path.h"
#include "platform/win32/Win32Error.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>

namespace port {
namespace {

// Random names tried for a private folder before giving up.
constexpr int kFolderNames = 100;

std::string Reason(const std::string& what, const std::string& path, DWORD error) {
    return what + " " + path + ": " + win32::DescribeError(error);
}

std::wstring Wide(const std::string& path) {
    return PathFromUtf8(path).wstring();
}

} // namespace

// The folder takes the ACL of the one it is made in; the temporary folder Windows gives each
// user (%TEMP%, in the user's profile) lets only that user and administrators in.
bool MakePrivateFolder(const std::string& parent, const std::string& prefix, std::string& path,
                       std::string& error) {
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> letter(0, 35);
    DWORD cause = ERROR_ALREADY_EXISTS;
    for (int i = 0; i < kFolderNames; ++i) {
        std::string name = prefix;
        for (int c = 0; c < 6; ++c) {
            const int v = letter(random);
            name += static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10);
        }
        const std::filesystem::path folder = PathFromUtf8(parent) / PathFromUtf8(name);
        // Fails rather than take one that exists.
        if (::CreateDirectoryW(folder.c_str(), nullptr) != 0) {
            path = Utf8FromPath(folder);
            return true;
        }
        cause = ::GetLastError();
        if (cause != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    error = Reason("cannot create a temporary folder in", parent, cause);
    return false;
}

bool WriteFileNoLinks(const std::string& path, const void* bytes, std::size_t size,
                      Creation creation, std::string& error) {
    // FILE_FLAG_OPEN_REPARSE_POINT: a link at that name is opened as itself, and refused below.
    const HANDLE file =
        ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                      creation == Creation::New ? CREATE_NEW : OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Reason("cannot create", path, ::GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(file);
        error = "cannot create " + path + ": it is a link";
        return false;
    }
    // Only a file on disk is rewritten; a device at that name is left alone.
    if (!known || ::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        error = "cannot write " + path + ": it is not a regular file";
        return false;
    }
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    bool ok = ::SetEndOfFile(file) != 0;
    while (ok && done < size) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        ok = ::WriteFile(file, data + done, chunk, &written, nullptr) != 0 && written > 0;
        done += written;
    }
    const DWORD cause = ok ? ERROR_SUCCESS : ::GetLastError();
    if (::CloseHandle(file) == 0 || !ok) {
        error = Reason("cannot write", path, ok ? ::GetLastError() : cause);
        return false;
    }
    return true;
}

bool ReadRegularFile(const std::string& path, const std::string& kind, std::size_t limit,
                     std::string& text, std::string& error) {
    text.clear();
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, to say that it is one.
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Reason("cannot open", path, ::GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        ::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        error = path +
                (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                     ? " is a folder, not a "
                     : " is no file, not a ") +
                kind;
        return false;
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit) {
        ::CloseHandle(file);
        error = path + " is too large for a " + kind + " (" + std::to_string(size) +
                " bytes; at most " + std::to_string(limit) + ")";
        return false;
    }
    // The file may grow while it is read: one byte past the limit is asked for, and refused.
    text.resize(limit + 1);
    std::size_t done = 0;
    for (;;) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
        if (want == 0) {
            break;
        }
        if (::ReadFile(file, text.data() + done, want, &got, nullptr) == 0) {
            const DWORD cause = ::GetLastError();
            ::CloseHandle(file);
            text.clear();
            error = Reason("cannot read", path, cause);
            return false;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    ::CloseHandle(file);
    if (done > limit) {
        text.clear();
        error =
            path + " is too large for a " + kind + " (at most " + std::to_string(limit) + " bytes)";
        return false;
    }
    text.resize(done);
    return true;
}

} // namespace port
