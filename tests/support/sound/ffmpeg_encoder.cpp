#include "support/sound/ffmpeg_encoder.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace testsupport {
namespace {

// Takes every packet the encoder has ready.
bool Drain(AVCodecContext* context, AVPacket* packet, EncodedAudio* out)
{
    for (;;) {
        const int received = avcodec_receive_packet(context, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        out->packets.emplace_back(packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
}

bool Encode(AVCodecContext* c, AVFrame* frame, AVPacket* packet, uint16_t channels,
            const std::vector<float>& samples, EncodedAudio* out)
{
    const auto planar = c->sample_fmt == AV_SAMPLE_FMT_FLTP;
    if (!planar && c->sample_fmt != AV_SAMPLE_FMT_FLT)
        return false;
    const size_t frames = samples.size() / channels;
    const auto size = static_cast<size_t>(c->frame_size);
    for (size_t first = 0; first < frames; first += size) {
        frame->nb_samples = c->frame_size;
        frame->format = c->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0)
            return false;
        for (size_t f = 0; f < size; ++f) {
            for (uint16_t ch = 0; ch < channels; ++ch) {
                const float value = first + f < frames ? samples[(first + f) * channels + ch] : 0.0f;
                if (planar)
                    reinterpret_cast<float*>(frame->extended_data[ch])[f] = value;
                else
                    reinterpret_cast<float*>(frame->data[0])[f * channels + ch] = value;
            }
        }
        frame->pts = static_cast<int64_t>(first);
        const int sent = avcodec_send_frame(c, frame);
        av_frame_unref(frame);
        if (sent < 0 || !Drain(c, packet, out))
            return false;
    }
    return avcodec_send_frame(c, nullptr) >= 0 && Drain(c, packet, out);
}

}  // namespace

std::vector<float> SineTone(uint32_t frames, uint16_t channels, uint32_t period, float amplitude)
{
    std::vector<float> cycle(period);
    for (uint32_t k = 0; k < period; ++k)
        cycle[k] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * k / period));
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint16_t ch = 0; ch < channels; ++ch)
            samples[static_cast<size_t>(f) * channels + ch] = cycle[f % period];
    return samples;
}

bool EncodeWithFfmpeg(const char* codecName, uint32_t sampleRate, uint16_t channels, uint32_t bitRate,
                      const std::vector<float>& samples, EncodedAudio* out)
{
    *out = EncodedAudio{};
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (codec == nullptr || channels == 0)
        return false;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool done = c != nullptr && frame != nullptr && packet != nullptr;
    if (done) {
        c->sample_rate = static_cast<int>(sampleRate);
        av_channel_layout_default(&c->ch_layout, channels);
        c->bit_rate = bitRate;
        c->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        c->flags |= AV_CODEC_FLAG_BITEXACT;
        c->profile = FF_PROFILE_AAC_LOW;  // read by the AAC encoder alone
        done = avcodec_open2(c, codec, nullptr) >= 0;
    }
    if (done) {
        out->frameSize = static_cast<uint32_t>(c->frame_size);
        out->delay = static_cast<uint32_t>(c->initial_padding);
        out->blockAlign = static_cast<uint32_t>(c->block_align);
        done = Encode(c, frame, packet, channels, samples, out);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    return done;
}

}  // namespace testsupport
