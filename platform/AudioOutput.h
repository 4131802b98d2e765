#pragma once
// Where mixed sound goes: an audio device (SDL2 on the desktop, Web Audio on the page) or the
// device-less output of tests and headless runs, as the back end's System::OpenAudio makes it.
// Audio is mono, signed 16-bit, at the rate the output was opened with.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace port {

// Fills `frames` frames. `out` is nullptr when the output lets that much time pass unheard
// (the device-less output catching up with the clock): advance without producing audio.
using AudioRender = std::function<void(std::int16_t* out, int frames)>;

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Starts calling `render` (possibly from another thread); false when there is no device.
    virtual bool Open(int rate, AudioRender render) = 0;
    // Stops; `render` is not running and is never called again.
    virtual void Close() = 0;
    // While locked, `render` is not running and does not start.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // False for an output that only follows a clock: a back end that answers the clock itself
    // (a replay) then gives its own clock to the device-less output instead.
    virtual bool HasDevice() const { return true; }
};

// The clock the device-less output plays along with; false: no clock.
struct AudioClockReading {
    std::int64_t ticks;
    std::int64_t frequency;
};
using AudioClock = std::function<bool(AudioClockReading* reading)>;

// An output without a device. Time passes with the clock (the headless back end's simulated
// counter, or a replay's recorded one): each Lock first lets the time since the last one pass
// unheard, so one-shots end and free their channels as they would on a device. At most 60
// seconds pass at once. Pull mixes audio for a test, counting as played time. Without a clock
// time passes only by Pull.
class DevicelessAudioOutput : public AudioOutput {
  public:
    explicit DevicelessAudioOutput(AudioClock clock);

    bool Open(int rate, AudioRender render) override;
    void Close() override;
    void Lock() override;
    void Unlock() override;
    bool HasDevice() const override { return false; }

    void Pull(std::int16_t* out, int frames);

  private:
    void CatchUp();
    void PassUnheard(std::int64_t frames);

    AudioClock clock_;
    std::mutex mutex_;
    AudioRender render_;
    int rate_ = 0;
    bool open_ = false;
    bool started_ = false;
    AudioClockReading start_{0, 1};
    std::int64_t framesPlayed_ = 0;
};

// An output whose Open always fails, as on a machine without a sound card.
std::unique_ptr<AudioOutput> MakeMissingAudioOutput();

} // namespace port
