/*
 * Replaces the display and operating system for scripted runs: messages come from queues, time is
 * a counter of microseconds, and window calls mostly leave flags or counts behind. A game loop
 * drives it through PeekMessage, which first releases the scheduled messages whose time has come,
 * and through Sleep, which moves the counter on. Sleep, AdvanceSeconds, the scheduled messages and
 * the default sound output all use that one counter. The thread that constructs the object is
 * taken as the main thread, so it has to be built on the thread that runs the game.
 */
#include "platform/headless/HeadlessSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace port {
namespace {
// A function-local static exists from its first use, even when another static initialiser sets the
// viewer. The constructor copies it, so a later change does not reach back ends already made.
HeadlessSystem::FrameViewer& FirstViewer() {
    static HeadlessSystem::FrameViewer viewer;
    return viewer;
}
void (*gPulse)() = nullptr;
} // namespace

void SetHeadlessPulse(void (*pulse)()) {
    gPulse = pulse;
}

HeadlessSystem::HeadlessSystem()
    : viewer_(FirstViewer()), mainThread_(std::this_thread::get_id()) {}

void HeadlessSystem::SetFirstFrameViewer(FrameViewer viewer) {
    FirstViewer() = std::move(viewer);
}

void HeadlessSystem::PresentFrame(const Frame& frame) {
    if (viewer_) {
        viewer_(frame);
    }
}

std::unique_ptr<AudioOutput> HeadlessSystem::OpenAudio() {
    if (audioMaker_) {
        return audioMaker_();
    }
    return std::make_unique<DevicelessAudioOutput>(
        [counter = counter_](AudioClockReading* reading) {
            // Ticks and frequency are in the same unit: 250,000 ticks at kFrequency read as a
            // quarter of a second.
            reading->ticks = counter->load();
            reading->frequency = kFrequency;
            return true;
        });
}
HeadlessSystem::~HeadlessSystem() = default;

HWND HeadlessSystem::CreateWindow(const std::string& title, int width, int height, WNDPROC proc) {
    auto window = MakeWindow(title, width, height, proc, true);
    // The raw pointer is taken before the move empties `window`. Nothing removes entries from
    // windows_, so a handle still points at a Window after DestroyWindow, until the back end
    // itself goes.
    lastWindow_ = window.get();
    windows_.push_back(std::move(window));
    return lastWindow_;
}

void HeadlessSystem::DestroyWindow(HWND window) {
    if (window != nullptr) {
        EndWindow(*window);
    }
}

bool HeadlessSystem::PeekMessage(MSG& message) {
    std::lock_guard<std::mutex> guard(queueLock_);
    if (!scheduled_.empty()) {
        const std::int64_t now = counter_->load();
        // Stable: equal times keep the order they were scheduled in.
        auto due = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                         [now](const Scheduled& s) { return s.counter <= now; });
        // With the clock at 500 and A at 300, B at 700, C at 100, D at 300 scheduled, A, C and D
        // are taken out and sorted to C, A, D, while B stays.
        std::vector<Scheduled> ready(scheduled_.begin(), due);
        scheduled_.erase(scheduled_.begin(), due);
        std::stable_sort(ready.begin(), ready.end(), [](const Scheduled& a, const Scheduled& b) {
            return a.counter < b.counter;
        });
        for (Scheduled& s : ready) {
            // Scheduled before the window existed (a whole run scripted ahead): for the window
            // there is by the time it is due.
            if (s.message.hwnd == nullptr && s.message.message != WM_QUIT) {
                s.message.hwnd = lastWindow_;
            }
            // Due messages join behind those already posted. One call hands out a single message,
            // so the others wait for later calls.
            queue_.push_back(s.message);
        }
    }
    if (queue_.empty()) {
        return false;
    }
    message = queue_.front();
    queue_.pop_front();
    return true;
}

void HeadlessSystem::PostQuitMessage(int exitCode) {
    ++quitPosts_;
    std::lock_guard<std::mutex> guard(queueLock_);
    // Quitting takes its turn in the queue: messages posted earlier are still delivered first.
    queue_.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

void HeadlessSystem::PostMessage(unsigned int message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> guard(queueLock_);
    queue_.push_back(MSG{lastWindow_, message, wParam, lParam});
}

void HeadlessSystem::ScheduleMessage(std::int64_t counter, unsigned int message, WPARAM wParam,
                                     LPARAM lParam) {
    std::lock_guard<std::mutex> guard(queueLock_);
    scheduled_.push_back(Scheduled{counter, MSG{lastWindow_, message, wParam, lParam}});
}

std::size_t HeadlessSystem::PendingMessages() {
    std::lock_guard<std::mutex> guard(queueLock_);
    // Messages not yet due count too, so a result above zero does not promise that PeekMessage has
    // one to give.
    return queue_.size() + scheduled_.size();
}

void HeadlessSystem::ShowWindow(HWND window, int command) {
    if (window != nullptr) {
        window->visible = command != SW_HIDE;
    }
}

void HeadlessSystem::UpdateWindow(HWND window) {
    if (window != nullptr) {
        PaintIfNeeded(*window);
    }
}

void HeadlessSystem::SetWindowPos(HWND window, int x, int y, int width, int height) {
    if (window == nullptr) {
        return;
    }
    PlaceWindow(*window, x, y, width, height);
}

void HeadlessSystem::SetForegroundWindow(HWND) { ++foregroundCalls_; }
void HeadlessSystem::SetFocus(HWND) { ++focusCalls_; }

int HeadlessSystem::GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) {
        return screenWidth_;
    }
    if (index == SM_CYSCREEN) {
        return screenHeight_;
    }
    return 0;
}

void HeadlessSystem::SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

int HeadlessSystem::GetVersionMajor() { return versionMajor_; }

void HeadlessSystem::Sleep(unsigned int milliseconds) {
    if (sleepAdvancesClock_ && std::this_thread::get_id() == mainThread_) {
        // The pulse runs before the clock moves, so it still sees the old time.
        if (gPulse != nullptr) {
            gPulse();
        }
        // Sleep(16) adds 16,000 ticks. Widening to 64 bits before the multiplication keeps long
        // sleeps from overflowing.
        counter_->fetch_add(static_cast<std::int64_t>(milliseconds) * (kFrequency / 1000));
        if (!sleepAlsoWaits_) {
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void HeadlessSystem::SetThreadPriorityBelowNormal() {
    if (std::this_thread::get_id() != mainThread_) {
        loweredThreads_.fetch_add(1);
    }
}

void HeadlessSystem::AdvanceSeconds(double seconds) {
    if (gPulse != nullptr) {
        gPulse();
    }
    // Rounded to the nearest tick rather than cut: a sixtieth of a second adds 16,667.
    counter_->fetch_add(static_cast<std::int64_t>(std::llround(seconds * kFrequency)));
}

std::int64_t HeadlessSystem::QueryPerformanceCounter() {
    return counter_->load();
}
std::int64_t HeadlessSystem::QueryPerformanceFrequency() { return kFrequency; }

std::string HeadlessSystem::DataRoot() { return dataRoot_; }

HeadlessSystem* Headless() { return dynamic_cast<HeadlessSystem*>(&CurrentSystem()); }

} // namespace port
