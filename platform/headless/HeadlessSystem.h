#pragma once
// The back end without a display: messages come from the test or script, the clock is simulated
// (sleeping advances it instead of waiting), every window call is recorded, frames stay with the
// display layer (or go to a viewer) and sound plays along with the simulated clock.
#include "platform/System.h"
#include "platform/Window.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace port {

class HeadlessSystem : public System {
  public:
    static constexpr std::int64_t kFrequency = 1'000'000; // microseconds

    HeadlessSystem();
    ~HeadlessSystem() override;

    HWND CreateWindow(const std::string& title, int width, int height, WNDPROC proc) override;
    void DestroyWindow(HWND window) override;
    bool PeekMessage(MSG& message) override;
    void PostQuitMessage(int exitCode) override;
    void ShowWindow(HWND window, int command) override;
    void UpdateWindow(HWND window) override;
    void SetWindowPos(HWND window, int x, int y, int width, int height) override;
    void SetForegroundWindow(HWND window) override;
    void SetFocus(HWND window) override;
    int GetSystemMetrics(int index) override;
    int GetVersionMajor() override;
    void Sleep(unsigned int milliseconds) override;
    void SetThreadPriorityBelowNormal() override;
    std::int64_t QueryPerformanceCounter() override;
    std::int64_t QueryPerformanceFrequency() override;
    std::string DataRoot() override;
    void DataFileSaved(const std::string& path) override { savedFiles_.push_back(path); }
    void PresentFrame(const Frame& frame) override;
    // The device-less output, playing along with the simulated clock (or what SetAudioOutput
    // asked for).
    std::unique_ptr<AudioOutput> OpenAudio() override;

    // Script and test controls.
    void PostMessage(unsigned int message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued for the last window once the simulated clock reaches `counter` (in the order of
    // their times, then of scheduling), so a script can run a whole game in simulated time.
    void ScheduleMessage(std::int64_t counter, unsigned int message, WPARAM wParam = 0,
                         LPARAM lParam = 0);
    void SetCounter(std::int64_t value) { counter_->store(value); }
    void AdvanceSeconds(double seconds);
    // Sleeps on the main thread advance the simulated clock; other threads really sleep.
    void SetSleepAdvancesClock(bool advances) { sleepAdvancesClock_ = advances; }
    // Main-thread sleeps also wait for real (while advancing the clock), so another thread gets
    // real time to run beside a scripted game.
    void SetSleepAlsoWaits(bool waits) { sleepAlsoWaits_ = waits; }
    void SetScreenSize(int width, int height);
    void SetVersionMajor(int major) { versionMajor_ = major; }
    void SetDataRoot(std::string folder) { dataRoot_ = std::move(folder); }
    // Whom each finished frame is shown to (a test counting them); nobody by default.
    using FrameViewer = std::function<void(const Frame&)>;
    void SetFrameViewer(FrameViewer viewer) { viewer_ = std::move(viewer); }
    // Makes the outputs FSOUND_Init opens from now on (a device, a missing one); empty: the
    // device-less one.
    using AudioMaker = std::function<std::unique_ptr<AudioOutput>()>;
    void SetAudioOutput(AudioMaker maker) { audioMaker_ = std::move(maker); }
    // The viewer every headless back end made from now on starts with: the page shows the
    // frames of the scenarios and replays it runs headless.
    static void SetFirstFrameViewer(FrameViewer viewer);

    HWND LastWindow() const { return lastWindow_; }
    int ForegroundCalls() const { return foregroundCalls_; }
    int FocusCalls() const { return focusCalls_; }
    int QuitPosts() const { return quitPosts_; }
    // Every file the game reported saved, in order.
    const std::vector<std::string>& SavedFiles() const { return savedFiles_; }
    // Threads other than the main one that lowered their priority.
    int LoweredThreads() const { return loweredThreads_.load(); }
    std::size_t PendingMessages();

  private:
    std::mutex queueLock_;
    std::deque<MSG> queue_;
    struct Scheduled {
        std::int64_t counter;
        MSG message;
    };
    std::vector<Scheduled> scheduled_;
    std::vector<std::unique_ptr<Window>> windows_;
    HWND lastWindow_ = nullptr;
    std::vector<std::string> savedFiles_;
    // Shared with the sound outputs opened here, which may outlive this back end.
    std::shared_ptr<std::atomic<std::int64_t>> counter_ =
        std::make_shared<std::atomic<std::int64_t>>(0);
    FrameViewer viewer_;
    AudioMaker audioMaker_;
    bool sleepAdvancesClock_ = true;
    bool sleepAlsoWaits_ = false;
    std::atomic<int> loweredThreads_{0};
    int screenWidth_ = 240;
    int screenHeight_ = 320;
    int versionMajor_ = 6;
    std::string dataRoot_;
    int foregroundCalls_ = 0;
    int focusCalls_ = 0;
    int quitPosts_ = 0;
    std::thread::id mainThread_;
};

// The installed back end as the headless one, or nullptr when another is installed.
// Called on the main thread at every simulated sleep and clock step. The page's one thread runs a
// scenario or a replay with it, yielding to the browser now and then, since nothing else in such a
// run gives the browser its turn. Empty by default.
void SetHeadlessPulse(void (*pulse)());

HeadlessSystem* Headless();

} // namespace port
