// The SDL2 back end on SDL's dummy video driver (no display needed): window size, the stylus
// from mouse events, lost releases, closing, full screen, presenting into the window surface.
#include "platform/sdl/SdlSystem.h"
#include "gfx/GX.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};

std::vector<port::MSG> procMessages;

port::LRESULT RecordingProc(port::HWND window, unsigned int message, port::WPARAM wParam,
                            port::LPARAM lParam) {
    procMessages.push_back(port::MSG{window, message, wParam, lParam});
    if (message == port::WM_DESTROY) {
        port::PostQuitMessage(0);
        return 0;
    }
    return port::DefWindowProcW(window, message, wParam, lParam);
}

TEST(SdlSystemStartTest, WithoutADisplayItSaysSoAndInstallsNothing) {
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv x11("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    std::string error;
    EXPECT_FALSE(port::UseSdlSystem(&error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    EXPECT_NE(port::Headless(), nullptr);
}

TEST(SdlSystemStartTest, AnUnreachableDisplayIsReportedToo) {
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv x11("DISPLAY", ":12345");
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    std::string error;
    EXPECT_FALSE(port::UseSdlSystem(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(port::Headless(), nullptr);
}

class SdlSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataHome =
            std::filesystem::temp_directory_path() / ("tattoo-sdl-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataHome);
        xdg.emplace("XDG_DATA_HOME", dataHome.c_str());
        std::string error;
        ASSERT_TRUE(port::UseSdlSystem(&error)) << error;
        procMessages.clear();
        window = port::CurrentSystem().CreateWindow("Tattoo", 240, 320, RecordingProc);
        ASSERT_NE(window, nullptr);
        for (Uint32 id = 1; id < 1000 && sdlWindow == nullptr; ++id) {
            sdlWindow = SDL_GetWindowFromID(id);
        }
        ASSERT_NE(sdlWindow, nullptr);
        port::ShowWindow(window, port::SW_SHOWNORMAL);
        Drain();
    }

    void TearDown() override {
        port::SetSdlRefreshPeriod(0);
        port::GXCloseDisplay();
        port::EndSdlSystem();
        xdg.reset();
        std::filesystem::remove_all(dataHome);
    }

    // Every message the back end has for us now.
    std::vector<port::MSG> Drain() {
        std::vector<port::MSG> messages;
        port::MSG message;
        while (port::PeekMessageW(&message, nullptr, 0, 0, port::PM_REMOVE)) {
            messages.push_back(message);
        }
        return messages;
    }

    void PushButton(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(sdlWindow);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    void PushMotion(int x, int y, Uint32 buttons) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(sdlWindow);
        event.motion.state = buttons;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }

    void PushWindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(sdlWindow);
        event.window.event = what;
        SDL_PushEvent(&event);
    }

    void PushKey(SDL_Keycode key, Uint16 mod) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(sdlWindow);
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    bool FullScreen() const {
        return (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    // Longer than one refresh of any display (60 Hz when the driver does not say).
    static void WaitARefresh() { SDL_Delay(40); }

    // A frame of one colour completed on the calling thread.
    static void CompleteFrame(std::uint16_t colour) {
        auto* pixels = static_cast<std::uint16_t*>(port::GXBeginDraw());
        ASSERT_NE(pixels, nullptr);
        for (int i = 0; i < 240 * 320; ++i) {
            pixels[i] = colour;
        }
        port::GXEndDraw();
    }

    // Where the picture lies on the window surface.
    struct Placement {
        int scale, left, top;
    };
    Placement PicturePlacement() const {
        const SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
        const int scale = std::min(surface->w / 240, surface->h / 320);
        return Placement{scale, (surface->w - 240 * scale) / 2, (surface->h - 320 * scale) / 2};
    }

    // The picture's pixel (px, py) as the window surface shows it.
    std::uint32_t PictureRgb(int px, int py) const {
        const Placement place = PicturePlacement();
        return SurfaceRgb(place.left + px * place.scale, place.top + py * place.scale);
    }

    // The window surface's pixel as 8-bit red, green, blue.
    std::uint32_t SurfaceRgb(int x, int y) const {
        SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
        std::uint32_t value = 0;
        std::memcpy(&value,
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch +
                        x * surface->format->BytesPerPixel,
                    surface->format->BytesPerPixel);
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    }

    void PokeSurface(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
        const std::uint32_t value = SDL_MapRGB(surface->format, r, g, b);
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch +
                        x * surface->format->BytesPerPixel,
                    &value, surface->format->BytesPerPixel);
    }

    std::filesystem::path dataHome;
    std::optional<ScopedEnv> xdg;
    ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
    port::HWND window = nullptr;
    SDL_Window* sdlWindow = nullptr;
};

TEST_F(SdlSystemTest, WindowOpensAtTheLargestWholeScaleOfTheUsableDesktop) {
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    const int scale = std::max(1, std::min(usable.w / 240, usable.h / 320));
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    EXPECT_EQ(width, 240 * scale);
    EXPECT_EQ(height, 320 * scale);
    SDL_GetWindowMinimumSize(sdlWindow, &width, &height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 320);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Tattoo");
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(port::GetSystemMetrics(port::SM_CXSCREEN), 240);
    EXPECT_EQ(port::GetSystemMetrics(port::SM_CYSCREEN), 320);
    EXPECT_NE(port::GetVersionMajor(), 5) << "the desktop never mirrors the stylus";
}

TEST_F(SdlSystemTest, DataRootIsThePlayersDataFolderAndExists) {
    const std::string root = port::CurrentSystem().DataRoot();
    EXPECT_EQ(root, (dataHome / "tattoo").string());
    EXPECT_TRUE(std::filesystem::is_directory(root));
}

TEST_F(SdlSystemTest, MouseIsTheStylusInBackBufferPixels) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    const int scale = width / 240;
    PushButton(SDL_MOUSEBUTTONDOWN, 120 * scale + scale - 1, 160 * scale);
    PushMotion(5 * scale, 7 * scale, SDL_BUTTON_LMASK);
    PushButton(SDL_MOUSEBUTTONUP, -100, height + 500); // released outside the window
    PushMotion(3 * scale, 4 * scale, 0);
    const std::vector<port::MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].message, port::WM_LBUTTONDOWN);
    EXPECT_EQ(messages[0].lParam, port::MakePointParam(120, 160));
    EXPECT_EQ(messages[0].hwnd, window);
    EXPECT_EQ(messages[1].message, port::WM_MOUSEMOVE);
    EXPECT_EQ(messages[1].lParam, port::MakePointParam(5, 7));
    EXPECT_EQ(messages[2].message, port::WM_LBUTTONUP);
    EXPECT_EQ(messages[2].lParam, port::MakePointParam(0, 319)) << "clamped to the picture";
    EXPECT_EQ(messages[3].message, port::WM_MOUSEMOVE);
    EXPECT_EQ(messages[3].lParam, port::MakePointParam(3, 4));
}

TEST_F(SdlSystemTest, AStrokeThatLosesItsReleaseGetsExactlyOne) {
    PushButton(SDL_MOUSEBUTTONDOWN, 20, 30);
    PushMotion(40, 50, SDL_BUTTON_LMASK);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushButton(SDL_MOUSEBUTTONUP, 60, 70); // arrives late: the stroke is already over
    std::vector<port::MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].message, port::WM_LBUTTONUP);
    EXPECT_EQ(messages[2].lParam, messages[1].lParam) << "released where the pen was last";

    // The button came up unheard: the next motion shows it and ends the stroke first.
    PushButton(SDL_MOUSEBUTTONDOWN, 20, 30);
    PushMotion(40, 50, 0);
    messages = Drain();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, port::WM_LBUTTONDOWN);
    EXPECT_EQ(messages[1].message, port::WM_LBUTTONUP);
    EXPECT_EQ(messages[2].message, port::WM_MOUSEMOVE);
    EXPECT_EQ(messages[2].wParam, 0u);
}

