/*
 * Owns another System and hands each call to it with arguments and result unchanged, on the
 * calling thread. A subclass overrides the calls it cares about and reaches the wrapped back end
 * through Inner(), so wrappers can be stacked. Every virtual call of System is forwarded,
 * including those with a default body: a new one added there without a forward here would compile
 * and silently stop at the wrapper.
 */
#pragma once
// A back end that passes every call on to another one; recording and replaying override the few
// calls they watch or answer.
#include "platform/System.h"

#include <memory>
#include <utility>

namespace port {

class ForwardingSystem : public System {
  public:
    explicit ForwardingSystem(std::unique_ptr<System> inner) : inner_(std::move(inner)) {}

    HWND CreateWindow(const std::string& title, int width, int height, WNDPROC proc) override {
        return inner_->CreateWindow(title, width, height, proc);
    }
    void DestroyWindow(HWND window) override { inner_->DestroyWindow(window); }
    bool PeekMessage(MSG& message) override { return inner_->PeekMessage(message); }
    void PostQuitMessage(int exitCode) override { inner_->PostQuitMessage(exitCode); }
    void ShowWindow(HWND window, int command) override { inner_->ShowWindow(window, command); }
    void UpdateWindow(HWND window) override { inner_->UpdateWindow(window); }
    void SetWindowPos(HWND window, int x, int y, int width, int height) override {
        inner_->SetWindowPos(window, x, y, width, height);
    }
    void SetForegroundWindow(HWND window) override { inner_->SetForegroundWindow(window); }
    void SetFocus(HWND window) override { inner_->SetFocus(window); }
    int GetSystemMetrics(int index) override { return inner_->GetSystemMetrics(index); }
    int GetVersionMajor() override { return inner_->GetVersionMajor(); }
    void Sleep(unsigned int milliseconds) override { inner_->Sleep(milliseconds); }
    // Forwarded under its own name: the default in System would call Sleep and lose the pacing of
    // the back end below.
    void SleepPaced(unsigned int milliseconds) override { inner_->SleepPaced(milliseconds); }
    void SetThreadPriorityBelowNormal() override { inner_->SetThreadPriorityBelowNormal(); }
    std::int64_t QueryPerformanceCounter() override { return inner_->QueryPerformanceCounter(); }
    std::int64_t QueryPerformanceFrequency() override {
        return inner_->QueryPerformanceFrequency();
    }
    std::string DataRoot() override { return inner_->DataRoot(); }
    void DataFileSaved(const std::string& path) override { inner_->DataFileSaved(path); }
    void SetWindowIcon(const IconImage& icon) override { inner_->SetWindowIcon(icon); }
    void PresentFrame(const Frame& frame) override { inner_->PresentFrame(frame); }
    std::unique_ptr<AudioOutput> OpenAudio() override { return inner_->OpenAudio(); }

    // The reference lasts as long as this object keeps the back end; after Release() there is
    // nothing to refer to, and no forwarded call may be made either.
    System& Inner() { return *inner_; }
    // Hands the back end below back, leaving this one empty.
    std::unique_ptr<System> Release() { return std::move(inner_); }

  private:
    std::unique_ptr<System> inner_;
};

} // namespace port
