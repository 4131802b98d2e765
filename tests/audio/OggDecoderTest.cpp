/*
 * Runs the decoder over streams encoded in memory and checks what comes back: rate, frame count
 * and loudness for intact files, null for unusable ones. Lossy coding rules out comparing single
 * samples, so level is judged by the root mean square over a middle stretch, with a tolerance. The
 * last test goes round the codec and gives chosen floats straight to the conversion step, where
 * exact results can be demanded. Random input comes from fixed seeds, so a failing run repeats
 * itself.
 */
#include "audio/OggDecoder.h"
#include "tests/audio/OggTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using port::DecodeOggVorbis;

TEST(OggDecoder, MonoKeepsRateLengthAndLevel) {
    for (int rate : {8000, 22050, 44100, 48000}) {
        const std::vector<unsigned char> ogg = testaudio::MonoSineOgg(rate, 7000, 0.5);
        const auto sample = DecodeOggVorbis(ogg.data(), ogg.size());
        ASSERT_NE(sample, nullptr) << rate;
        EXPECT_EQ(sample->frequency, rate);
        EXPECT_EQ(sample->frames.size(), 7000u) << rate;
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 11585 on the 16-bit scale.
        // The window leaves out the first and last 1000 frames, where the sound starts and stops
        // abruptly and the codec is least exact.
        EXPECT_NEAR(testaudio::Rms(sample->frames, 1000, 6000), 0.5 / std::sqrt(2.0) * 32768.0,
                    400.0)
            << rate;
    }
}

TEST(OggDecoder, StereoIsMixedDownToTheAverage) {
    const int rate = 44100;
    const std::vector<float> left = testaudio::Sine(440.0, rate, 8000, 0.6);
    std::vector<float> inverted(left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        inverted[i] = -left[i];
    }
    const std::vector<float> silent(left.size(), 0.0f);

    struct Case {
        const std::vector<float>* right;
        double rms; // of the average of the two channels
    };
    const double full = 0.6 / std::sqrt(2.0) * 32768.0;
    // Equal channels average to the same sine (about 13902), a silent right channel halves it
    // (about 6951), and an inverted one cancels it. Taking only the left channel would pass the
    // first case and fail the other two.
    for (const Case& c : {Case{&left, full}, Case{&silent, full / 2}, Case{&inverted, 0.0}}) {
        const std::vector<unsigned char> ogg = testaudio::EncodeOgg({left, *c.right}, rate);
        const auto sample = DecodeOggVorbis(ogg.data(), ogg.size());
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->frames.size(), left.size());
        EXPECT_NEAR(testaudio::Rms(sample->frames, 1000, 7000), c.rms, 500.0);
    }
}

TEST(OggDecoder, CorruptOrTruncatedDataGivesNull) {
    const std::vector<unsigned char> ogg = testaudio::MonoSineOgg(44100, 20000);
    ASSERT_NE(DecodeOggVorbis(ogg.data(), ogg.size()), nullptr);

    EXPECT_EQ(DecodeOggVorbis(nullptr, 100), nullptr);
    EXPECT_EQ(DecodeOggVorbis(ogg.data(), 0), nullptr);
    // The cuts go from inside the first page's header to one byte short of the end. The last one
    // matters most: nearly all the audio is there, yet the result must be null and not a shortened
    // sample.
    for (std::size_t cut :
         {std::size_t{3}, std::size_t{27}, std::size_t{100}, ogg.size() / 2, ogg.size() - 1}) {
        EXPECT_EQ(DecodeOggVorbis(ogg.data(), cut), nullptr) << "cut at " << cut;
    }

    std::mt19937 random(7);
    std::vector<unsigned char> garbage(4096);
    for (unsigned char& b : garbage) {
        b = static_cast<unsigned char>(random());
    }
    EXPECT_EQ(DecodeOggVorbis(garbage.data(), garbage.size()), nullptr);

    // The text begins with the four bytes that mark an Ogg page, so a check of the mark alone
    // would let it through.
    const char text[] = "OggS but not really an Ogg Vorbis file at all";
    EXPECT_EQ(DecodeOggVorbis(reinterpret_cast<const unsigned char*>(text), sizeof text), nullptr);

    // In the first page a 27-byte header and one length byte come before the Vorbis identification
    // packet, which starts at byte 28. XOR with a nonzero value changes each byte in the range for
    // certain, so the page mark stays intact while the packet and its checksum no longer agree.
    std::vector<unsigned char> headerBroken = ogg;
    for (std::size_t i = 28; i < 60; ++i) {
        headerBroken[i] ^= 0x5A;
    }
    EXPECT_EQ(DecodeOggVorbis(headerBroken.data(), headerBroken.size()), nullptr);
}

TEST(OggDecoder, DamagedBytesAnywhereNeverCrash) {
    const std::vector<unsigned char> ogg = testaudio::MonoSineOgg(44100, 8000);
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::vector<unsigned char> damaged = ogg;
        for (int k = 0; k < 8; ++k) {
            damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
        }
        const auto sample = DecodeOggVorbis(damaged.data(), damaged.size());
        // Either outcome is allowed, since damage may spoil one page and leave others readable. A
        // sample that does come back must have a positive rate, at least one frame and at most
        // 12096 frames, so damaged lengths can't blow up the output.
        if (sample) {
            EXPECT_GT(sample->frequency, 0);
            EXPECT_FALSE(sample->frames.empty());
            EXPECT_LE(sample->frames.size(), 8000u + 4096u);
        }
    }
}

// The conversion to 16 bits against the rule written plainly: the channels' average times 32768,
// floor of that plus one half, saturated, NaN as silence.
TEST(OggDecoder, FramesConvertAsTheRoundingRuleSays) {
    // Halves go upwards: 1.5 / 32768 gives 2, while -1.5 / 32768 gives -1 and -0.5 / 32768 gives
    // 0. NaN has to be caught first because clamp would pass it on, and clamping comes before the
    // cast because converting a float outside the 16-bit range is undefined.
    auto rule = [](float value) -> std::int16_t {
        if (std::isnan(value)) {
            return 0;
        }
        const float scaled = std::floor(value * 32768.0f + 0.5f);
        return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    };
    // The values sit on rounding ties, at both saturation limits and beyond them. The last two are
    // the floats next to a tie: just under one half, adding 0.5 rounds to 1.0 in single precision,
    // so the rule gives 1 there and not 0.
    std::vector<float> left = {0.0f,
                               -0.0f,
                               0.5f / 32768.0f,
                               -0.5f / 32768.0f,
                               1.5f / 32768.0f,
                               -1.5f / 32768.0f,
                               -32768.5f / 32768.0f,
                               32766.5f / 32768.0f,
                               0.99999f,
                               1.0f,
                               -1.0f,
                               -1.00001f,
                               3.0e38f,
                               -3.0e38f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               std::nextafter(0.5f / 32768.0f, 0.0f),
                               std::nextafter(-0.5f / 32768.0f, 0.0f)};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-1.2f, 1.2f);
    while (left.size() < 4099) { // an odd count, so no block of frames comes out even
        left.push_back(level(random));
    }
    // Reversing puts the special values of each channel opposite random levels in the other, so
    // infinity never meets its opposite and NaN must carry through the average.
    std::vector<float> right(left.rbegin(), left.rend());
    std::vector<float> third(left.size(), 0.25f);
    const float* channels[3] = {left.data(), right.data(), third.data()};
    for (int count = 1; count <= 3; ++count) {
        // The fill value makes a frame that was never written stand out as a mismatch.
        std::vector<std::int16_t> out(left.size(), 0x5555);
        port::ConvertFrames(channels, count, static_cast<long>(left.size()), out.data());
        int wrong = 0;
        for (std::size_t i = 0; i < left.size(); ++i) {
            float sum = 0.0f;
            for (int c = 0; c < count; ++c) {
                sum += channels[c][i];
            }
            const std::int16_t expected = rule(sum / static_cast<float>(count));
            // The counter goes up for each mismatch, but only the first five are printed. The
            // check after the loop reports the total.
            if (out[i] != expected && ++wrong <= 5) {
                ADD_FAILURE() << count << " channels, frame " << i << ": " << out[i]
                              << " instead of " << expected;
            }
        }
        EXPECT_EQ(wrong, 0) << count << " channels";
    }
}

} // namespace
