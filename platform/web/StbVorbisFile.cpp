#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

// stb_vorbis reads from memory; the decoder's callbacks hand it the whole file first.
struct StbVorbisDecoder {
    std::vector<unsigned char> bytes;
    stb_vorbis* vorbis = nullptr;
    vorbis_info info{};
    float** frame = nullptr; // the decoded frame not yet handed out, from `offset`
    int frameLength = 0;
    int offset = 0;
    std::vector<float*> channels;
    std::vector<char> arena; // all the memory stb_vorbis may use for this stream
};

int ov_open_callbacks(void* source, OggVorbis_File* file, const char* initial, long initialBytes,
                      ov_callbacks callbacks) {
    file->decoder = nullptr;
    auto* decoder = new StbVorbisDecoder;
    if (initial != nullptr && initialBytes > 0) {
        decoder->bytes.assign(initial, initial + initialBytes);
    }
    unsigned char chunk[16384];
    for (;;) {
        const std::size_t got = callbacks.read_func(chunk, 1, sizeof chunk, source);
        if (got == 0) {
            break;
        }
        decoder->bytes.insert(decoder->bytes.end(), chunk, chunk + got);
    }
    // stb_vorbis believes the sizes a damaged header gives and would ask malloc for gigabytes;
    // in an arena of our own such a stream fails as out of memory. A good one needs far less
    // than the first size.
    for (const int size : {1 << 20, 1 << 23, 1 << 26}) {
        if (decoder->bytes.size() > 0x7FFFFFFF) {
            break;
        }
        decoder->arena.assign(static_cast<std::size_t>(size), 0);
        const stb_vorbis_alloc alloc{decoder->arena.data(), size};
        int error = 0;
        decoder->vorbis = stb_vorbis_open_memory(
            decoder->bytes.data(), static_cast<int>(decoder->bytes.size()), &error, &alloc);
        if (decoder->vorbis != nullptr || error != VORBIS_outofmem) {
            break;
        }
    }
    if (decoder->vorbis == nullptr) {
        delete decoder;
        return -1;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(decoder->vorbis);
    decoder->info.channels = info.channels;
    decoder->info.rate = static_cast<long>(info.sample_rate);
    file->decoder = decoder;
    return 0;
}

// stb_vorbis reads one logical stream: every link is the first.
vorbis_info* ov_info(OggVorbis_File* file, int) {
    return file->decoder != nullptr ? &file->decoder->info : nullptr;
}

ogg_int64_t ov_pcm_total(OggVorbis_File* file, int) {
    if (file->decoder == nullptr) {
        return -1;
    }
    return static_cast<ogg_int64_t>(stb_vorbis_stream_length_in_samples(file->decoder->vorbis));
}

long ov_read_float(OggVorbis_File* file, float*** pcm, int samples, int* link) {
    StbVorbisDecoder* decoder = file->decoder;
    if (decoder == nullptr) {
        return -1;
    }
    if (link != nullptr) {
        *link = 0;
    }
    while (decoder->offset >= decoder->frameLength) {
        int channels = 0;
        decoder->frameLength =
            stb_vorbis_get_frame_float(decoder->vorbis, &channels, &decoder->frame);
        decoder->offset = 0;
        if (decoder->frameLength == 0) {
            return 0; // the end, or damage stb_vorbis does not read past
        }
    }
    const int count = std::min(samples, decoder->frameLength - decoder->offset);
    decoder->channels.resize(static_cast<std::size_t>(decoder->info.channels));
    for (int c = 0; c < decoder->info.channels; ++c) {
        decoder->channels[static_cast<std::size_t>(c)] = decoder->frame[c] + decoder->offset;
    }
    decoder->offset += count;
    *pcm = decoder->channels.data();
    return count;
}

int ov_clear(OggVorbis_File* file) {
    if (file->decoder != nullptr) {
        stb_vorbis_close(file->decoder->vorbis);
        delete file->decoder;
        file->decoder = nullptr;
    }
    return 0;
}
