// The game's Windows entry: a window program (no console window of its own) that still prints
// to the console it was started from. Linked with wmain as its entry (see CMakeLists.txt).
#include "app/WinMain.h"
#include "platform/win32/Win32Main.h"

int wmain(int, wchar_t**) {
    return port::win32::RunUtf8Main(&TattooMain, port::win32::Subsystem::Window);
}
