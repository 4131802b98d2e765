/*
 * Implements the FSOUND calls on top of a software mixer and an audio output supplied by the
 * current system. FSOUND_Init creates the mixer and output as a pair, and the output pulls sound
 * through a render function that points at the mixer. Channel calls take the output's lock, change
 * the mixer, release the lock and then tell the observer. Samples are kept in a separate registry
 * with a lock of its own, so they outlast the mixer.
 */
#include "audio/FSound.h"

#include "audio/Mixer.h"
#include "audio/OggDecoder.h"
#include "audio/SamplePrefetch.h"
#include "platform/AudioOutput.h"
#include "platform/System.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace port {
namespace {

// Touched by the main thread only; the output's thread reaches the mixer through its render
// function, and every call here holds the output's lock around the mixer.
struct SoundSystem {
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<Mixer> mixer;
    SoundObserver observer;
};

SoundSystem& TheSystem() {
    static SoundSystem system;
    return system;
}

// Samples live here until FSOUND_Sample_Free, independent of the system being open, so freeing
// after FSOUND_Close is harmless and a pointer we never made is ignored. Never destroyed: a
// sample freed during static destruction still finds its registry.
struct SampleRegistry {
    // Guards the map only; the mixer is protected by the output's lock instead.
    std::mutex lock;
    std::unordered_map<const FSOUND_SAMPLE*, std::unique_ptr<FSOUND_SAMPLE>> samples;
};

SampleRegistry& Registry() {
    static auto* registry = new SampleRegistry;
    return *registry;
}

// Holds the output's lock for the length of a scope. With the system closed there is no output to
// lock and mixer() gives null, so callers must test it.
class Locked {
  public:
    Locked() : system_(TheSystem()) {
        if (system_.output) {
            system_.output->Lock();
        }
    }
    ~Locked() {
        if (system_.output) {
            system_.output->Unlock();
        }
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    Mixer* mixer() const { return system_.mixer.get(); }

  private:
    SoundSystem& system_;
};

// Called after the output's lock is released, so an observer may be slow or query the sound system
// without holding up the mixing.
void Report(SoundEvent::Kind kind, int handle, const FSOUND_SAMPLE* sample, int value, bool ok) {
    const SoundObserver& observer = TheSystem().observer;
    if (observer) {
        observer(SoundEvent{kind, handle, sample, value, ok});
    }
}

// Runs `change` on the mixer for `handle` and reports it with the sample it addressed.
template <typename Change>
bool ChangeChannel(SoundEvent::Kind kind, int handle, int value, Change change) {
    const FSOUND_SAMPLE* sample = nullptr;
    bool ok = false;
    {
        Locked locked;
        if (Mixer* mixer = locked.mixer()) {
            // Read before the change and under the same lock, because a change such as Stop may
            // leave the handle without its sample.
            sample = mixer->SampleOf(handle);
            ok = change(*mixer);
        }
    }
    Report(kind, handle, sample, value, ok);
    return ok;
}

void CloseOutput() {
    SoundSystem& system = TheSystem();
    if (system.output) {
        // The order matters: the render function holds a bare pointer to the mixer, so the output
        // is closed and destroyed before the mixer goes.
        system.output->Close();
    }
    system.output.reset();
    system.mixer.reset();
}

} // namespace

// An open system is closed first even when the arguments are then refused, so after a false return
// nothing is open.
bool FSOUND_Init(int mixrate, int maxchannels, unsigned int) {
    // Decodes started before the system opens stay: the program may start them while the
    // window is still being made.
    CloseOutput();
    if (mixrate <= 0 || mixrate > Mixer::kMaxFrequency || maxchannels <= 0 ||
        maxchannels > Mixer::kMaxChannels) {
        return false;
    }
    auto mixer = std::make_unique<Mixer>(mixrate, maxchannels);
    auto output = CurrentSystem().OpenAudio();
    // The pointer stays valid when the unique_ptr is moved into the system below, since the mixer
    // object itself does not move.
    Mixer* target = mixer.get();
    const bool opened = output && output->Open(mixrate, [target](std::int16_t* out, int frames) {
        if (out != nullptr) {
            target->Mix(out, frames);
        } else {
            // A null buffer asks for no samples, only for the channels to move on by that many
            // frames.
            target->Advance(frames);
        }
    });
    if (!opened) {
        // The locals are destroyed in reverse order, output before mixer, so the render function
        // does not outlive its target here either.
        return false;
    }
    SoundSystem& system = TheSystem();
    system.mixer = std::move(mixer);
    system.output = std::move(output);
    return true;
}

// Drops waiting decodes as well, which FSOUND_Init does not; samples already loaded stay in the
// registry until they are freed.
void FSOUND_Close() {
    DropPrefetchedSamples();
    CloseOutput();
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* data, unsigned int mode, int offset,
                                  int length) {
    // Loading needs an open system and data in memory; length must be given, as zero is refused.
    if (!TheSystem().mixer || (mode & FSOUND_LOADMEMORY) == 0 || data == nullptr || offset < 0 ||
        length <= 0) {
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data) + offset;
    std::unique_ptr<FSOUND_SAMPLE> sample;
    // A prefetched result is used as it stands: if it was taken but is empty, the load fails below
    // without a second decode. Only when there is none to take does the decoding happen here, on
    // the calling thread.
    if (!TakePrefetchedSample(bytes, static_cast<std::size_t>(length), sample)) {
        sample = DecodeOggVorbis(bytes, static_cast<std::size_t>(length));
    }
    if (!sample) {
        return nullptr;
    }
    // Set at load time because prefetching is not told the mode.
    sample->loopMode = (mode & FSOUND_LOOP_NORMAL) != 0 ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF;
    // Fetched before the move into the map, which leaves the local pointer empty.
    FSOUND_SAMPLE* result = sample.get();
    SampleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.samples.emplace(result, std::move(sample));
    return result;
}

// Needs no open system. It passes on the same address and length that FSOUND_Sample_Load later
// asks for; unusable arguments are ignored.
void FSOUND_Sample_Prefetch(const char* data, int offset, int length) {
    if (data != nullptr && offset >= 0 && length > 0) {
        PrefetchSample(reinterpret_cast<const unsigned char*>(data) + offset,
                       static_cast<std::size_t>(length));
    }
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
    if (sample == nullptr) {
        return;
    }
    {
        // Channels playing the sample are stopped under the output's lock before it is erased;
        // otherwise the output's thread could go on reading freed memory.
        Locked locked;
        if (Mixer* mixer = locked.mixer()) {
            mixer->StopSample(sample);
        }
    }
    SampleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.samples.erase(sample);
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
    int handle = -1;
    {
        Locked locked;
        if (Mixer* mixer = locked.mixer()) {
            handle = mixer->Play(channel, sample);
        }
    }
    // A play that failed is reported too, with handle -1 when no system is open.
    Report(SoundEvent::Kind::PlaySound, handle, sample, channel, handle >= 0);
    return handle;
}

int FSOUND_GetFrequency(int channel) {
    Locked locked;
    Mixer* mixer = locked.mixer();
    return mixer != nullptr ? mixer->Frequency(channel) : 0;
}

bool FSOUND_SetFrequency(int channel, int frequency) {
    return ChangeChannel(SoundEvent::Kind::SetFrequency, channel, frequency,
                         [&](Mixer& mixer) { return mixer.SetFrequency(channel, frequency); });
}

bool FSOUND_SetVolume(int channel, int volume) {
    return ChangeChannel(SoundEvent::Kind::SetVolume, channel, volume,
                         [&](Mixer& mixer) { return mixer.SetVolume(channel, volume); });
}

bool FSOUND_SetLoopMode(int channel, unsigned int loopMode) {
    return ChangeChannel(SoundEvent::Kind::SetLoopMode, channel, static_cast<int>(loopMode),
                         [&](Mixer& mixer) { return mixer.SetLoopMode(channel, loopMode); });
}

bool FSOUND_SetPaused(int channel, bool paused) {
    return ChangeChannel(SoundEvent::Kind::SetPaused, channel, paused ? 1 : 0,
                         [&](Mixer& mixer) { return mixer.SetPaused(channel, paused); });
}

bool FSOUND_StopSound(int channel) {
    return ChangeChannel(SoundEvent::Kind::StopSound, channel, 0,
                         [&](Mixer& mixer) { return mixer.Stop(channel); });
}

// An empty function turns reporting off.
void SetSoundObserver(SoundObserver observer) {
    TheSystem().observer = std::move(observer);
}

bool SoundSystemOpen() {
    return TheSystem().mixer != nullptr;
}

// Gives nullopt when the system is closed, without asking a mixer.
std::optional<ChannelState> SoundChannelState(int handle) {
    Locked locked;
    Mixer* mixer = locked.mixer();
    return mixer != nullptr ? mixer->State(handle) : std::nullopt;
}

int ActiveSoundChannels() {
    Locked locked;
    Mixer* mixer = locked.mixer();
    return mixer != nullptr ? mixer->ActiveChannels() : 0;
}

bool MixHeadlessAudio(std::int16_t* out, int frames) {
    // The cast gives null both for a closed system and for an output of another type, so in either
    // case false is returned and the buffer is left untouched.
    auto* output = dynamic_cast<DevicelessAudioOutput*>(TheSystem().output.get());
    if (output == nullptr) {
        return false;
    }
    output->Pull(out, frames);
    return true;
}

} // namespace port
