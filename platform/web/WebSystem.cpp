#include "platform/web/WebSystem.h"

#include "platform/Presentation.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/sdl/Letterbox.h"
#include "platform/web/PageCalls.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <cmath>
#include <deque>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace port {
namespace {

constexpr WPARAM kLeftButtonFlag = 0x0001; // the handheld's MK_LBUTTON
constexpr char kDataRoot[] = "/data";

int (*gStateReader)() = nullptr;
double (*gLevelTimeReader)() = nullptr;

int GameState() {
    return gStateReader != nullptr ? gStateReader() : -1;
}

// The canvas, fed with every completed frame (the game completes them on its one thread).
class PageFrames final : public FrameSink {
  public:
    PageFrames() { SetFrameSink(this); }
    ~PageFrames() override { SetFrameSink(nullptr); }

    void PresentFrame(const Frame& frame) override {
        canvas_.Show(frame.pixels, frame.Changed());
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
        window_ = std::make_unique<Window>();
        window_->title = title;
        window_->proc = proc;
        window_->width = width;
        window_->height = height;
        return window_.get();
    }

    void DestroyWindow(HWND window) override {
        if (!Live(window)) {
            return;
        }
        window->destroyed = true;
        window->visible = false;
        stroking_ = false;
        SendMessageW(window, WM_DESTROY, 0, 0);
    }

    bool PeekMessage(MSG& message) override {
        if (!loopStarted_) {
            // The first look at the queue: the loading is over and the loop runs.
            loopStarted_ = true;
            ThePageFrames()->SetLoading(false);
            tattoo_page_loop_started();
        }
        TakeInput();
        if (queue_.empty()) {
            return false;
        }
        message = queue_.front();
        queue_.pop_front();
        return true;
    }

    void PostQuitMessage(int exitCode) override {
        queue_.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
    }

    void ShowWindow(HWND window, int command) override {
        if (Live(window)) {
            window->visible = command != SW_HIDE;
        }
    }

    void UpdateWindow(HWND window) override {
        if (Live(window) && window->needsPaint) {
            SendMessageW(window, WM_PAINT, 0, 0);
        }
    }

    void SetWindowPos(HWND window, int x, int y, int width, int height) override {
        if (!Live(window)) {
            return;
        }
        // The closing fade: the canvas stays; only the part of the picture it shows shrinks.
        PlaceWindow(*window, x, y, width, height);
        ThePageFrames()->Canvas().SetVisible(sdl::VisibleRect{x, y, window->width, window->height});
    }

    // A page cannot take the focus from another program, nor raise itself.
    void SetForegroundWindow(HWND) override {}
    void SetFocus(HWND) override {}

    int GetSystemMetrics(int index) override {
        // The handheld's screen, whatever the page's size: the game lays itself out on it.
        if (index == SM_CXSCREEN) {
            return kFrameWidth;
        }
        if (index == SM_CYSCREEN) {
            return kFrameHeight;
        }
        return 0;
    }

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

  private:
    static void WaitWhileHidden() {
        if (tattoo_page_paused() != 0) {
            tattoo_page_wait_shown();
        }
    }

    bool Live(HWND window) const {
        return window != nullptr && window == window_.get() && !window->destroyed;
    }

    void PostPen(unsigned int message, WPARAM flags, sdl::PicturePoint point) {
        lastPoint_ = point;
        queue_.push_back(MSG{window_.get(), message, flags, MakePointParam(point.x, point.y)});
    }

    // The canvas is the whole picture at a whole scale: its pixels map as the desktop window's.
    static sdl::PicturePoint Map(const std::int32_t* event) {
        return sdl::MapToPicture(event[1], event[2], event[3], event[4], event[3], event[4]);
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
                if (stroking_) {
                    PostPen(WM_LBUTTONUP, 0, lastPoint_); // a release we never heard
                }
                stroking_ = true;
                PostPen(WM_LBUTTONDOWN, kLeftButtonFlag, Map(event));
                break;
            case web::kPenMove:
                PostPen(WM_MOUSEMOVE, stroking_ ? kLeftButtonFlag : 0, Map(event));
                break;
            case web::kPenUp:
                if (stroking_) {
                    stroking_ = false;
                    PostPen(WM_LBUTTONUP, 0, Map(event));
                }
                break;
            case web::kKeyDown:
                queue_.push_back(MSG{window_.get(), WM_KEYDOWN, static_cast<WPARAM>(event[5]), 0});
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
    std::deque<MSG> queue_;
    bool stroking_ = false;
    sdl::PicturePoint lastPoint_;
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