TEST_F(SdlSystemTest, OtherButtonsAreNotTheStylus) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = SDL_GetWindowID(sdlWindow);
    event.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&event);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(SdlSystemTest, ClosingTheWindowIsTheDestroyMessageOnce) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    const std::vector<port::MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, port::WM_DESTROY);
    EXPECT_EQ(messages[0].hwnd, window);
    port::DispatchMessageW(&messages[0]);
    const std::vector<port::MSG> after = Drain();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].message, port::WM_QUIT);
}

TEST_F(SdlSystemTest, F11AndAltEnterToggleFullScreenAndStillReachTheGame) {
    ASSERT_FALSE(FullScreen());
    PushKey(SDLK_F11, KMOD_NONE);
    std::vector<port::MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, port::WM_KEYDOWN);
    EXPECT_EQ(messages[0].wParam, 0x7Au);
    EXPECT_TRUE(FullScreen());

    PushKey(SDLK_RETURN, KMOD_LALT);
    messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 0x0Du);
    EXPECT_FALSE(FullScreen());

    PushKey(SDLK_RETURN, KMOD_NONE); // Enter alone is only a key
    PushKey(SDLK_a, KMOD_NONE);
    messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].wParam, static_cast<port::WPARAM>('A'));
    EXPECT_FALSE(FullScreen());
}

