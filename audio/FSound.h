#pragma once
// Our own sample player under the FSOUND names the game calls. Samples are decoded whole at load
// time (Ogg Vorbis from memory) to mono 16-bit at their own rate; the mixer plays them on a fixed
// set of channels. The output is the one the back end opens (System::OpenAudio): a device in the
// window or the page, the device-less one in tests and headless runs.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace port {

constexpr int FSOUND_FREE = -1;
constexpr unsigned int FSOUND_LOOP_OFF = 0x0001;
constexpr unsigned int FSOUND_LOOP_NORMAL = 0x0002;
constexpr unsigned int FSOUND_LOADMEMORY = 0x8000;

// One decoded sample: mono frames at `frequency` Hz, and the loop mode a new playback starts with.
struct FSOUND_SAMPLE {
    std::vector<std::int16_t> frames;
    int frequency = 0;
    unsigned int loopMode = FSOUND_LOOP_OFF;
};

// Opens the output and the mixer; false when there is no audio device, and every later call is
// then a harmless failure. Opening again closes the output first; decodes started by
// FSOUND_Sample_Prefetch, before or after, stay for the loads.
bool FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);
// Stops every channel and closes the output. Samples stay valid until FSOUND_Sample_Free.
// Decodes started by FSOUND_Sample_Prefetch that no load took are dropped.
void FSOUND_Close();

// `data` is a complete Ogg Vorbis file of `length` bytes at `offset` (mode must carry
// FSOUND_LOADMEMORY). nullptr when the system is closed or the data cannot be decoded.
// `index` is accepted for the original's sample slots and ignored.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* data, unsigned int mode, int offset,
                                  int length);
// Starts decoding the same bytes on another thread, so that a later FSOUND_Sample_Load of them
// only waits for what is left of the decoding; the loaded sample is the same either way.
void FSOUND_Sample_Prefetch(const char* data, int offset, int length);
// Stops the channels playing the sample and frees it; harmless after FSOUND_Close and on nullptr.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);

// Starts `sample` on a free channel (FSOUND_FREE) or on the given channel index and returns the
// playback's handle, negative on failure. The playback starts paused: the caller sets volume,
// pitch and loop mode and then FSOUND_SetPaused(handle, false), so nothing is heard before them.
// Handles stay unique when a channel is reused; a stale handle addresses nothing.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
// The playback's current frequency in Hz (the sample's own rate right after it started); 0 when
// the handle addresses nothing.
int FSOUND_GetFrequency(int channel);
bool FSOUND_SetFrequency(int channel, int frequency); // clamped to 0..705600
bool FSOUND_SetVolume(int channel, int volume);       // clamped to 0..255
bool FSOUND_SetLoopMode(int channel, unsigned int loopMode);
bool FSOUND_SetPaused(int channel, bool paused);
bool FSOUND_StopSound(int channel);

// Every PlaySound, SetFrequency, SetVolume, SetLoopMode, SetPaused and StopSound, reported after
// the call with the handle, the sample it addressed (nullptr when stale), the value passed and
// the result. For PlaySound, `handle` is the result and `value` the channel argument.
struct SoundEvent {
    enum class Kind { PlaySound, SetFrequency, SetVolume, SetLoopMode, SetPaused, StopSound };
    Kind kind;
    int handle;
    const FSOUND_SAMPLE* sample;
    int value;
    bool ok;
};
using SoundObserver = std::function<void(const SoundEvent&)>;
void SetSoundObserver(SoundObserver observer); // an empty observer stops the reports

// Inspection for tests and tools.
struct ChannelState {
    const FSOUND_SAMPLE* sample;
    int frequency;
    int volume;
    unsigned int loopMode;
    bool paused;
    double position; // in sample frames
};
bool SoundSystemOpen();
std::optional<ChannelState> SoundChannelState(int handle); // nullopt when the handle is stale
int ActiveSoundChannels();
// Mixes `frames` more frames of mono output through the device-less output, as its device would;
// false when the open output is not the device-less one.
bool MixHeadlessAudio(std::int16_t* out, int frames);

} // namespace port
