#include "support/sound/vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "qmsl/stream/qovs_format.h"
#include "support/byte_writer.h"

namespace testsupport {
namespace {

size_t MemoryRead(void* buffer, size_t size, size_t count, void* source)
{
    auto* ogg = static_cast<MemoryOgg*>(source);
    const size_t n = std::min(size * count, ogg->bytes->size() - ogg->position);
    std::memcpy(buffer, ogg->bytes->data() + ogg->position, n);
    ogg->position += n;
    return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* ogg = static_cast<MemoryOgg*>(source);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<int64_t>(ogg->position)
                                              : static_cast<int64_t>(ogg->bytes->size());
    if (base + offset < 0 || base + offset > static_cast<int64_t>(ogg->bytes->size()))
        return -1;
    ogg->position = static_cast<size_t>(base + offset);
    return 0;
}

long MemoryTell(void* source)
{
    return static_cast<long>(static_cast<MemoryOgg*>(source)->position);
}

void AppendPage(const ogg_page& page, std::vector<uint8_t>* out)
{
    out->insert(out->end(), page.header, page.header + page.header_len);
    out->insert(out->end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeVorbis(const VorbisSpec& spec)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
#if defined(__SANITIZE_ADDRESS__)
    // libvorbisenc's set-up for more than eight channels keeps blocks that
    // vorbis_info_clear never frees: the library's leak, not ours.
    __lsan_disable();
#endif
    const int initialised = vorbis_encode_init_vbr(&info, static_cast<long>(spec.channels),
                                                   static_cast<long>(spec.sampleRate), 0.1f);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    if (initialised != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const std::string& text : spec.comments)
        vorbis_comment_add(&comment, text.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, commentPacket, codebook;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebook);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, &out);

    constexpr uint32_t kChunk = 1024;
    uint32_t written = 0;
    bool ended = false;
    while (!ended) {
        const uint32_t n = std::min(kChunk, spec.frames - written);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (uint32_t c = 0; c < spec.channels; ++c)
                for (uint32_t f = 0; f < n; ++f)
                    buffer[c][f] = 0.25f * std::sin(static_cast<float>(written + f) *
                                                     (0.01f + 0.005f * static_cast<float>(c)));
            written += n;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(page, &out);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        if (n == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, &out);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool OpenMemoryOgg(MemoryOgg* source, OggVorbis_File* file)
{
    const ov_callbacks callbacks = {&MemoryRead, &MemorySeek, nullptr, &MemoryTell};
    return ov_open_callbacks(source, file, nullptr, 0, callbacks) >= 0;
}

std::vector<uint8_t> DecodeVorbisPcm(const std::vector<uint8_t>& ogg)
{
    MemoryOgg source{&ogg};
    OggVorbis_File file;
    std::vector<uint8_t> pcm;
    if (!OpenMemoryOgg(&source, &file))
        return pcm;
    char buffer[4096];
    int section = 0;
    for (long got; (got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section)) > 0;)
        pcm.insert(pcm.end(), buffer, buffer + got);
    ov_clear(&file);
    return pcm;
}

std::vector<uint8_t> WrapQovs(const std::vector<uint8_t>& ogg, const QovsSpec& spec)
{
    ByteWriter w;
    w.Chars("QOVS");
    w.U32(spec.payloadSize != 0xFFFFFFFFu ? spec.payloadSize : static_cast<uint32_t>(ogg.size()));
    w.U32(spec.loopStart).U32(spec.channelMask).U32(spec.flags).U8(spec.layers).Fill(11);
    std::vector<uint8_t> out = w.Take();
    std::vector<uint8_t> payload = ogg;
    qmsl::QovsScramble(payload.data(), 0, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

}  // namespace testsupport
