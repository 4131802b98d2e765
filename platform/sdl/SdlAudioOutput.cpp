#include "platform/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <cstdio>

namespace port {
namespace {

class SdlAudioOutput : public AudioOutput {
  public:
    ~SdlAudioOutput() override { Close(); }

    bool Open(int rate, AudioRender render) override {
        Close();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Report("no audio", SDL_GetError());
            return false;
        }
        render_ = std::move(render);
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024; // about 23 ms at 44,100 Hz
        want.callback = &SdlAudioOutput::Callback;
        want.userdata = this;
        // No allowed changes: SDL converts our mono 16-bit stream to whatever the device wants.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0) {
            Report("no audio device", SDL_GetError());
            render_ = nullptr;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() override {
        if (device_ == 0) {
            return;
        }
        SDL_CloseAudioDevice(device_); // waits for the callback to return
        device_ = 0;
        render_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Lock() override {
        if (device_ != 0) {
            SDL_LockAudioDevice(device_);
        }
    }

    void Unlock() override {
        if (device_ != 0) {
            SDL_UnlockAudioDevice(device_);
        }
    }

  private:
    static void SDLCALL Callback(void* user, Uint8* stream, int length) {
        auto* self = static_cast<SdlAudioOutput*>(user);
        self->render_(reinterpret_cast<std::int16_t*>(stream),
                      length / static_cast<int>(sizeof(std::int16_t)));
    }

    static void Report(const char* what, const char* why) {
        std::fprintf(stderr, "tattoo: %s (%s); playing without sound\n", what, why);
    }

    SDL_AudioDeviceID device_ = 0;
    AudioRender render_;
};

} // namespace

std::unique_ptr<AudioOutput> MakeSdlAudioOutput() {
    return std::make_unique<SdlAudioOutput>();
}

void UseSdlAudioOutput() {
    SetAudioOutputFactory(&MakeSdlAudioOutput);
}

} // namespace port
