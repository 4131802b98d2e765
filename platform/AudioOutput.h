#pragma once
// Where mixed sound goes: an audio device (SDL2 in the real game) or the device-less output of
// tests and headless runs. Audio is mono, signed 16-bit, at the rate the output was opened with.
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
};

// The simulated clock in seconds the device-less output plays along with; false: no clock.
struct AudioClockReading {
    std::int64_t ticks;
    std::int64_t frequency;
};
using AudioClock = bool (*)(AudioClockReading* reading);

// An output without a device. Time passes with the clock (by default the headless back end's
// simulated counter): each Lock first lets the time
// since the last one pass unheard, so one-shots end and free their channels as they would on a
// device. At most 60 seconds pass at once. Pull mixes audio for a test, counting as played time.
class DevicelessAudioOutput : public AudioOutput {
  public:
    explicit DevicelessAudioOutput(AudioClock clock);
    DevicelessAudioOutput();

    bool Open(int rate, AudioRender render) override;
    void Close() override;
    void Lock() override;
    void Unlock() override;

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

// The simulated counter of the headless back end; false under any other back end. A replaying
// back end answers each counter read from its recording, so reading it here would use up a
// recorded value: a replay passes its own clock to DevicelessAudioOutput instead.
bool HeadlessAudioClock(AudioClockReading* reading);

std::unique_ptr<AudioOutput> MakeDevicelessAudioOutput();
// An output whose Open always fails, as on a machine without a sound card.
std::unique_ptr<AudioOutput> MakeMissingAudioOutput();

// The output FSOUND_Init opens: made by the installed factory, the device-less one by default.
using AudioOutputFactory = std::unique_ptr<AudioOutput> (*)();
void SetAudioOutputFactory(AudioOutputFactory factory); // nullptr: the device-less default
std::unique_ptr<AudioOutput> CreateAudioOutput();

} // namespace port
