#include "platform/AudioOutput.h"
#include "platform/web/PageCalls.h"
#include "platform/web/WebSystem.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace port {
namespace {

// The mixer runs on the page's one thread, between the game's own work: the back end mixes
// what Web Audio will need next each time the game sleeps, so no lock is ever contended.
class WebAudioOutput : public AudioOutput {
  public:
    ~WebAudioOutput() override { Close(); }

    bool Open(int rate, AudioRender render) override {
        Close();
        if (rate <= 0 || tattoo_page_audio_open(rate) == 0) {
            std::fprintf(stderr, "tattoo: no Web Audio in this browser; playing without sound\n");
            return false;
        }
        render_ = std::move(render);
        rate_ = rate;
        opened_ = tattoo_page_clock();
        unheard_ = 0;
        Current() = this;
        return true;
    }

    void Close() override {
        if (Current() != this) {
            return;
        }
        Current() = nullptr;
        render_ = nullptr;
        tattoo_page_audio_close();
    }

    // The mixer only runs from Pump, never beside a caller.
    void Lock() override {}
    void Unlock() override {}

    void Pump() {
        const int wanted = tattoo_page_audio_wanted();
        if (wanted < 0) {
            // Not started yet (the browser waits for the first tap): time passes unheard, so
            // one-shots end and the music is where it would be.
            const auto due = static_cast<std::int64_t>(
                std::floor((tattoo_page_clock() - opened_) * rate_ / 1000.0));
            if (due > unheard_) {
                render_(nullptr, static_cast<int>(std::min<std::int64_t>(due - unheard_, rate_)));
                unheard_ = due;
            }
            return;
        }
        if (wanted == 0) {
            return;
        }
        buffer_.resize(static_cast<std::size_t>(wanted));
        render_(buffer_.data(), wanted);
        tattoo_page_audio_push(buffer_.data(), wanted);
    }

    static WebAudioOutput*& Current() {
        static WebAudioOutput* current = nullptr;
        return current;
    }

  private:
    AudioRender render_;
    int rate_ = 0;
    double opened_ = 0.0;
    std::int64_t unheard_ = 0;
    std::vector<std::int16_t> buffer_;
};

} // namespace

namespace web {
std::unique_ptr<AudioOutput> MakeWebAudioOutput() {
    return std::make_unique<WebAudioOutput>();
}

void PumpAudio() {
    if (WebAudioOutput* output = WebAudioOutput::Current()) {
        output->Pump();
    }
}
} // namespace web

} // namespace port
