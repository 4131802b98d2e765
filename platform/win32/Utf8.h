#pragma once
// Windows speaks UTF-16; the game's strings (paths, arguments) are UTF-8 everywhere.
#include <string>
#include <string_view>

namespace port::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

} // namespace port::win32
