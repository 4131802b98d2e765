#include "audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace port {
namespace {

// About twelve minutes at 44,100 Hz; longer streams are refused rather than filling memory.
constexpr std::size_t kMaxFrames = std::size_t{1} << 25;
constexpr long kMaxRate = 705'600;

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

std::size_t Read(void* destination, std::size_t size, std::size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    if (size == 0) {
        return 0;
    }
    const std::size_t items = std::min(count, (reader->size - reader->position) / size);
    std::memcpy(destination, reader->data + reader->position, items * size);
    reader->position += items * size;
    return items;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(reader->position);
    } else if (whence == SEEK_END) {
        base = static_cast<ogg_int64_t>(reader->size);
    } else if (whence != SEEK_SET) {
        return -1;
    }
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(reader->size)) {
        return -1;
    }
    reader->position = static_cast<std::size_t>(target);
    return 0;
}

long Tell(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

// vorbisfile plays a file cut short up to the cut; we want a cut file refused. Walks the Ogg
// pages and reports whether one runs past the end of the data. Bytes that are not a page end
// the walk (vorbisfile skips such junk itself).
bool EndsInsidePage(const unsigned char* data, std::size_t size) {
    constexpr std::size_t kHeader = 27;
    static const unsigned char kCapture[4] = {'O', 'g', 'g', 'S'};
    std::size_t position = 0;
    while (position < size) {
        const std::size_t left = size - position;
        if (std::memcmp(data + position, kCapture, std::min<std::size_t>(left, 4)) != 0) {
            return false;
        }
        if (left < kHeader) {
            return true;
        }
        const std::size_t segments = data[position + 26];
        if (left < kHeader + segments) {
            return true;
        }
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            body += data[position + kHeader + i];
        }
        const std::size_t page = kHeader + segments + body;
        if (left < page) {
            return true;
        }
        position += page;
    }
    return false;
}

// floor(value * 32768 + 0.5) saturated to 16 bits, NaN as 0, without a library call: clamped
// first (the same result, as floor keeps the bounds) and floored from the truncation, so that
// the compiler can convert several frames at a time.
inline std::int16_t ToSample(float value) {
    float scaled = value * 32768.0f + 0.5f;
    scaled = scaled == scaled ? scaled : 0.0f;
    scaled = scaled < -32768.0f ? -32768.0f : scaled;
    scaled = scaled > 32767.0f ? 32767.0f : scaled;
    const auto truncated = static_cast<std::int32_t>(scaled);
    return static_cast<std::int16_t>(truncated - (static_cast<float>(truncated) > scaled ? 1 : 0));
}

#if defined(__SSE2__)
// ToSample four frames at a time, step for step (the compiler will not turn its branches into
// vector code by itself).
inline __m128i ToSamples(__m128 value) {
    __m128 scaled = _mm_add_ps(_mm_mul_ps(value, _mm_set1_ps(32768.0f)), _mm_set1_ps(0.5f));
    scaled = _mm_and_ps(scaled, _mm_cmpord_ps(scaled, scaled));
    scaled = _mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
    const __m128i truncated = _mm_cvttps_epi32(scaled);
    const __m128 above = _mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), scaled);
    return _mm_add_epi32(truncated, _mm_castps_si128(above));
}
#endif

} // namespace

void ConvertFrames(const float* const* pcm, int channels, long frames, std::int16_t* out) {
    if (channels == 1) {
        const float* mono = pcm[0];
        long i = 0;
#if defined(__SSE2__)
        for (; i + 8 <= frames; i += 8) {
            const __m128i low = ToSamples(_mm_loadu_ps(mono + i));
            const __m128i high = ToSamples(_mm_loadu_ps(mono + i + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
        }
#endif
        for (; i < frames; ++i) {
            out[i] = ToSample(mono[i]);
        }
        return;
    }
    const auto count = static_cast<float>(channels);
    for (long i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            sum += pcm[c][i];
        }
        out[i] = ToSample(sum / count);
    }
}

std::unique_ptr<FSOUND_SAMPLE> DecodeOggVorbis(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size == 0 || EndsInsidePage(data, size)) {
        return nullptr;
    }
    MemoryReader reader{data, size, 0};
    ov_callbacks callbacks{};
    callbacks.read_func = &Read;
    callbacks.seek_func = &Seek;
    callbacks.tell_func = &Tell;
    callbacks.close_func = nullptr;
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) < 0) {
        return nullptr;
    }
    auto sample = std::make_unique<FSOUND_SAMPLE>();
    const vorbis_info* first = ov_info(&file, -1);
    bool ok = first != nullptr && first->rate > 0 && first->rate <= kMaxRate;
    if (ok) {
        sample->frequency = static_cast<int>(first->rate);
        const ogg_int64_t total = ov_pcm_total(&file, -1);
        if (total > 0) {
            sample->frames.reserve(std::min(static_cast<std::size_t>(total), kMaxFrames));
        }
    }
    while (ok) {
        float** pcm = nullptr;
        int link = 0;
        const long frames = ov_read_float(&file, &pcm, 4096, &link);
        if (frames == 0) {
            break;
        }
        if (frames == OV_HOLE) {
            continue; // a damaged page: vorbisfile resumes after it
        }
        const vorbis_info* info = ov_info(&file, link);
        if (frames < 0 || info == nullptr || info->rate != first->rate || info->channels < 1 ||
            sample->frames.size() + static_cast<std::size_t>(frames) > kMaxFrames) {
            ok = false;
            break;
        }
        const std::size_t done = sample->frames.size();
        sample->frames.resize(done + static_cast<std::size_t>(frames));
        ConvertFrames(pcm, info->channels, frames, sample->frames.data() + done);
    }
    ov_clear(&file);
    if (!ok || sample->frames.empty()) {
        return nullptr;
    }
    sample->frames.shrink_to_fit();
    return sample;
}

} // namespace port