TEST_F(SdlSystemTest, TheTicksShowAndPositionCallsNeverChangeTheDesktopWindow) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    SDL_GetWindowSize(sdlWindow, &width, &height);
    port::SetWindowPos(window, nullptr, 0, 75, 240, 155, 0);
    port::SetWindowPos(window, nullptr, 0, 150, 240, -3, 0);
    int x2 = 0;
    int y2 = 0;
    int width2 = 0;
    int height2 = 0;
    SDL_GetWindowPosition(sdlWindow, &x2, &y2);
    SDL_GetWindowSize(sdlWindow, &width2, &height2);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);
    EXPECT_EQ(width2, width);
    EXPECT_EQ(height2, height);
    EXPECT_EQ(window->height, 0) << "a height below zero is an empty window";

    // Put away by the player: the periodic "show normal" leaves it so.
    SDL_HideWindow(sdlWindow);
    port::SetForegroundWindow(window);
    port::ShowWindow(window, port::SW_SHOWNORMAL);
    port::UpdateWindow(window);
    port::SetFocus(window);
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN, 0u);
}

TEST_F(SdlSystemTest, PresentsEachNewFrameOnceAndTheShrunkenPartInPlace) {
    port::GXOpenDisplay(window, port::GX_FULLSCREEN);
    ASSERT_NE(SDL_GetWindowSurface(sdlWindow), nullptr);
    const Placement place = PicturePlacement();
    const int left = place.left;
    const int top = place.top;
    auto at = [&](int px, int py) { return PictureRgb(px, py); };

    // On the main thread a frame is shown at once (the loading screen has no loop yet), when
    // the window showed none within the last display refresh.
    WaitARefresh();
    CompleteFrame(0xF800);
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(239, 319), 0xFF0000u);

    // From the render thread it waits for the main thread's next look at the queue.
    std::thread renderer([] { CompleteFrame(0x001F); });
    renderer.join();
    EXPECT_EQ(at(120, 160), 0xFF0000u);
    Drain();
    EXPECT_EQ(at(120, 160), 0x0000FFu);

    // Nothing new: nothing is drawn again.
    PokeSurface(left, top, 0, 255, 0);
    Drain();
    EXPECT_EQ(SurfaceRgb(left, top), 0x00FF00u);

    // The closing fade: 155 rows from row 75 stay, black around them.
    port::SetWindowPos(window, nullptr, 0, 75, 240, 155, 0);
    Drain();
    EXPECT_EQ(at(120, 74), 0x000000u);
    EXPECT_EQ(at(120, 75), 0x0000FFu);
    EXPECT_EQ(at(120, 229), 0x0000FFu);
    EXPECT_EQ(at(120, 230), 0x000000u);
}

