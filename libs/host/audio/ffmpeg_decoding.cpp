#include "host/audio/ffmpeg_decoding.h"

#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

namespace host::audio {
namespace {

bool AppendFloatSamples(const AVFrame* frame, std::vector<float>* out)
{
    const int channels = frame->ch_layout.nb_channels;
    const int frames = frame->nb_samples;
    const auto format = static_cast<AVSampleFormat>(frame->format);
    if (channels <= 0 || frames < 0 ||
        (format != AV_SAMPLE_FMT_FLT && format != AV_SAMPLE_FMT_FLTP &&
         format != AV_SAMPLE_FMT_S16 && format != AV_SAMPLE_FMT_S16P))
        return false;
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const bool isFloat = format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP;
    const size_t start = out->size();
    out->resize(start + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    float* to = out->data() + start;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            // One plane per channel when planar (past the eighth channel the
            // planes are in extended_data only).
            const uint8_t* plane = frame->extended_data[planar ? c : 0];
            const int at = planar ? f : f * channels + c;
            *to++ = isFloat ? reinterpret_cast<const float*>(plane)[at]
                            : static_cast<float>(reinterpret_cast<const int16_t*>(plane)[at]) / 32768.0f;
        }
    }
    return true;
}

}  // namespace

void QuietFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

FfmpegDecoding::~FfmpegDecoding()
{
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_context);
}

bool FfmpegDecoding::Allocate(int codecId, uint32_t setupBytes)
{
    QuietFfmpegLog();
    const AVCodec* codec = avcodec_find_decoder(static_cast<AVCodecID>(codecId));
    if (codec == nullptr || m_context != nullptr)
        return false;
    m_context = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (m_context == nullptr || m_packet == nullptr || m_frame == nullptr)
        return false;
    if (setupBytes == 0)
        return true;
    m_context->extradata = static_cast<uint8_t*>(av_mallocz(setupBytes + AV_INPUT_BUFFER_PADDING_SIZE));
    if (m_context->extradata == nullptr)
        return false;
    m_context->extradata_size = static_cast<int>(setupBytes);
    return true;
}

bool FfmpegDecoding::Open()
{
    return m_context != nullptr && avcodec_open2(m_context, m_context->codec, nullptr) >= 0;
}

bool FfmpegDecoding::Send(const uint8_t* packet, uint32_t bytes)
{
    if (m_context == nullptr || packet == nullptr || bytes == 0 ||
        bytes > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        return false;
    m_padded.assign(bytes + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(m_padded.data(), packet, bytes);
    m_packet->data = m_padded.data();
    m_packet->size = static_cast<int>(bytes);
    const int sent = avcodec_send_packet(m_context, m_packet);
    m_packet->data = nullptr;
    m_packet->size = 0;
    return sent >= 0;
}

bool FfmpegDecoding::SendEnd()
{
    return m_context != nullptr && avcodec_send_packet(m_context, nullptr) >= 0;
}

int FfmpegDecoding::Receive(std::vector<float>* out, uint32_t* channels)
{
    const int received = avcodec_receive_frame(m_context, m_frame);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
        return 0;
    if (received < 0)
        return -1;
    *channels = static_cast<uint32_t>(m_frame->ch_layout.nb_channels);
    const bool converted = AppendFloatSamples(m_frame, out);
    av_frame_unref(m_frame);
    return converted ? 1 : -1;
}

void FfmpegDecoding::Flush()
{
    if (m_context != nullptr)
        avcodec_flush_buffers(m_context);
}

}  // namespace host::audio
