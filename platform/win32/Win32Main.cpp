#include "platform/win32/Win32Main.h"

#include "platform/win32/Utf8.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace port::win32 {
namespace {

std::atomic<void (*)()> endHandler{nullptr};
// Set once main has returned: a console being closed waits for it.
HANDLE mainEnded = nullptr;

bool HasStream(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (endHandler.load() == nullptr) {
        return FALSE; // the default: end at once, as SIGINT does to a tool on Linux
    }
    RequestEnd();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        return TRUE;
    }
    // A closed console, a log-off or a shutdown ends the process as soon as this returns: wait
    // (as long as Windows lets us) until the game has ended and written its recording.
    ::WaitForSingleObject(mainEnded, INFINITE);
    return TRUE;
}

// A window program has no standard streams of its own. Started from a console, it prints
// there; started with its output redirected, it keeps the redirection.
void AttachStreams() {
    const bool out = HasStream(STD_OUTPUT_HANDLE);
    const bool err = HasStream(STD_ERROR_HANDLE);
    if ((out && err) || !::AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (!out) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (!err) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

std::wstring ErrorFile() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    return std::wstring(folder) + L"tattoo-errors-" + std::to_wstring(::GetCurrentProcessId()) +
           L".txt";
}

} // namespace

void SetEndRequestHandler(void (*handler)()) {
    endHandler.store(handler);
}

void RequestEnd() {
    if (void (*handler)() = endHandler.load()) {
        handler();
    }
}

int RunUtf8Main(int (*main)(int, char**), Subsystem subsystem) {
    mainEnded = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (subsystem == Subsystem::Window) {
        AttachStreams();
    }
    // With neither a console nor a redirection, what would have gone to standard error is
    // kept and shown in a message box should the program fail.
    std::wstring errors;
    if (subsystem == Subsystem::Window && !HasStream(STD_ERROR_HANDLE)) {
        errors = ErrorFile();
        if (errors.empty() || _wfreopen(errors.c_str(), L"w", stderr) == nullptr) {
            errors.clear();
        }
    }
    // The tools' lines and captures are the same bytes as on Linux: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);

    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        arguments.push_back(Narrow(wide[i]));
    }
    ::LocalFree(wide);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const int status = main(static_cast<int>(arguments.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    ::SetEvent(mainEnded);
    if (!errors.empty()) {
        std::fclose(stderr);
        std::ifstream file(errors.c_str(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        file.close();
        ::DeleteFileW(errors.c_str());
        if (status != 0 && !text.str().empty()) {
            ::MessageBoxW(nullptr, Widen(text.str()).c_str(), L"Tattoo", MB_OK | MB_ICONERROR);
        }
    }
    return status;
}

} // namespace port::win32