TEST_F(SdlSystemTest, ANewFrameLikeTheOneShownIsNotDrawnAgainUntilTheWindowNeedsIt) {
    port::GXOpenDisplay(window, port::GX_FULLSCREEN);
    ASSERT_NE(SDL_GetWindowSurface(sdlWindow), nullptr);
    const Placement place = PicturePlacement();
    const int left = place.left;
    const int top = place.top;
    auto at = [&](int px, int py) { return PictureRgb(px, py); };

    WaitARefresh();
    CompleteFrame(0x07E0);
    ASSERT_EQ(at(0, 0), 0x00FF00u);
    // A mark the scaler would overwrite, to see whether it runs.
    PokeSurface(left, top, 255, 0, 0);
    CompleteFrame(0x07E0);
    std::thread renderer([] { CompleteFrame(0x07E0); });
    renderer.join();
    Drain();
    EXPECT_EQ(SurfaceRgb(left, top), 0xFF0000u) << "the same pixels are not scaled again";

    // One pixel differs: it is shown, and only its part of the surface is drawn again (the
    // mark far from it stays).
    WaitARefresh();
    {
        auto* pixels = static_cast<std::uint16_t*>(port::GXBeginDraw());
        ASSERT_NE(pixels, nullptr);
        std::fill(pixels, pixels + 240 * 320, std::uint16_t{0x07E0});
        pixels[239 + 319 * 240] = 0x001F;
        port::GXEndDraw();
    }
    EXPECT_EQ(at(239, 319), 0x0000FFu);
    EXPECT_EQ(at(238, 319), 0x00FF00u);
    EXPECT_EQ(SurfaceRgb(left, top), 0xFF0000u) << "only the changed part is drawn again";
    // A pixel next to the mark differs: the mark's group of pixels is drawn again with it.
    {
        auto* pixels = static_cast<std::uint16_t*>(port::GXBeginDraw());
        ASSERT_NE(pixels, nullptr);
        std::fill(pixels, pixels + 240 * 320, std::uint16_t{0x07E0});
        pixels[239 + 319 * 240] = 0x001F;
        pixels[1] = 0xF800;
        port::GXEndDraw();
    }
    Drain();
    EXPECT_EQ(at(0, 0), 0x00FF00u);
    EXPECT_EQ(at(1, 0), 0xFF0000u);
    EXPECT_EQ(at(239, 319), 0x0000FFu);

    // Exposed, or the visible part changed: drawn again although nothing new came.
    PokeSurface(left, top, 255, 0, 0);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    Drain();
    EXPECT_EQ(at(0, 0), 0x00FF00u);
    PokeSurface(left, top, 255, 0, 0);
    port::SetWindowPos(window, nullptr, 0, 0, 240, 320, 0);
    Drain();
    EXPECT_EQ(at(0, 0), 0x00FF00u);
}

TEST_F(SdlSystemTest, DestroyingTheWindowTellsTheProcedure) {
    procMessages.clear();
    port::CurrentSystem().DestroyWindow(window);
    ASSERT_EQ(procMessages.size(), 1u);
    EXPECT_EQ(procMessages[0].message, port::WM_DESTROY);
    EXPECT_TRUE(window->destroyed);
    const std::vector<port::MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, port::WM_QUIT);
}

// The loading screen's steps come faster than a display refresh: the window shows the first at
// once, and of those that follow within the refresh only the newest, at the next look at the
// queue.
TEST_F(SdlSystemTest, MainThreadFramesShowAtMostOneARefreshAndAlwaysTheLast) {
    port::GXOpenDisplay(window, port::GX_FULLSCREEN);
    ASSERT_NE(SDL_GetWindowSurface(sdlWindow), nullptr);
    const Placement place = PicturePlacement();
    const int left = place.left;
    const int top = place.top;
    auto at = [&](int px, int py) { return PictureRgb(px, py); };

    WaitARefresh();
    CompleteFrame(0xF800);
    ASSERT_EQ(at(120, 160), 0xFF0000u);
    // A refresh longer than any test takes: the frames below all come within it.
    port::SetSdlRefreshPeriod(60'000);
    PokeSurface(left, top, 0, 255, 0);
    for (const std::uint16_t colour : {std::uint16_t{0x07E0}, std::uint16_t{0xFFFF},
                                       std::uint16_t{0x001F}}) {
        CompleteFrame(colour);
    }
    EXPECT_EQ(SurfaceRgb(left, top), 0x00FF00u) << "nothing more within the refresh";
    EXPECT_EQ(at(120, 160), 0xFF0000u);
    Drain();
    EXPECT_EQ(at(0, 0), 0x0000FFu) << "the last one, at the next look at the queue";
}

// The main loop's wait is woken by a frame from the render thread, which is then on screen
// before the wait ends, with no look at the queue in between.
TEST_F(SdlSystemTest, AFrameFromTheRenderThreadIsShownDuringTheMainLoopsWait) {
    port::GXOpenDisplay(window, port::GX_FULLSCREEN);
    ASSERT_NE(SDL_GetWindowSurface(sdlWindow), nullptr);
    auto at = [&](int px, int py) { return PictureRgb(px, py); };

    WaitARefresh();
    CompleteFrame(0xF800);
    ASSERT_EQ(at(120, 160), 0xFF0000u);
    std::thread renderer([] {
        SDL_Delay(20);
        CompleteFrame(0x001F);
    });
    // Long enough for the thread to start and draw on a loaded machine; the frame cuts no
    // wait short, it only shows during it.
    port::Sleep(500);
    renderer.join();
    EXPECT_EQ(at(120, 160), 0x0000FFu);
}

} // namespace
