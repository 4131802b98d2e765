#include "platform/sdl/X11Watch.h"

#include <SDL_syswm.h>
// Xlib is reached at run time in the copy SDL loaded, only where SDL has an X11 driver.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

#include <atomic>
#include <cstring>

namespace port::sdl {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

using ErrorHandler = int (*)(Display*, XErrorEvent*);

std::atomic<unsigned long> watched{0};
std::atomic<bool> gone{false};
ErrorHandler previousHandler = nullptr;
Display* watchedDisplay = nullptr;
int (*sync)(Display*, Bool) = nullptr;

// Xlib's default handler prints the request and calls exit(), whose clean-up then frees what the
// render thread still draws with. Requests already on their way when the window went (a frame,
// the window's own destruction at the end) fail harmlessly; only they are taken here.
int NoteWindowError(Display* display, XErrorEvent* error) {
    const unsigned long window = watched.load();
    if (window != 0 && error->resourceid == window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable ||
         error->error_code == BadMatch)) {
        gone.store(true);
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

#endif

} // namespace

void WatchX11Window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // Looked up in the copy SDL loaded, so nothing links Xlib.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) {
        return;
    }
    using SetHandler = ErrorHandler (*)(ErrorHandler);
    auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
    sync = reinterpret_cast<decltype(sync)>(dlsym(x11, "XSync"));
    if (set != nullptr && sync != nullptr) {
        watchedDisplay = info.info.x11.display;
        watched.store(info.info.x11.window);
        previousHandler = set(&NoteWindowError);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    dlclose(x11); // SDL keeps the library loaded
#else
    (void)window;
#endif
}

bool IsX11WindowDestroyed(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == watched.load();
#else
    (void)event;
    return false;
#endif
}

void SettleX11Window() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (watchedDisplay != nullptr) {
        sync(watchedDisplay, False);
        watchedDisplay = nullptr;
    }
#endif
}

bool X11WindowGone() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return gone.load();
#else
    return false;
#endif
}

} // namespace port::sdl
