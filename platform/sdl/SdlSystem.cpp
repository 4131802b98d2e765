#include "platform/sdl/SdlSystem.h"

#include "platform/Presentation.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/kit/Letterbox.h"
#include "platform/kit/MessageQueue.h"
#include "platform/kit/Pacing.h"
#include "platform/kit/Stylus.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/X11Watch.h"

#include <SDL.h>

// Where SDL's video driver is X11 or Wayland: the desktops that need a display named in the
// environment, and whose Xlib may be reached at run time.
#if !defined(_WIN32) && !defined(__APPLE__)
#define TATTOO_X11_DESKTOP 1
#include <dlfcn.h>
#include <unistd.h>
#endif

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace port {
namespace {

std::atomic<PresentObserver> presentObserver{nullptr};
std::atomic<std::uint32_t> refreshOverrideMs{0};

// SDL turns SIGINT and SIGTERM into its quit event; a hang-up (the terminal closed) and SIGQUIT
// would end the process at once and lose a recording's unwritten end, so they close the window
// as those do. A signal the player's shell set to be ignored (nohup) stays ignored.
std::atomic<bool> endSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
#if defined(SIGHUP) && defined(SIGQUIT)
constexpr int kEndSignals[] = {SIGHUP, SIGQUIT};

void NoteEndSignal(int) {
    endSignalled.store(true);
}

void HandleEndSignals(bool handle) {
    for (const int signal : kEndSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0) {
            continue;
        }
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART; // a read or write the signal lands in goes on
        if (handle && old.sa_handler == SIG_DFL) {
            action.sa_handler = &NoteEndSignal;
        } else if (!handle && old.sa_handler == &NoteEndSignal) {
            action.sa_handler = SIG_DFL;
        } else {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
}
#else
void HandleEndSignals(bool) {}
#endif

constexpr std::size_t kFramePixels = kPicturePixels;

// The few key codes a game might look at, as the handheld numbered them; OnKeyDown ignores them
// all, but it still hears every key.
WPARAM VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<WPARAM>('A' + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<WPARAM>(key);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<WPARAM>(0x70 + (key - SDLK_F1));
    }
    switch (key) {
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    case SDLK_ESCAPE:
        return 0x1B;
    case SDLK_SPACE:
        return 0x20;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    default:
        return 0;
    }
}

std::string PrefPath() {
    char* path = SDL_GetPrefPath("", "tattoo");
    if (path == nullptr) {
        // Without a data folder the default table is shown and nothing is saved; say so once,
        // as a failed save would, instead of losing every game's total in silence.
        std::fprintf(stderr, "tattoo: no data folder (%s); high scores will not be saved\n",
                     SDL_GetError());
        return std::string();
    }
    std::string folder(path);
    SDL_free(path);
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back(); // the game appends "/tattooscores.dat"
    }
    return folder;
}

class SdlSystem final : public System {
  public:
    explicit SdlSystem(SDL_Window* window)
        : sdlWindow_(window), mainThread_(std::this_thread::get_id()), dataRoot_(PrefPath()) {
        HandleEndSignals(true);
    }

    ~SdlSystem() override {
        HandleEndSignals(false);
        if (sdlWindow_ != nullptr) {
            SDL_DestroyWindow(sdlWindow_);
            sdl::SettleX11Window();
        }
        SDL_Quit();
    }

    HWND CreateWindow(const std::string& title, int width, int height, WNDPROC proc) override {
        // One window: the one made at start-up (so a missing display is found before the game
        // is built) is given its title, size and procedure here.
        if (sdlWindow_ == nullptr || window_ != nullptr) {
            return nullptr;
        }
        window_ = MakeWindow(title, width, height, proc);
        pictureWidth_ = width;
        pictureHeight_ = height;
        SDL_SetWindowTitle(sdlWindow_, title.c_str());
        SDL_SetWindowMinimumSize(sdlWindow_, width, height);
        FitWindowToDesktop(0, 0, 0, 0);
        return window_.get();
    }

    void DestroyWindow(HWND window) override {
        if (window == nullptr || window != window_.get()) {
            return;
        }
        stylus_.Forget();
        FollowStroke();
        if (!EndWindow(*window)) {
            return;
        }
        SDL_DestroyWindow(sdlWindow_);
        sdlWindow_ = nullptr;
        sdl::SettleX11Window();
    }

    bool PeekMessage(MSG& message) override {
        PumpEvents();
        PresentIfNeeded();
        return queue_.Take(message);
    }

    void PostQuitMessage(int exitCode) override {
        Post(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
    }

    void ShowWindow(HWND window, int command) override {
        if (!Live(window)) {
            return;
        }
        if (command == SW_HIDE) {
            SDL_HideWindow(sdlWindow_);
            window->visible = false;
            return;
        }
        // Shown once; afterwards the tick's periodic "show normal" must not restore a window the
        // player minimised or maximised, so it changes nothing.
        if (!window->visible) {
            const bool first = !shownOnce_;
            SDL_ShowWindow(sdlWindow_);
            window->visible = true;
            shownOnce_ = true;
            if (first) {
                int top = 0;
                int left = 0;
                int bottom = 0;
                int right = 0;
                if (SDL_GetWindowBordersSize(sdlWindow_, &top, &left, &bottom, &right) == 0) {
                    FitWindowToDesktop(left, top, left + right, top + bottom);
                }
            }
            exposed_ = true;
        }
    }

    void UpdateWindow(HWND window) override {
        if (Live(window)) {
            PaintIfNeeded(*window);
        }
    }

    void SetWindowPos(HWND window, int x, int y, int width, int height) override {
        if (!Live(window)) {
            return;
        }
        // The closing fade: the desktop window stays where and as large as it is; only the
        // part of the picture it shows shrinks, black around it.
        PlaceWindow(*window, x, y, width, height);
        visible_ = kit::VisibleRect{x, y, window->width, window->height};
        exposed_ = true;
    }

    void SetForegroundWindow(HWND window) override {
        // A desktop window never takes the focus from another program: the raise only keeps a
        // full-screen game that has the focus on top, and never changes the window's state.
        if (!Live(window)) {
            return;
        }
        const Uint32 flags = SDL_GetWindowFlags(sdlWindow_);
        const bool fullScreen =
            (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (fullScreen && (flags & SDL_WINDOW_INPUT_FOCUS) != 0 &&
            (flags & SDL_WINDOW_MINIMIZED) == 0) {
            SDL_RaiseWindow(sdlWindow_);
        }
    }

    // The raise above already gives the focus where that is allowed.
    void SetFocus(HWND) override {}

    // The handheld's Windows CE 4.2; only version 5 mirrors the stylus.
    int GetVersionMajor() override { return 4; }

    // The main loop's wait ends when it would have, but a frame the render thread finishes
    // meanwhile reaches the window at once instead of at the next look at the queue: frames come
    // at the render thread's own pace, not on the loop's 10 ms grid.
    void Sleep(unsigned int milliseconds) override {
        if (std::this_thread::get_id() != mainThread_) {
            SDL_Delay(milliseconds);
            return;
        }
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::unique_lock<std::mutex> lock(frameLock_);
        while (frameArrived_.wait_until(lock, deadline, [this] { return wake_; })) {
            wake_ = false;
            lock.unlock();
            PresentIfNeeded();
            lock.lock();
        }
    }

    // By absolute deadlines: a relative sleep after each frame added the frame's own time, the
    // wait for the game lock and every late wake-up to the period, so frames came unevenly.
    void SleepPaced(unsigned int milliseconds) override {
        thread_local kit::PaceClock::time_point due{};
        due = kit::NextPacedDeadline(due, kit::PaceClock::now(),
                                     std::chrono::milliseconds(milliseconds));
#if defined(__linux__)
        const auto sinceEpoch =
            std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        timespec until{};
        until.tv_sec = static_cast<time_t>(sinceEpoch / 1'000'000'000);
        until.tv_nsec = static_cast<long>(sinceEpoch % 1'000'000'000);
        // steady_clock is CLOCK_MONOTONIC in libstdc++ and libc++.
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
#else
        std::this_thread::sleep_until(due);
#endif
    }

    void SetThreadPriorityBelowNormal() override {
#if defined(__linux__)
        // One step below the main thread, as the handheld's "below normal" was. SDL's low
        // priority is nice 19, which on a busy machine leaves the render thread's frames
        // milliseconds late behind every other program.
        const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, thread);
        if (errno == 0 && ::setpriority(PRIO_PROCESS, thread, nice + 1) == 0) {
            return;
        }
#endif
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    }

    std::int64_t QueryPerformanceCounter() override {
        return static_cast<std::int64_t>(SDL_GetPerformanceCounter());
    }

    std::int64_t QueryPerformanceFrequency() override {
        return static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
    }

    std::string DataRoot() override {
        return dataRoot_;
    }

    // A frame from the render thread wakes the main thread's wait to be shown. One completed on
    // the main thread (the loading screen, a paint) is shown at once, but at most one a display
    // refresh: the loading screen draws its 26 steps faster than a screen shows them, and the
    // newest waits for the main thread's next look at the queue. Whether anything changed is
    // the presenter's one question: it draws only what differs from the picture in the window.
    void PresentFrame(const Frame& frame) override {
        {
            std::lock_guard<std::mutex> guard(frameLock_);
            pending_.assign(frame.pixels, frame.pixels + kFramePixels);
            pendingNumber_ = frame.number;
            pendingHanded_ = SDL_GetPerformanceCounter();
            newPicture_ = true;
            wake_ = true;
        }
        if (std::this_thread::get_id() != mainThread_) {
            frameArrived_.notify_one();
            return;
        }
        if (lastPresent_ == 0 || SDL_GetPerformanceCounter() - lastPresent_ >= RefreshTicks()) {
            PresentIfNeeded();
        }
    }

    // The default SDL2 audio device; without one the game plays silent.
    std::unique_ptr<AudioOutput> OpenAudio() override {
        return MakeSdlAudioOutput();
    }

    // The desktop icon's rounded corners come see-through.
    void SetWindowIcon(const IconImage& icon) override {
        if (sdlWindow_ == nullptr || icon.width <= 0 || icon.height <= 0 ||
            icon.rgba.size() < static_cast<std::size_t>(icon.width) * icon.height * 4) {
            return;
        }
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr) {
            return;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(icon.width) * 4;
        for (int y = 0; y < icon.height; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) +
                            static_cast<std::ptrdiff_t>(y) * surface->pitch,
                        icon.rgba.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
        }
        SDL_SetWindowIcon(sdlWindow_, surface);
        SDL_FreeSurface(surface);
    }

  private:
    bool Live(HWND window) const {
        return window != nullptr && window == window_.get() && !window->destroyed &&
               sdlWindow_ != nullptr;
    }

    void Post(const MSG& message) {
        queue_.Post(message);
    }

    // The largest whole multiple of the picture that fits the usable desktop, frame included;
    // on a desktop too small even for scale 1, scale 1 in its top left corner.
    void FitWindowToDesktop(int borderLeft, int borderTop, int borderWidth, int borderHeight) {
        int display = SDL_GetWindowDisplayIndex(sdlWindow_);
        if (display < 0) {
            display = 0;
        }
        SDL_Rect usable{0, 0, pictureWidth_, pictureHeight_};
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
            usable = SDL_Rect{0, 0, pictureWidth_, pictureHeight_};
        }
        const int scale = kit::LargestScale(usable.w - borderWidth, usable.h - borderHeight,
                                            pictureWidth_, pictureHeight_);
        int currentWidth = 0;
        int currentHeight = 0;
        SDL_GetWindowSize(sdlWindow_, &currentWidth, &currentHeight);
        const bool tooSmall =
            usable.w - borderWidth < pictureWidth_ || usable.h - borderHeight < pictureHeight_;
        if (tooSmall) {
            // Centred, the picture's top left (the menu's start button) would be off screen;
            // at the top left corner the player reaches it and drags the window for the rest.
            if (!saidTooSmall_) {
                saidTooSmall_ = true;
                std::fprintf(stderr,
                             "tattoo: the display (%d x %d usable) is smaller than the game's "
                             "%d x %d; the window is placed at its top left corner\n",
                             usable.w, usable.h, pictureWidth_, pictureHeight_);
            }
            SDL_SetWindowSize(sdlWindow_, pictureWidth_, pictureHeight_);
            SDL_SetWindowPosition(sdlWindow_, usable.x + borderLeft, usable.y + borderTop);
        } else if (currentWidth != pictureWidth_ * scale ||
                   currentHeight != pictureHeight_ * scale) {
            SDL_SetWindowSize(sdlWindow_, pictureWidth_ * scale, pictureHeight_ * scale);
            SDL_SetWindowPosition(sdlWindow_,
                                  static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                                  static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
        }
    }

    bool IsFullScreen() const {
        const Uint32 flags = SDL_GetWindowFlags(sdlWindow_);
        return (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    // Noted only; the events in hand are all read first (see PumpEvents).
    void ToggleFullScreen() {
        fullScreenWanted_ = !fullScreenWanted_.value_or(IsFullScreen());
    }

    // A switch takes SDL up to a tenth of a second (it waits for the window manager), so toggles
    // pressed faster than that are not each acted on: only the state the last one asks for is,
    // and a close or SIGTERM behind a thousand of them is heard at once.
    void ApplyFullScreenWanted() {
        if (!fullScreenWanted_) {
            return;
        }
        const bool wanted = *fullScreenWanted_;
        fullScreenWanted_.reset();
        if (destroyPosted_ || windowLost_ || wanted == IsFullScreen()) {
            return;
        }
        SDL_SetWindowFullscreen(sdlWindow_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        exposed_ = true;
    }

    // The X window destroyed by another program: ends the game as closing it does, with one
    // line, instead of through Xlib's exit() under the render thread.
    void LoseWindow() {
        if (windowLost_) {
            return;
        }
        windowLost_ = true;
        std::fprintf(stderr, "tattoo: the game window was destroyed by another program\n");
        PostDestroy();
    }

    kit::PicturePoint Map(int x, int y) const {
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(sdlWindow_, &windowWidth, &windowHeight);
        int surfaceWidth = windowWidth;
        int surfaceHeight = windowHeight;
        SDL_GetWindowSizeInPixels(sdlWindow_, &surfaceWidth, &surfaceHeight);
        return kit::MapToPicture(x, y, windowWidth, windowHeight, surfaceWidth, surfaceHeight);
    }

    // The release must reach us even when it happens outside the window: the mouse is held
    // for the window while a stroke goes on.
    void FollowStroke() {
        if (captured_ != stylus_.Stroking()) {
            captured_ = stylus_.Stroking();
            SDL_CaptureMouse(captured_ ? SDL_TRUE : SDL_FALSE);
        }
    }

    void PostDestroy() {
        // Closing the window ends the game as the destroy message does, once.
        if (!destroyPosted_ && window_ != nullptr && !window_->destroyed) {
            destroyPosted_ = true;
            Post(MSG{window_.get(), WM_DESTROY, 0, 0});
        }
    }

    void PumpEvents() {
        if (sdlWindow_ == nullptr || window_ == nullptr) {
            return;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            Handle(event);
        }
        if (sdl::X11WindowGone()) {
            LoseWindow();
        }
        if (endSignalled.exchange(false)) {
            PostDestroy();
        }
        ApplyFullScreenWanted();
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            PostDestroy();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                PostDestroy();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                window_->needsPaint = true;
                exposed_ = true;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                exposed_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                stylus_.ReleaseLostStroke();
                FollowStroke();
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (event.key.repeat == 0 &&
                (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))) {
                ToggleFullScreen();
            }
            Post(MSG{window_.get(), WM_KEYDOWN, VirtualKey(key), 0});
            break;
        }
        case SDL_MOUSEMOTION:
            // A button up where we could not hear it ends the stroke here.
            stylus_.Move(Map(event.motion.x, event.motion.y),
                         (event.motion.state & SDL_BUTTON_LMASK) == 0);
            FollowStroke();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as these same mouse events, so finger events are not handled.
            if (event.button.button == SDL_BUTTON_LEFT) {
                stylus_.Press(Map(event.button.x, event.button.y));
                FollowStroke();
            }
            break;
        case SDL_SYSWMEVENT:
            if (sdl::IsX11WindowDestroyed(event)) {
                LoseWindow();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                stylus_.Release(Map(event.button.x, event.button.y));
                FollowStroke();
            }
            break;
        default:
            break;
        }
    }

    // The newest new picture, once, and again when the window was exposed, resized or its
    // visible part changed; never more.
    void PresentIfNeeded() {
        if (sdlWindow_ == nullptr || window_ == nullptr || !window_->visible || windowLost_) {
            return;
        }
        // A failed present is tried again with the next frame (drawn whole then), not at every
        // look at the queue.
        bool redraw = exposed_;
        bool fresh = false;
        std::uint64_t number = 0;
        std::uint64_t handed = 0;
        {
            std::lock_guard<std::mutex> guard(frameLock_);
            if (newPicture_) {
                shown_.swap(pending_);
                newPicture_ = false;
                redraw = true;
                fresh = true;
                number = pendingNumber_;
                handed = pendingHanded_;
            }
        }
        if (!redraw) {
            return;
        }
        const bool whole = exposed_;
        exposed_ = false;
        const Uint64 started = SDL_GetPerformanceCounter();
        const bool shown = presenter_.Present(sdlWindow_, shown_, visible_, whole);
        lastPresent_ = SDL_GetPerformanceCounter();
        if (fresh && shown && presenter_.DrewAnything()) {
            if (PresentObserver observer = presentObserver.load()) {
                observer(number, handed, started, lastPresent_);
            }
        }
    }

    // One refresh of the window's display in performance-counter ticks (60 Hz when unknown).
    Uint64 RefreshTicks() {
        if (const std::uint32_t ms = refreshOverrideMs.load(); ms != 0) {
            return SDL_GetPerformanceFrequency() * ms / 1000;
        }
        if (refreshTicks_ == 0) {
            SDL_DisplayMode mode{};
            const int display = SDL_GetWindowDisplayIndex(sdlWindow_);
            int rate = 60;
            if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
                mode.refresh_rate > 0) {
                rate = mode.refresh_rate;
            }
            refreshTicks_ = SDL_GetPerformanceFrequency() / static_cast<Uint64>(rate);
        }
        return refreshTicks_;
    }

    SDL_Window* sdlWindow_ = nullptr;
    std::unique_ptr<Window> window_;
    std::thread::id mainThread_;
    std::string dataRoot_;
    kit::MessageQueue queue_;
    sdl::SdlPresenter presenter_;
    std::mutex frameLock_; // guards the pending frame and the flags, which the render thread sets
    std::condition_variable frameArrived_;
    std::vector<std::uint16_t> pending_ = std::vector<std::uint16_t>(kFramePixels, 0);
    std::uint64_t pendingNumber_ = 0;
    Uint64 pendingHanded_ = 0;
    bool newPicture_ = false;
    bool wake_ = false; // a frame came since the main thread last woke for one
    Uint64 lastPresent_ = 0;
    Uint64 refreshTicks_ = 0;
    // The pixels the window shows, or shows next time it is drawn.
    std::vector<std::uint16_t> shown_ = std::vector<std::uint16_t>(kFramePixels, 0);
    bool exposed_ = true;
    kit::VisibleRect visible_;
    kit::Stylus stylus_{[this](unsigned int message, WPARAM flags, LPARAM point) {
        Post(MSG{window_.get(), message, flags, point});
    }};
    bool captured_ = false;
    bool shownOnce_ = false;
    bool destroyPosted_ = false;
    bool windowLost_ = false;
    bool saidTooSmall_ = false;
    std::optional<bool> fullScreenWanted_; // a toggle pressed and not yet acted on
    int pictureWidth_ = kPictureWidth;
    int pictureHeight_ = kPictureHeight;
};

} // namespace

#if defined(TATTOO_X11_DESKTOP)
namespace {

// When the X server goes away (the session ends, a forwarded connection drops), Xlib's own
// handler calls exit(): its clean-up then waits on the dead connection for good, or frees what
// the render thread still uses. The game ends at once instead, with one line; a game in play is
// lost either way. Looked up at run time in the copy SDL loaded, so nothing links Xlib.
int EndOnLostDisplay(void*) {
    static constexpr char kLine[] = "tattoo: the connection to the display was lost\n";
    const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)written;
    _exit(1);
}

void HandleLostDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return;
    }
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) {
        return;
    }
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) {
        set(&EndOnLostDisplay);
    }
    dlclose(x11); // SDL keeps the library loaded
}

