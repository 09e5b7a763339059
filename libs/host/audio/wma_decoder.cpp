#include "host/audio/wma_decoder.h"

#include <cstring>

#include "host/audio/ffmpeg_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

namespace host::audio {
namespace {

// WMA 2's set-up: flags1 (32 bits), then flags2 (16 bits) = exponent VLCs,
// the bit reservoir and variable block lengths, as xWMA streams are coded.
constexpr int kWma2SetupBytes = 6;
constexpr int kWma2FlagsAt = 4;
constexpr uint8_t kWma2Flags = 0x1F;
// WMA Pro's set-up: the sample size at byte 0, the decoding flags at 14.
constexpr int kWmaProSetupBytes = 18;
constexpr int kWmaProSampleSizeAt = 0;
constexpr int kWmaProFlagsAt = 14;
constexpr uint8_t kWmaProFlags = 0xE0;

}  // namespace

struct WmaDecoder::State {
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::vector<uint8_t> padded;  // the packet with the zero tail the decoders read into

    ~State()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

WmaDecoder::~WmaDecoder()
{
    delete m_state;
}

bool WmaDecoder::Open(const WaveFormat& format)
{
    delete m_state;
    m_state = nullptr;
    QuietFfmpegLog();
    const bool pro = format.formatTag == kFormatWmaPro;
    if (!pro && format.formatTag != kFormatWma2)
        return false;
    const AVCodec* codec = avcodec_find_decoder(pro ? AV_CODEC_ID_WMAPRO : AV_CODEC_ID_WMAV2);
    if (codec == nullptr)
        return false;
    auto* state = new State();
    state->context = avcodec_alloc_context3(codec);
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    AVCodecContext* c = state->context;
    if (c == nullptr || state->packet == nullptr || state->frame == nullptr) {
        delete state;
        return false;
    }
    c->sample_rate = static_cast<int>(format.sampleRate);
    av_channel_layout_default(&c->ch_layout, format.channels);
    c->bit_rate = int64_t{format.averageBytesPerSecond} * 8;
    c->block_align = format.blockAlign;
    c->bits_per_coded_sample = format.bitsPerSample;
    const int setupBytes = pro ? kWmaProSetupBytes : kWma2SetupBytes;
    c->extradata = static_cast<uint8_t*>(av_mallocz(setupBytes + AV_INPUT_BUFFER_PADDING_SIZE));
    if (c->extradata == nullptr) {
        delete state;
        return false;
    }
    c->extradata_size = setupBytes;
    if (pro) {
        c->extradata[kWmaProSampleSizeAt] = static_cast<uint8_t>(format.bitsPerSample);
        c->extradata[kWmaProFlagsAt] = kWmaProFlags;
    } else {
        c->extradata[kWma2FlagsAt] = kWma2Flags;
    }
    // A decoder that gives another channel count than the voice has would
    // misplace every sample: refused like a format the library refuses.
    if (avcodec_open2(c, codec, nullptr) < 0 || c->ch_layout.nb_channels != format.channels) {
        delete state;
        return false;
    }
    m_state = state;
    return true;
}

uint32_t WmaDecoder::OutputRate() const
{
    return m_state != nullptr ? static_cast<uint32_t>(m_state->context->sample_rate) : 0;
}

uint32_t WmaDecoder::OutputChannels() const
{
    return m_state != nullptr ? static_cast<uint32_t>(m_state->context->ch_layout.nb_channels) : 0;
}

bool WmaDecoder::Decode(const uint8_t* packet, uint32_t bytes, std::vector<float>* out)
{
    if (m_state == nullptr || bytes == 0 || bytes > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        return false;
    State& s = *m_state;
    s.padded.assign(bytes + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(s.padded.data(), packet, bytes);
    s.packet->data = s.padded.data();
    s.packet->size = static_cast<int>(bytes);
    const int sent = avcodec_send_packet(s.context, s.packet);
    s.packet->data = nullptr;
    s.packet->size = 0;
    if (sent < 0)
        return false;
    const size_t before = out->size();
    for (;;) {
        const int received = avcodec_receive_frame(s.context, s.frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            out->resize(before);
            return false;
        }
        const bool converted = s.frame->ch_layout.nb_channels == s.context->ch_layout.nb_channels &&
                               AppendFloatSamples(s.frame, out);
        av_frame_unref(s.frame);
        if (!converted) {
            out->resize(before);
            return false;
        }
    }
}

void WmaDecoder::Reset()
{
    if (m_state != nullptr)
        avcodec_flush_buffers(m_state->context);
}

}  // namespace host::audio
