#include "support/movie/wmv_movie_writer.h"

#include <cmath>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "support/movie/movie_frame_pattern.h"

namespace testsupport {

namespace {

constexpr int kMovieIoBufferSize = 4096;
// Fixed quantiser of the video: fine enough that the pattern's blocks come
// back clean, coarse enough for a small file.
constexpr int kVideoQuantiser = 4;
constexpr int64_t kAudioBitRate = 64000;
constexpr double kToneLevel = 0.25;

// The muxer's output: a growing byte vector with a position it can seek in,
// as the ASF muxer rewrites its header at the end.
struct MovieBytesOut {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

int WriteMovieBytes(void* opaque, uint8_t* data, int size)
{
    auto* out = static_cast<MovieBytesOut*>(opaque);
    if (out->position + size_t(size) > out->bytes.size())
        out->bytes.resize(out->position + size_t(size));
    std::memcpy(out->bytes.data() + out->position, data, size_t(size));
    out->position += size_t(size);
    return size;
}

int64_t SeekMovieBytes(void* opaque, int64_t offset, int whence)
{
    auto* out = static_cast<MovieBytesOut*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return int64_t(out->bytes.size());
    const int64_t base = whence == SEEK_CUR ? int64_t(out->position)
                         : whence == SEEK_END ? int64_t(out->bytes.size())
                                              : 0;
    if (base + offset < 0)
        return AVERROR(EINVAL);
    out->position = size_t(base + offset);
    return int64_t(out->position);
}

// The ASF muxer over MovieBytesOut, bit-exact; owns what it allocates.
class AsfOutput {
public:
    ~AsfOutput()
    {
        if (m_format != nullptr) {
            if (m_format->pb != nullptr) {
                av_freep(&m_format->pb->buffer);
                avio_context_free(&m_format->pb);
            }
            avformat_free_context(m_format);
        }
    }
    bool Open()
    {
        if (avformat_alloc_output_context2(&m_format, nullptr, "asf", nullptr) < 0)
            return false;
        m_format->flags |= AVFMT_FLAG_BITEXACT;
        auto* buffer = static_cast<uint8_t*>(av_malloc(kMovieIoBufferSize));
        if (buffer == nullptr)
            return false;
        m_format->pb = avio_alloc_context(buffer, kMovieIoBufferSize, 1, &m_out, nullptr, &WriteMovieBytes,
                                          &SeekMovieBytes);
        if (m_format->pb == nullptr) {
            av_free(buffer);
            return false;
        }
        return true;
    }
    AVStream* AddStream() { return avformat_new_stream(m_format, nullptr); }
    bool WriteHeader() { return avformat_write_header(m_format, nullptr) >= 0; }
    // Writes one packet of `codec`'s output for `stream`.
    bool Write(AVPacket* packet, AVRational from, AVStream* stream)
    {
        av_packet_rescale_ts(packet, from, stream->time_base);
        packet->stream_index = stream->index;
        return av_interleaved_write_frame(m_format, packet) >= 0;
    }
    std::vector<uint8_t> Finish()
    {
        if (av_write_trailer(m_format) < 0)
            return {};
        avio_flush(m_format->pb);
        return std::move(m_out.bytes);
    }

private:
    AVFormatContext* m_format = nullptr;
    MovieBytesOut m_out;
};

struct CodecHolder {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int64_t firstStamp = AV_NOPTS_VALUE;  // of the first packet out
    ~CodecHolder()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

bool OpenEncoder(CodecHolder& codec, AVCodecID id)
{
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (encoder == nullptr)
        return false;
    codec.context = avcodec_alloc_context3(encoder);
    codec.frame = av_frame_alloc();
    codec.packet = av_packet_alloc();
    return codec.context != nullptr && codec.frame != nullptr && codec.packet != nullptr;
}

bool FinishEncoder(CodecHolder& codec, AVStream* stream)
{
    codec.context->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    codec.context->thread_count = 1;
    return avcodec_open2(codec.context, codec.context->codec, nullptr) >= 0 &&
           avcodec_parameters_from_context(stream->codecpar, codec.context) >= 0;
}

// Sends `frame` (null: the end) and writes what comes out.
bool Encode(CodecHolder& codec, AVFrame* frame, AsfOutput& out, AVStream* stream)
{
    if (avcodec_send_frame(codec.context, frame) < 0)
        return false;
    for (;;) {
        const int r = avcodec_receive_packet(codec.context, codec.packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        // The audio encoder stamps its first packet before 0 by its priming
        // samples; the muxer would then move the whole movie later by as
        // much. Each stream starts at 0 instead.
        if (codec.firstStamp == AV_NOPTS_VALUE)
            codec.firstStamp = codec.packet->pts != AV_NOPTS_VALUE ? codec.packet->pts : 0;
        if (codec.packet->pts != AV_NOPTS_VALUE)
            codec.packet->pts -= codec.firstStamp;
        if (codec.packet->dts != AV_NOPTS_VALUE)
            codec.packet->dts -= codec.firstStamp;
        if (!out.Write(codec.packet, codec.context->time_base, stream))
            return false;
    }
}

bool FillVideoFrame(AVFrame* frame, int32_t number)
{
    if (av_frame_make_writable(frame) < 0)
        return false;
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = FramePatternLuma(number, x, y);
    for (int plane = 1; plane <= 2; ++plane)
        for (int y = 0; y < (frame->height + 1) / 2; ++y)
            std::memset(frame->data[plane] + y * frame->linesize[plane], 128, size_t((frame->width + 1) / 2));
    frame->pts = number;
    return true;
}

bool FillAudioFrame(AVFrame* frame, int64_t first, const WmvMovieSpec& spec, int64_t total)
{
    if (av_frame_make_writable(frame) < 0)
        return false;
    for (int ch = 0; ch < spec.channels; ++ch) {
        auto* samples = reinterpret_cast<float*>(frame->data[ch]);
        for (int i = 0; i < frame->nb_samples; ++i) {
            const int64_t n = first + i;
            // The last frame is padded with silence up to the codec's size.
            samples[i] = n < total ? float(kToneLevel * std::sin(2.0 * M_PI * spec.toneHertz * double(n) /
                                                                 spec.sampleRate))
                                   : 0.0f;
        }
    }
    frame->pts = first;
    return true;
}

}  // namespace

std::vector<uint8_t> WriteWmvMovie(const WmvMovieSpec& spec)
{
    AsfOutput out;
    if (!out.Open())
        return {};
    AVStream* videoStream = out.AddStream();
    CodecHolder video;
    if (videoStream == nullptr || !OpenEncoder(video, AV_CODEC_ID_WMV2))
        return {};
    video.context->width = spec.width;
    video.context->height = spec.height;
    video.context->time_base = AVRational{1, spec.rate};
    video.context->framerate = AVRational{spec.rate, 1};
    video.context->pix_fmt = AV_PIX_FMT_YUV420P;
    video.context->gop_size = spec.keyInterval;
    video.context->max_b_frames = 0;
    video.context->flags |= AV_CODEC_FLAG_QSCALE;
    video.context->global_quality = FF_QP2LAMBDA * kVideoQuantiser;
    if (!FinishEncoder(video, videoStream))
        return {};
    videoStream->time_base = video.context->time_base;

    AVStream* audioStream = nullptr;
    CodecHolder audio;
    if (spec.channels > 0) {
        audioStream = out.AddStream();
        if (audioStream == nullptr || !OpenEncoder(audio, AV_CODEC_ID_WMAV2))
            return {};
        audio.context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio.context->sample_rate = spec.sampleRate;
        av_channel_layout_default(&audio.context->ch_layout, spec.channels);
        audio.context->bit_rate = kAudioBitRate;
        audio.context->time_base = AVRational{1, spec.sampleRate};
        if (!FinishEncoder(audio, audioStream))
            return {};
        audioStream->time_base = audio.context->time_base;
    }
    if (!out.WriteHeader())
        return {};

    video.frame->format = AV_PIX_FMT_YUV420P;
    video.frame->width = spec.width;
    video.frame->height = spec.height;
    if (av_frame_get_buffer(video.frame, 0) < 0)
        return {};
    const int64_t audioTotal = int64_t(spec.frames) * spec.sampleRate / spec.rate;
    int64_t audioDone = 0;
    if (audioStream != nullptr) {
        audio.frame->format = AV_SAMPLE_FMT_FLTP;
        audio.frame->nb_samples = audio.context->frame_size;
        audio.frame->sample_rate = spec.sampleRate;
        if (av_channel_layout_copy(&audio.frame->ch_layout, &audio.context->ch_layout) < 0 ||
            av_frame_get_buffer(audio.frame, 0) < 0)
            return {};
    }
    // Audio is written up to each frame's time, so that the two streams
    // interleave as a player reads them.
    for (int32_t n = 0; n < spec.frames; ++n) {
        if (!FillVideoFrame(video.frame, n) || !Encode(video, video.frame, out, videoStream))
            return {};
        const int64_t due = int64_t(n + 1) * spec.sampleRate / spec.rate;
        while (audioStream != nullptr && audioDone < due && audioDone < audioTotal) {
            if (!FillAudioFrame(audio.frame, audioDone, spec, audioTotal) ||
                !Encode(audio, audio.frame, out, audioStream))
                return {};
            audioDone += audio.frame->nb_samples;
        }
    }
    if (!Encode(video, nullptr, out, videoStream))
        return {};
    if (audioStream != nullptr && !Encode(audio, nullptr, out, audioStream))
        return {};
    return out.Finish();
}

std::vector<uint8_t> WriteAsfVideoStream(const AsfVideoStreamSpec& spec)
{
    AsfOutput out;
    if (!out.Open())
        return {};
    AVStream* stream = out.AddStream();
    if (stream == nullptr || std::strlen(spec.fourCc) != 4)
        return {};
    const uint32_t tag = MKTAG(spec.fourCc[0], spec.fourCc[1], spec.fourCc[2], spec.fourCc[3]);
    AVCodecParameters* par = stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = std::string(spec.fourCc) == "WVC1" ? AV_CODEC_ID_VC1 : AV_CODEC_ID_WMV3;
    par->codec_tag = tag;
    par->width = spec.width;
    par->height = spec.height;
    if (!spec.codecHeader.empty()) {
        par->extradata = static_cast<uint8_t*>(av_mallocz(spec.codecHeader.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (par->extradata == nullptr)
            return {};
        std::memcpy(par->extradata, spec.codecHeader.data(), spec.codecHeader.size());
        par->extradata_size = int(spec.codecHeader.size());
    }
    stream->time_base = AVRational{1, 1000};
    if (!out.WriteHeader())
        return {};
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr)
        return {};
    bool ok = true;
    for (size_t i = 0; ok && i < spec.payloads.size(); ++i) {
        ok = av_new_packet(packet, int(spec.payloads[i].size())) >= 0;
        if (!ok)
            break;
        std::memcpy(packet->data, spec.payloads[i].data(), spec.payloads[i].size());
        packet->pts = packet->dts = int64_t(i) * 33;
        packet->flags = i == 0 ? AV_PKT_FLAG_KEY : 0;
        ok = out.Write(packet, AVRational{1, 1000}, stream);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return ok ? out.Finish() : std::vector<uint8_t>{};
}

}  // namespace testsupport
