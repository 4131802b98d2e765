// tattoo-headless's Windows entry: a console program, arguments taken as UTF-8.
#include "app/HeadlessMain.h"
#include "platform/win32/Win32Main.h"

int wmain(int, wchar_t**) {
    return port::win32::RunUtf8Main(&HeadlessMain, port::win32::Subsystem::Console);
}
