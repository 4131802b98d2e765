/*
 * Synthesises sine waves, encodes them to complete Ogg Vorbis files in memory and measures
 * loudness, so a test can compare what it put in with what was decoded. The encoder passes samples
 * through a chain: analysis buffer, blocks, packets, then pages, whose bytes are appended to the
 * result. The three header packets go out before any audio, and an explicit end of input closes
 * the stream.
 */
#pragma once
// Small Ogg Vorbis files made on the spot with libvorbisenc, so the sound tests need no data files.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace testaudio {

// Encodes one vector of samples (-1..1) per channel; every channel has the same length.
inline std::vector<unsigned char> EncodeOgg(const std::vector<std::vector<float>>& channels,
                                            int rate, float quality = 0.5f) {
    std::vector<unsigned char> file;
    vorbis_info info;
    vorbis_info_init(&info);
    // A rate, channel count or quality the encoder refuses gives an empty vector, so callers can
    // check for that.
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels.size()), rate, quality) != 0) {
        vorbis_info_clear(&info);
        return file;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    // A page only points into memory the stream owns, so its bytes are copied before the next call
    // on the stream can reuse them.
    auto append = [&file](const ogg_page& page) {
        file.insert(file.end(), page.header, page.header + page.header_len);
        file.insert(file.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces out pages that are not yet full. The format wants audio to begin on a fresh
    // page after the headers, which pageout would not ensure.
    while (ogg_stream_flush(&stream, &page) != 0) {
        append(page);
    }

    // Takes every block that is ready and turns it into packets, writing pages only as they fill.
    // It must run after each write; a chunk may yield no block yet, and its samples then wait for
    // the next call.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                }
            }
        }
    };
    const std::size_t length = channels.empty() ? 0 : channels[0].size();
    constexpr std::size_t kChunk = 1024;
    // 7000 frames go in as six chunks of 1024 and a last one of 856. The buffer is asked for anew
    // each time because writing to the encoder uses it up. The length comes from the first
    // channel, and memcpy reads that many samples from the others too.
    for (std::size_t start = 0; start < length; start += kChunk) {
        const std::size_t n = std::min(kChunk, length - start);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (std::size_t c = 0; c < channels.size(); ++c) {
            std::memcpy(buffer[c], channels[c].data() + start, n * sizeof(float));
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // Zero samples tell the encoder that the input is over. It then releases what it still holds
    // and marks the last packet with the true length, without which the decoded frame count would
    // not match the input.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    // The last page is seldom full, so it has to be flushed or the end of the sound would be lost.
    while (ogg_stream_flush(&stream, &page) != 0) {
        append(page);
    }

    // The block and the analysis state refer to the info structure, so that one is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

inline std::vector<float> Sine(double hz, int rate, std::size_t frames, double amplitude) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    }
    return samples;
}

inline std::vector<unsigned char> MonoSineOgg(int rate, std::size_t frames, double amplitude = 0.5,
                                              double hz = 440.0) {
    return EncodeOgg({Sine(hz, rate, frames, amplitude)}, rate);
}

// Takes anything that can be indexed, plain arrays included, over the half-open range from..to.
// The caller keeps the range within the data; an empty range gives 0.
template <typename Samples> double Rms(const Samples& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double v = static_cast<double>(samples[i]);
        sum += v * v;
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

} // namespace testaudio
