// The game's own sounds, decoded by the game's own Ogg decoder from the embedded resources: each
// plays for its length, the loops join, and the levels fit together in the mix.
#include "audio/FSound.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

struct SoundCase {
    int id;
    double minSeconds;
    double maxSeconds;
    bool loops;
};

constexpr SoundCase kSounds[] = {
    {148, 0.5, 2.0, true},   // needle buzz
    {201, 0.01, 0.5, false}, // click
    {202, 20.0, 60.0, true}, // menu music
    {190, 2.0, 10.0, false}, // game-over music
    {135, 0.3, 4.0, false},  {136, 0.3, 4.0, false}, {142, 0.3, 4.0, false},
    {143, 0.3, 4.0, false},  {144, 0.3, 4.0, false}, {145, 0.3, 4.0, false},
    {139, 0.3, 4.0, false},  {137, 0.3, 4.0, false}, {203, 0.2, 2.0, false},
};

constexpr int kMenuMusic = 202;
constexpr int kNeedle = 148;
// The nine customer lines and the game-over tune, each heard over or instead of the menu music.
constexpr int kAsLoudAsTheMusic[] = {142, 143, 144, 135, 136, 145, 139, 137, 203, 190};

double Decibels(double level) {
    return 20.0 * std::log10(std::max(level, 1e-9) / 32768.0);
}

double Rms(const std::vector<double>& s) {
    double sum = 0.0;
    for (double v : s) {
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, s.size())));
}

std::vector<double> ToDouble(const std::vector<std::int16_t>& frames) {
    return std::vector<double>(frames.begin(), frames.end());
}

// A Butterworth high- or low-pass of two poles, run twice round the loop so that its state at the
// start is the one the end leaves: the level of a looping sound as it plays.
std::vector<double> FilterLoop(const std::vector<double>& s, double hz, int rate, bool high) {
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
    const double c = std::cos(w);
    const double k = high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
    const double a0 = 1.0 + alpha;
    const double b0 = k / a0, b1 = (high ? -2.0 * k : 2.0 * k) / a0, b2 = k / a0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> out(s.size());
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double y = b0 * s[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = s[i];
            y2 = y1;
            y1 = y;
            out[i] = y;
        }
    }
    return out;
}

// Laptop speakers play little below 300 Hz; speech carries its words between 300 Hz and 4 kHz.
std::vector<double> SpeakerBand(std::vector<double> s, int rate) {
    for (int i = 0; i < 2; ++i) {
        s = FilterLoop(s, 300.0, rate, true);
    }
    for (int i = 0; i < 2; ++i) {
        s = FilterLoop(s, 4000.0, rate, false);
    }
    return s;
}

class AssetSoundTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(port::FSOUND_Init(44100, 16, 0)); }
    void TearDown() override { port::FSOUND_Close(); }

    static port::FSOUND_SAMPLE* LoadSound(int id) {
        const port::Resource* resource = port::FindResource("AUDIO", id);
        if (resource == nullptr) {
            return nullptr;
        }
        return port::FSOUND_Sample_Load(
            port::FSOUND_FREE, reinterpret_cast<const char*>(resource->data),
            port::FSOUND_LOADMEMORY, 0, static_cast<int>(resource->size));
    }

    // The decoded frames of a sound, empty (and the test failed) when it does not decode.
    static std::vector<std::int16_t> Frames(int id, int* rate = nullptr) {
        port::FSOUND_SAMPLE* sample = LoadSound(id);
        EXPECT_NE(sample, nullptr) << id;
        if (sample == nullptr) {
            return {};
        }
        std::vector<std::int16_t> frames = sample->frames;
        if (rate != nullptr) {
            *rate = sample->frequency;
        }
        port::FSOUND_Sample_Free(sample);
        return frames;
    }
};

TEST_F(AssetSoundTest, EverySoundDecodesToAudibleMonoOfItsLength) {
    for (const SoundCase& c : kSounds) {
        port::FSOUND_SAMPLE* sample = LoadSound(c.id);
        ASSERT_NE(sample, nullptr) << c.id;
        EXPECT_TRUE(sample->frequency == 22050 || sample->frequency == 44100) << c.id;
        const double seconds =
            static_cast<double>(sample->frames.size()) / std::max(1, sample->frequency);
        EXPECT_GE(seconds, c.minSeconds) << c.id;
        EXPECT_LE(seconds, c.maxSeconds) << c.id;
        int peak = 0;
        for (std::int16_t v : sample->frames) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        EXPECT_GT(peak, 8000) << c.id;
        port::FSOUND_Sample_Free(sample);
    }
}

TEST_F(AssetSoundTest, LoopingSoundsJoinWithoutAClick) {
    for (const SoundCase& c : kSounds) {
        if (!c.loops) {
            continue;
        }
        port::FSOUND_SAMPLE* sample = LoadSound(c.id);
        ASSERT_NE(sample, nullptr) << c.id;
        const std::vector<std::int16_t>& f = sample->frames;
        ASSERT_GT(f.size(), 100u);
        std::vector<int> steps;
        steps.reserve(f.size());
        for (std::size_t i = 1; i < f.size(); ++i) {
            steps.push_back(std::abs(f[i] - f[i - 1]));
        }
        std::sort(steps.begin(), steps.end());
        const int typical = steps[steps.size() * 99 / 100];
        // The jump from the last frame back to the first is no larger than the sound's own
        // steps, so the loop point cannot be heard as a click.
        EXPECT_LE(std::abs(f.front() - f.back()), typical) << c.id;
        port::FSOUND_Sample_Free(sample);
    }
}

TEST_F(AssetSoundTest, VoiceLinesAndTheGameOverTuneAreAsLoudAsTheMenuMusic) {
    const std::vector<std::int16_t> music = Frames(kMenuMusic);
    ASSERT_FALSE(music.empty());
    const double musicDb = Decibels(Rms(ToDouble(music)));
    for (int id : kAsLoudAsTheMusic) {
        const std::vector<std::int16_t> frames = Frames(id);
        if (frames.empty()) {
            continue;
        }
        EXPECT_NEAR(Decibels(Rms(ToDouble(frames))), musicDb, 2.0) << id;
    }
}

TEST_F(AssetSoundTest, NoSoundPeaksAboveMinusOneDecibel) {
    // Headroom for the mixer where sounds overlap, and for the resampling of pitched customers.
    const double ceiling = 32768.0 * std::pow(10.0, -1.0 / 20.0); // 29204.6
    for (const SoundCase& c : kSounds) {
        int peak = 0;
        for (std::int16_t v : Frames(c.id)) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        EXPECT_LE(peak, ceiling) << c.id << " peaks at " << Decibels(peak) << " dBFS";
    }
}

TEST_F(AssetSoundTest, TheNeedleBuzzIsHeardOnSmallSpeakers) {
    int rate = 0;
    const std::vector<double> buzz = ToDouble(Frames(kNeedle, &rate));
    const std::vector<std::int16_t> music = Frames(kMenuMusic);
    ASSERT_FALSE(buzz.empty());
    ASSERT_FALSE(music.empty());
    const double band = Rms(SpeakerBand(buzz, rate));
    const double share = (band / Rms(buzz)) * (band / Rms(buzz));
    EXPECT_GE(share, 0.6) << "share of the buzz's energy between 300 Hz and 4 kHz";
    // The game plays the needle at volume 0.1, 25 of 255; in the band the speakers play it stays
    // within 12 dB of the music and the voices.
    const double heardDb = Decibels(band * 25.0 / 255.0);
    EXPECT_GE(heardDb, Decibels(Rms(ToDouble(music))) - 12.0);
}

} // namespace
