// Ogg Vorbis fixtures made in the test: sine tones of an exact number of
// frames encoded with libvorbisenc, and a reference decoder that gives the
// samples vorbisfile produces for them.
#pragma once

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace vlmtest {

// frames frames of a sine tone (a different pitch per channel) as an Ogg
// Vorbis stream of the given rate and channel count.
inline std::string EncodeSineOgg(long rate, int channels, long frames, double hz = 440.0) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.1 lies near the low end of the encoder's scale. A rate or channel count it has no
    // mode for throws here.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::string out;
    const auto append = [&out](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three headers out even when they do not fill a page, so the first audio
    // packet starts on a fresh page, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);

    const long chunk = 4096;
    long done = 0;
    bool eos = false;
    // Audio goes in by chunks of at most 4096 frames: 10000 frames make passes of 4096, 4096 and
    // 1808, then one with n at 0 that ends the stream.
    while (!eos) {
        const long n = std::min(chunk, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // done + i is the frame's place in the whole tone, so the phase runs on across chunks.
            // With hz at 440 the first channel gets 440 Hz and the second 880 Hz.
            for (int c = 0; c < channels; ++c)
                for (long i = 0; i < n; ++i)
                    buffer[c][i] = static_cast<float>(
                        0.5 * std::sin(2.0 * M_PI * hz * (c + 1) * (done + i) / rate));
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        } else {
            // Writing 0 frames declares the end of input; libvorbis then marks the last packet,
            // whose position lets a decoder drop the padding and return the exact number of
            // frames.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                    eos = ogg_page_eos(&page) != 0;
                }
            }
        }
        // Packets of the last pass may still sit in an unfilled page. They are flushed here, and
        // eos is set even if no page carried the mark, so the loop ends.
        if (n <= 0 && !eos) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                append(page);
                eos = eos || ogg_page_eos(&page) != 0;
            }
            eos = true;
        }
    }
    // The dsp state points at info, and the block at the dsp state, so they are cleared in the
    // reverse order of their making.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// All 16-bit samples (interleaved) that vorbisfile decodes from bytes.
inline std::vector<int16_t> DecodeOgg(const std::string& bytes) {
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (file == nullptr)
        throw std::runtime_error("fmemopen failed");
    OggVorbis_File vf;
    if (ov_open(file, &vf, nullptr, 0) != 0) {
        // vorbisfile takes over file only when ov_open succeeds; after that ov_clear closes it.
        std::fclose(file);
        throw std::runtime_error("not an Ogg Vorbis stream");
    }
    std::vector<int16_t> samples;
    char buffer[8192];
    int link = 0;
    for (;;) {
        // The arguments ask for little-endian, 2-byte, signed samples. n counts bytes over all
        // channels: 4096 bytes are 2048 samples, or 1024 stereo frames.
        const long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &link);
        if (n <= 0)
            break;
        const size_t old = samples.size();
        samples.resize(old + static_cast<size_t>(n) / 2);
        std::memcpy(samples.data() + old, buffer, static_cast<size_t>(n));
    }
    ov_clear(&vf);
    return samples;
}

} // namespace vlmtest
