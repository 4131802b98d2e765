#pragma once
#include <string>

// The game's diagnostic log. Like the handheld's, it takes the message and discards it; a
// test can watch the messages through SetLogObserver.
void LogMessage(std::string message);

namespace port {
using LogObserver = void (*)(const std::string& message);
void SetLogObserver(LogObserver observer);
} // namespace port
