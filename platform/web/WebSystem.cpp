#include "platform/web/WebSystem.h"

#include "platform/Presentation.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/kit/Letterbox.h"
#include "platform/kit/MessageQueue.h"
#include "platform/kit/Stylus.h"
#include "platform/web/PageCalls.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace port {
namespace {

constexpr char kDataRoot[] = "/data";

int (*gStateReader)() = nullptr;
double (*gLevelTimeReader)() = nullptr;

int GameState() {
    return gStateReader != nullptr ? gStateReader() : -1;
}

// The canvas, fed with every completed frame (the game completes them on its one thread).
class PageFrames {
  public:
    void PresentFrame(const Frame& frame) {
        canvas_.Show(frame.pixels);
        tattoo_page_note_frame(GameState());
        if (loading_) {
            YieldForLoadingScreen();
        }
    }

    web::WebCanvas& Canvas() { return canvas_; }
    // While the game loads, nothing else lets the browser paint; the loop yields by itself.
    void SetLoading(bool loading) { loading_ = loading; }

  private:
    // The first loading picture is painted before the loading goes on, and then one every
    // 100 ms: enough to see it move, at little cost to the start.
    void YieldForLoadingScreen() {
        const double now = emscripten_get_now();
        if (lastYield_ < 0.0 || now - lastYield_ >= 100.0) {
            tattoo_page_wait_paint();
            lastYield_ = emscripten_get_now();
        }
    }

    web::WebCanvas canvas_;
    bool loading_ = true;
    double lastYield_ = -1.0;
};

std::unique_ptr<PageFrames>& ThePageFrames() {
    static std::unique_ptr<PageFrames> frames;
    return frames;
}

class WebSystem final : public System {
  public:
    WebSystem() {
        ::mkdir(kDataRoot, 0755);
        if (!ThePageFrames()) {
            ThePageFrames() = std::make_unique<PageFrames>();
        }
    }

    HWND CreateWindow(const std::string& title, int width, int height, WNDPROC proc) override {
        if (window_ != nullptr) {
            return nullptr;
        }
        window_ = MakeWindow(title, width, height, proc);
        return window_.get();
    }

    void DestroyWindow(HWND window) override {
        if (!Live(window)) {
            return;
        }
        stylus_.Forget();
        EndWindow(*window);
    }

    bool PeekMessage(MSG& message) override {
        if (!loopStarted_) {
            // The first look at the queue: the loading is over and the loop runs.
            loopStarted_ = true;
            ThePageFrames()->SetLoading(false);
            tattoo_page_loop_started();
        }
        TakeInput();
        return queue_.Take(message);
    }

