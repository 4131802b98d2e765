#pragma once
// The few vorbisfile calls the game's Ogg decoder makes, answered by stb_vorbis: the browser
// build has no libvorbis, and Debian's libstb-dev ships stb_vorbis whole. Declared with the
// library's own names and shapes so that audio/OggDecoder.cpp is the same code on every build.
#include <cstddef>
#include <cstdint>

using ogg_int64_t = std::int64_t;

constexpr long OV_HOLE = -3;

struct ov_callbacks {
    std::size_t (*read_func)(void* ptr, std::size_t size, std::size_t count, void* source);
    int (*seek_func)(void* source, ogg_int64_t offset, int whence);
    int (*close_func)(void* source);
    long (*tell_func)(void* source);
};

struct vorbis_info {
    int version;
    int channels;
    long rate;
};

struct OggVorbis_File {
    struct StbVorbisDecoder* decoder;
};

int ov_open_callbacks(void* source, OggVorbis_File* file, const char* initial, long initialBytes,
                      ov_callbacks callbacks);
vorbis_info* ov_info(OggVorbis_File* file, int link);
ogg_int64_t ov_pcm_total(OggVorbis_File* file, int link);
long ov_read_float(OggVorbis_File* file, float*** pcm, int samples, int* link);
int ov_clear(OggVorbis_File* file);
