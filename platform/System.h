#pragma once
// The handheld's window manager and kernel services the game calls, answered by one object per
// back end: the headless one (tests, replays, benchmarks; the default), the SDL2 one (the
// desktop) or the page's. Each also shows the finished frames and opens the sound output.
#include "platform/AudioOutput.h"
#include "platform/Presentation.h"

#include <cstdint>
#include <memory>
#include <string>

namespace port {

struct Window; // opaque to the game
using HWND = Window*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND, unsigned int, WPARAM, LPARAM);

enum : unsigned int {
    WM_DESTROY = 0x0002,
    WM_PAINT = 0x000F,
    WM_QUIT = 0x0012,
    WM_KEYDOWN = 0x0100,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
};

enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1 };
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1 };
enum : unsigned int { PM_NOREMOVE = 0, PM_REMOVE = 1 };

struct MSG {
    HWND hwnd = nullptr;
    unsigned int message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A stylus position as the window procedure receives it: x in the low 16 bits, y in the high.
constexpr LPARAM MakePointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(x & 0xFFFF));
}

class System {
  public:
    virtual ~System() = default;

    virtual HWND CreateWindow(const std::string& title, int width, int height, WNDPROC proc) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    // Takes the next message without waiting; false when none is queued.
    virtual bool PeekMessage(MSG& message) = 0;
    virtual void PostQuitMessage(int exitCode) = 0;
    virtual void ShowWindow(HWND window, int command) = 0;
    // Paints at once, through the window procedure, when the window needs a paint.
    virtual void UpdateWindow(HWND window) = 0;
    virtual void SetWindowPos(HWND window, int x, int y, int width, int height) = 0;
    virtual void SetForegroundWindow(HWND window) = 0;
    virtual void SetFocus(HWND window) = 0;
    // The handheld's screen by default, whatever the desktop's or the page's size: the game
    // lays itself out on it.
    virtual int GetSystemMetrics(int index);
    virtual int GetVersionMajor() = 0;
    virtual void Sleep(unsigned int milliseconds) = 0;
    // Sleeps until `milliseconds` after the moment the calling thread's last paced sleep was
    // due to end, so the work between two of them does not stretch the period; a thread that
    // fell a whole period behind starts again from now. The render thread's frame cadence. A
    // back end without a real clock sleeps `milliseconds`.
    virtual void SleepPaced(unsigned int milliseconds) { Sleep(milliseconds); }
    // Lowers the calling thread below the main thread (the render thread's priority).
    virtual void SetThreadPriorityBelowNormal() {}
    virtual std::int64_t QueryPerformanceCounter() = 0;
    virtual std::int64_t QueryPerformanceFrequency() = 0;
    // The folder that stands for the handheld's file-system root (the score file lives there).
    virtual std::string DataRoot() = 0;
    // Told once a file below DataRoot() has been replaced in full, so that a back end whose
    // folder is not lasting storage by itself (the browser's) can keep the new contents.
    virtual void DataFileSaved(const std::string& /*path*/) {}
    // The window's icon, given before the window is first shown; a back end without a window
    // of its own ignores it.
    virtual void SetWindowIcon(const IconImage& /*icon*/) {}
    // Shows a finished frame, on the thread that finished it (the render thread, or the main
    // thread for the loading screen and paints); the pixels are valid during the call only. A
    // back end without a screen leaves frames with the display layer, where headless runs read
    // the newest.
    virtual void PresentFrame(const Frame& /*frame*/) {}
    // The sound output FSOUND_Init opens. By default one without a device and without a clock:
    // the sound is mixed only when pulled.
    virtual std::unique_ptr<AudioOutput> OpenAudio();
};

// The back end in use; the headless one until another is installed.
System& CurrentSystem();
void InstallSystem(std::unique_ptr<System> system);
// Takes the installed back end out (to wrap it), leaving a fresh headless one in its place.
std::unique_ptr<System> ReleaseSystem();

// The calls under the names the game uses.
bool PeekMessageW(MSG* message, HWND window, unsigned int filterMin, unsigned int filterMax,
                  unsigned int removeFlag);
bool TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
LRESULT DefWindowProcW(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
void ShowWindow(HWND window, int command);
void UpdateWindow(HWND window);
void SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                  unsigned int flags);
void SetForegroundWindow(HWND window);
void SetFocus(HWND window);
int GetSystemMetrics(int index);
int GetVersionMajor();
void Sleep(unsigned int milliseconds);
void SleepPaced(unsigned int milliseconds);
void SetThreadPriorityBelowNormal();
bool QueryPerformanceCounter(std::int64_t* value);
bool QueryPerformanceFrequency(std::int64_t* value);
void SetWindowIcon(const IconImage& icon);

} // namespace port