    void PostQuitMessage(int exitCode) override {
        queue_.Post(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
    }

    void ShowWindow(HWND window, int command) override {
        if (Live(window)) {
            window->visible = command != SW_HIDE;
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
        // The closing fade: the canvas stays; only the part of the picture it shows shrinks.
        PlaceWindow(*window, x, y, width, height);
        ThePageFrames()->Canvas().SetVisible(kit::VisibleRect{x, y, window->width, window->height});
    }

    // A page cannot take the focus from another program, nor raise itself.
    void SetForegroundWindow(HWND) override {}
    void SetFocus(HWND) override {}

    // The handheld's Windows CE 4.2, as on the desktop.
    int GetVersionMajor() override { return 4; }

    // A hidden page pauses the game here, in its sleep: no tick, no frame and no sound until it
    // is shown, and the clock leaves out the time away. (The handheld game raised itself every
    // 21 ticks; a page cannot, and a player called away should not lose the level's time.)
    void Sleep(unsigned int milliseconds) override {
        WaitWhileHidden();
        web::PumpAudio();
        emscripten_sleep(milliseconds);
        // (Hidden during the sleep: not even the tick that follows it runs until shown.)
        WaitWhileHidden();
    }

    // performance.now() without the time hidden: monotonic, milliseconds with a fraction;
    // counted in microseconds.
    std::int64_t QueryPerformanceCounter() override {
        return static_cast<std::int64_t>(std::llround(tattoo_page_clock() * 1000.0));
    }
    std::int64_t QueryPerformanceFrequency() override { return 1'000'000; }

    std::string DataRoot() override { return kDataRoot; }

    void DataFileSaved(const std::string& path) override { web::KeepDataFile(path); }

    void PresentFrame(const Frame& frame) override { ThePageFrames()->PresentFrame(frame); }

    // Sound through Web Audio.
    std::unique_ptr<AudioOutput> OpenAudio() override { return web::MakeWebAudioOutput(); }

  private:
    static void WaitWhileHidden() {
        if (tattoo_page_paused() != 0) {
            tattoo_page_wait_shown();
        }
    }

    bool Live(HWND window) const {
        return window != nullptr && window == window_.get() && !window->destroyed;
    }

    // The canvas is the whole picture at a whole scale: its pixels map as the desktop window's.
    static kit::PicturePoint Map(const std::int32_t* event) {
        return kit::MapToPicture(event[1], event[2], event[3], event[4], event[3], event[4]);
    }

    void TakeInput() {
        if (!Live(window_.get())) {
            return;
        }
        std::int32_t events[64 * web::kInputWords];
        const int words = tattoo_page_take_input(events, static_cast<int>(std::size(events)));
        for (int i = 0; i + web::kInputWords <= words; i += web::kInputWords) {
            const std::int32_t* event = events + i;
            switch (event[0]) {
            case web::kPenDown:
                stylus_.Press(Map(event));
                break;
            case web::kPenMove:
                stylus_.Move(Map(event));
                break;
            case web::kPenUp:
                stylus_.Release(Map(event));
                break;
            case web::kKeyDown:
                queue_.Post(MSG{window_.get(), WM_KEYDOWN, static_cast<WPARAM>(event[5]), 0});
                break;
            case web::kExpose:
                ThePageFrames()->Canvas().Redraw();
                break;
            default:
                break;
            }
        }
    }

    std::unique_ptr<Window> window_;
    kit::MessageQueue queue_;
    kit::Stylus stylus_{[this](unsigned int message, WPARAM flags, LPARAM point) {
        queue_.Post(MSG{window_.get(), message, flags, point});
    }};
    bool loopStarted_ = false;
};

} // namespace

void UseWebSystem() {
    InstallSystem(std::make_unique<WebSystem>());
}

void ShowFramesOnPage() {
    if (!ThePageFrames()) {
        ThePageFrames() = std::make_unique<PageFrames>();
    }
    ThePageFrames()->SetLoading(false);
    HeadlessSystem::SetFirstFrameViewer(
        [](const Frame& frame) { ThePageFrames()->PresentFrame(frame); });
}

namespace {
// A scenario or a replay runs without sleeping for real; a turn for the browser every 50 ms of
// it keeps the tab alive (scrolling, closing, a test's questions) however long it runs.
void YieldNowAndThen() {
    static double last = emscripten_get_now();
    const double now = emscripten_get_now();
    if (now - last >= 50.0) {
        tattoo_page_yield();
        last = emscripten_get_now();
    }
}
} // namespace

namespace web {
void SetStateReader(int (*reader)()) {
    gStateReader = reader;
}
void SetLevelTimeReader(double (*reader)()) {
    gLevelTimeReader = reader;
}
void YieldNowAndThenWhileHeadless() {
    SetHeadlessPulse(&YieldNowAndThen);
}
void YieldToPage() {
    tattoo_page_yield();
}
} // namespace web

} // namespace port

extern "C" EMSCRIPTEN_KEEPALIVE int tattoo_web_state() {
    return port::GameState();
}

// The level's own clock (seconds of play in this level), for the page's tests of a pause.
extern "C" EMSCRIPTEN_KEEPALIVE double tattoo_web_level_time() {
    return port::gLevelTimeReader != nullptr ? port::gLevelTimeReader() : -1.0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tattoo_web_frame_hash() {
    const auto& frames = port::ThePageFrames();
    return frames ? frames->Canvas().Hash().c_str() : "";
}