// Left to itself SDL falls back to an invisible off-screen driver when there is no display, and
// the game would run unseen; only a driver the player names explicitly may be one. False when
// neither X11 nor Wayland is named.
bool ChooseVideoDriver(std::string* error) {
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (requested != nullptr && *requested != '\0') {
        return true;
    }
    std::string drivers;
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (x11 != nullptr && *x11 != '\0') {
        drivers += "x11,";
    }
    if (wayland != nullptr && *wayland != '\0') {
        drivers += "wayland,";
    }
    if (drivers.empty()) {
        if (error != nullptr) {
            *error = "no display to open the game window on (DISPLAY and WAYLAND_DISPLAY "
                     "are not set)";
        }
        return false;
    }
    drivers.pop_back();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

} // namespace
#else
namespace {
// Elsewhere SDL's own video driver is the desktop's, and a lost display is SDL's to report.
void HandleLostDisplay() {}
bool ChooseVideoDriver(std::string*) {
    return true;
}
} // namespace
#endif

bool UseSdlSystem(std::string* error) {
    // Frames are scaled by our own code into the window surface; SDL must not put a GPU
    // renderer behind that surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A touch is the stylus once: as the mouse event SDL makes of it, never as a finger too.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!ChooseVideoDriver(error)) {
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (error != nullptr) {
            *error = std::string("no display to open the game window on (") + SDL_GetError() + ")";
        }
        return false;
    }
    HandleLostDisplay();
    SDL_Window* window = SDL_CreateWindow(
        "Tattoo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPictureWidth, kPictureHeight,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window != nullptr) {
        sdl::WatchX11Window(window);
    }
    if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot open the game window (") + SDL_GetError() + ")";
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return false;
    }
    InstallSystem(std::make_unique<SdlSystem>(window));
    return true;
}

void SetSdlPresentObserver(PresentObserver observer) {
    presentObserver.store(observer);
}

void SetSdlRefreshPeriod(std::uint32_t milliseconds) {
    refreshOverrideMs.store(milliseconds);
}

void EndSdlSystem() {
    InstallSystem(std::make_unique<HeadlessSystem>());
}

} // namespace port

#if defined(__SANITIZE_ADDRESS__)
// SDL's video start opens a D-Bus connection whose buffer libdbus keeps to the end of the
// process (SDL 2.26 has no way to shut libdbus down); not ours to free, so not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif
