// Decoding ahead on worker threads: whatever the timing, a load gives the sample decoding the
// same bytes gives, nothing is decoded twice, opening keeps and closing drops what nobody loaded.
#include "audio/SamplePrefetch.h"
#include "audio/OggDecoder.h"
#include "tests/audio/OggTestData.h"
#include "tests/audio/SoundFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SamplePrefetchTest : public SoundFixture {
  protected:
    static const char* Bytes(const std::vector<unsigned char>& file) {
        return reinterpret_cast<const char*>(file.data());
    }
    static port::FSOUND_SAMPLE* Load(const std::vector<unsigned char>& file) {
        return port::FSOUND_Sample_Load(port::FSOUND_FREE, Bytes(file), port::FSOUND_LOADMEMORY, 0,
                                        static_cast<int>(file.size()));
    }
    static void Prefetch(const std::vector<unsigned char>& file) {
        port::FSOUND_Sample_Prefetch(Bytes(file), 0, static_cast<int>(file.size()));
    }
};

TEST_F(SamplePrefetchTest, LoadsInAnyOrderGiveWhatDecodingGives) {
    std::vector<std::vector<unsigned char>> files;
    for (int i = 0; i < 12; ++i) {
        files.push_back(testaudio::MonoSineOgg(
            i % 2 == 0 ? 22050 : 44100, static_cast<std::size_t>(3000 + 1700 * i), 0.2 + 0.05 * i));
        ASSERT_FALSE(files.back().empty());
    }
    for (const auto& file : files) {
        Prefetch(file);
    }
    // Backwards, so some loads find their decode finished, some under way, some not begun.
    for (int i = 11; i >= 0; --i) {
        const auto& file = files[static_cast<std::size_t>(i)];
        const auto expected = port::DecodeOggVorbis(file.data(), file.size());
        ASSERT_NE(expected, nullptr);
        port::FSOUND_SAMPLE* sample = Load(file);
        ASSERT_NE(sample, nullptr) << i;
        EXPECT_EQ(sample->frequency, expected->frequency) << i;
        EXPECT_EQ(sample->frames, expected->frames) << i;
        port::FSOUND_Sample_Free(sample);
    }
}

TEST_F(SamplePrefetchTest, TakenOnceAndDroppedByClosing) {
    const auto file = testaudio::MonoSineOgg(22050, 4000);
    const auto* bytes = file.data();
    std::unique_ptr<port::FSOUND_SAMPLE> sample;
    EXPECT_FALSE(port::TakePrefetchedSample(bytes, file.size(), sample)) << "never prefetched";

    Prefetch(file);
    Prefetch(file); // the same bytes again: one decode
    ASSERT_TRUE(port::TakePrefetchedSample(bytes, file.size(), sample));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->frames.size(), 4000u);
    EXPECT_FALSE(port::TakePrefetchedSample(bytes, file.size(), sample));
    // Other bytes of the same file are other bytes.
    Prefetch(file);
    EXPECT_FALSE(port::TakePrefetchedSample(bytes, file.size() - 1, sample));

    port::FSOUND_Close();
    EXPECT_FALSE(port::TakePrefetchedSample(bytes, file.size(), sample)) << "dropped";
    ASSERT_TRUE(port::FSOUND_Init(44100, 16, 0));
    // A load after closing decodes by itself, to the same frames.
    port::FSOUND_SAMPLE* loaded = Load(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->frames.size(), 4000u);
    port::FSOUND_Sample_Free(loaded);
}

// The program starts decoding before its window and sound device exist.
TEST_F(SamplePrefetchTest, OpeningTheSystemKeepsWhatIsDecodingAhead) {
    const auto file = testaudio::MonoSineOgg(22050, 4000);
    const auto other = testaudio::MonoSineOgg(44100, 2500);
    port::FSOUND_Close();
    Prefetch(file);
    ASSERT_TRUE(port::FSOUND_Init(44100, 16, 0));
    Prefetch(other);
    ASSERT_TRUE(port::FSOUND_Init(22050, 8, 0)); // opening again
    std::unique_ptr<port::FSOUND_SAMPLE> sample;
    ASSERT_TRUE(port::TakePrefetchedSample(file.data(), file.size(), sample));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->frames.size(), 4000u);
    port::FSOUND_SAMPLE* loaded = Load(other);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->frames.size(), 2500u);
    EXPECT_FALSE(port::TakePrefetchedSample(other.data(), other.size(), sample)) << "taken";
    port::FSOUND_Sample_Free(loaded);
}

TEST_F(SamplePrefetchTest, BytesThatAreNoSoundStillLoadAsNothing) {
    const std::vector<unsigned char> garbage(5000, 0x4F);
    auto cut = testaudio::MonoSineOgg(22050, 4000);
    cut.resize(cut.size() / 2);
    Prefetch(garbage);
    Prefetch(cut);
    EXPECT_EQ(Load(cut), nullptr);
    EXPECT_EQ(Load(garbage), nullptr);
    // Nothing to prefetch: no bytes, or a length that is no length.
    port::FSOUND_Sample_Prefetch(nullptr, 0, 100);
    port::FSOUND_Sample_Prefetch(Bytes(garbage), 0, 0);
    port::FSOUND_Sample_Prefetch(Bytes(garbage), -1, 10);
    std::unique_ptr<port::FSOUND_SAMPLE> sample;
    EXPECT_FALSE(port::TakePrefetchedSample(garbage.data(), 0, sample));
}

} // namespace
