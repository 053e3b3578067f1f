/*
 * Turns mono samples into a complete Ogg Vorbis stream in one string and hands that to
 * WriteWholeFile. Samples enter the encoder in chunks and leave as blocks, then packets, then Ogg
 * pages appended to the string. The order is fixed: header packets, audio, the zero-length write
 * that ends the stream, then a last flush. Refused settings or a failed write end the process with
 * status 1.
 */
#include "ogg_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_output.h"

#include <vorbis/vorbisenc.h>

namespace
{

constexpr int streamSerial = 0x5A0C;
constexpr int chunkFrames = 1024;

void Fail(const std::string &path, const char *what)
{
    std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), what);
    std::exit(1);
}

// Pageout gives a page only once enough data has gathered, while flush forces out what is waiting,
// even as a short page. The page points into the stream's own memory, so it is copied before the
// next call.
void WritePages(ogg_stream_state *stream, std::string &file, bool flush)
{
    ogg_page page;
    while ((flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) != 0)
    {
        file.append(reinterpret_cast<const char *>(page.header), page.header_len);
        file.append(reinterpret_cast<const char *>(page.body), page.body_len);
    }
}

void EncodeBlocks(vorbis_dsp_state *dsp, vorbis_block *block, ogg_stream_state *stream, std::string &file)
{
    // One chunk may complete no block, one or several, so this drains them after each write.
    while (vorbis_analysis_blockout(dsp, block) == 1)
    {
        // The null packet is deliberate: the packets come from the bitrate engine below instead.
        vorbis_analysis(block, nullptr);
        vorbis_bitrate_addblock(block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(dsp, &packet) == 1)
        {
            ogg_stream_packetin(stream, &packet);
            WritePages(stream, file, false);
        }
    }
}

} // namespace

void WriteOggVorbis(const std::string &path, const std::vector<float> &samples, int sampleRate, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0)
    {
        Fail(path, "the encoder refused the settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, streamSerial);

    // The whole stream is made in memory and written once, so a failed write is seen.
    std::string file;
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // The audio starts on a page of its own, as decoders expect.
    WritePages(&stream, file, true);

    size_t position = 0;
    while (position < samples.size())
    {
        // 2500 samples go in as 1024, 1024 and 452.
        const size_t count = std::min<size_t>(chunkFrames, samples.size() - position);
        float **buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        std::copy(samples.begin() + position, samples.begin() + position + count, buffer[0]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        position += count;
        EncodeBlocks(&dsp, &block, &stream, file);
    }
    // Zero frames tell the encoder the stream has ended; the last packet carries the exact length.
    vorbis_analysis_wrote(&dsp, 0);
    EncodeBlocks(&dsp, &block, &stream, file);
    WritePages(&stream, file, true);
    if (!WriteWholeFile(path, file))
    {
        Fail(path, std::strerror(errno));
    }

    // Torn down in reverse order of set-up, since the later states refer to the earlier ones.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}
