/*
 * Keeps the one installed back end and turns the game's window, message, clock and sleep calls
 * into calls on it. Each free function looks the back end up anew, so a replacement takes effect
 * at the next call. Sending and dispatching messages does not involve the back end: they run the
 * window's own procedure directly, on the caller's thread, and return its result.
 */
#include "platform/System.h"

#include "platform/SleepingWork.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSystem.h"

#include <utility>

namespace port {
namespace {
std::unique_ptr<System>& Installed() {
    // Built at first use, so even a call made during static initialisation finds a back end.
    static std::unique_ptr<System> system = std::make_unique<HeadlessSystem>();
    return system;
}
} // namespace

System& CurrentSystem() { return *Installed(); }

int System::GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) {
        return kPictureWidth;
    }
    if (index == SM_CYSCREEN) {
        return kPictureHeight;
    }
    return 0;
}

std::unique_ptr<AudioOutput> System::OpenAudio() {
    return std::make_unique<DevicelessAudioOutput>(AudioClock{});
}

// Destroys the previous back end, so references from CurrentSystem() must not be kept across this;
// the new one must not be null.
void InstallSystem(std::unique_ptr<System> system) { Installed() = std::move(system); }

std::unique_ptr<System> ReleaseSystem() {
    // The slot is empty until the next statement refills it, so no other thread may be calling the
    // back end meanwhile.
    std::unique_ptr<System> released = std::move(Installed());
    Installed() = std::make_unique<HeadlessSystem>();
    return released;
}

bool PeekMessageW(MSG* message, HWND, unsigned int, unsigned int, unsigned int) {
    return CurrentSystem().PeekMessage(*message);
}

bool TranslateMessage(const MSG*) { return false; }

LRESULT DispatchMessageW(const MSG* message) {
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageW(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr || window->proc == nullptr) {
        return 0;
    }
    return window->proc(window, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND window, unsigned int message, WPARAM, LPARAM) {
    if (message == WM_PAINT && window != nullptr) {
        // Without this the window would still count as needing a paint, and PaintIfNeeded would
        // send WM_PAINT again at each update.
        window->needsPaint = false; // validated
    }
    return 0;
}

void PostQuitMessage(int exitCode) { CurrentSystem().PostQuitMessage(exitCode); }
void ShowWindow(HWND window, int command) { CurrentSystem().ShowWindow(window, command); }
void UpdateWindow(HWND window) { CurrentSystem().UpdateWindow(window); }
void SetWindowPos(HWND window, HWND, int x, int y, int width, int height, unsigned int) {
    CurrentSystem().SetWindowPos(window, x, y, width, height);
}
void SetForegroundWindow(HWND window) { CurrentSystem().SetForegroundWindow(window); }
void SetFocus(HWND window) { CurrentSystem().SetFocus(window); }
int GetSystemMetrics(int index) { return CurrentSystem().GetSystemMetrics(index); }
int GetVersionMajor() { return CurrentSystem().GetVersionMajor(); }
void Sleep(unsigned int milliseconds) {
    // Goes through the sleeping work rather than straight to the back end, so that work set by
    // RunInsideSleeps gets its turns; SleepPaced gives it none.
    SleepBesideWork(milliseconds);
}
void SleepPaced(unsigned int milliseconds) {
    CurrentSystem().SleepPaced(milliseconds);
}
void SetWindowIcon(const IconImage& icon) {
    CurrentSystem().SetWindowIcon(icon);
}
void SetThreadPriorityBelowNormal() { CurrentSystem().SetThreadPriorityBelowNormal(); }

bool QueryPerformanceCounter(std::int64_t* value) {
    *value = CurrentSystem().QueryPerformanceCounter();
    return true;
}

bool QueryPerformanceFrequency(std::int64_t* value) {
    *value = CurrentSystem().QueryPerformanceFrequency();
    return true;
}

} // namespace port
