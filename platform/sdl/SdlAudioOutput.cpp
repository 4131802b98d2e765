#include "platform/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <cstdio>
#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace port {
namespace {

// ALSA's library prints its own lines for every device it fails to open (eight of them when
// there is no sound card at all) before SDL returns the error the game reports in one line.
// Its error handler is process-wide, so setting it in the copy SDL loads silences them; it is
// looked up at run time, so the game neither links nor needs ALSA.
#if !defined(_WIN32)
void QuietAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

void QuietAlsa() {
#if !defined(_WIN32)
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr) {
            return true; // no ALSA here, so no noise either
        }
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set != nullptr) {
            set(&QuietAlsaMessage);
        }
        return true; // the library stays loaded: SDL uses the same copy
    }();
    (void)done;
#endif
}

class SdlAudioOutput : public AudioOutput {
  public:
    ~SdlAudioOutput() override { Close(); }

    bool Open(int rate, AudioRender render) override {
        Close();
        QuietAlsa();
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

} // namespace port
