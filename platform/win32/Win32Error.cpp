/*
 * Turns a Windows error code into the system's own message as trimmed UTF-8, or into "error" and
 * the number when no text is left.
 */
#include "platform/win32/Win32Error.h"

#include "platform/win32/Utf8.h"

#include <windows.h>

namespace port::win32 {

std::string DescribeError(unsigned long error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the call stores the address of its own buffer in text, hence the cast.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length > 0 ? std::wstring(text, length) : std::wstring();
    ::LocalFree(text);
    // Without the full stop and line end Windows adds, and lower case like strerror's.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L' ' || words.back() == L'.')) {
        words.pop_back();
    }
    if (words.empty()) {
        return "error " + std::to_string(error);
    }
    std::string narrow = Narrow(words);
    // Only an ASCII capital changes: "Access is denied." comes out as "access is denied".
    if (narrow[0] >= 'A' && narrow[0] <= 'Z') {
        narrow[0] = static_cast<char>(narrow[0] - 'A' + 'a');
    }
    return narrow;
}

} // namespace port::win32
