#pragma once
// Windows's own words for an error code, worded as strerror's lines are.
#include <string>

namespace port::win32 {

std::string DescribeError(unsigned long error);

} // namespace port::win32
