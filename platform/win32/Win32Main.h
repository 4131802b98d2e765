#pragma once
// What a Windows entry does before and after the program's own main: arguments as UTF-8,
// standard output in binary mode (the same bytes as on Linux), the parent's console for a
// window program started from one, a message box for a fatal error when there is none, and
// Ctrl+C, a closed console or the end of the session asking the game to end as SIGTERM does.
namespace port::win32 {

enum class Subsystem { Console, Window };

int RunUtf8Main(int (*main)(int, char**), Subsystem subsystem);

// Called, from another thread, when the console or the session asks the program to end; the
// window's back end turns it into the same destroy message as closing the window.
void SetEndRequestHandler(void (*handler)());

// The request itself (also from the window's own end-of-session message).
void RequestEnd();

} // namespace port::win32
