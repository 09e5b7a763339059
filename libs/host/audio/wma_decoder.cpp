#include "host/audio/wma_decoder.h"

#include "host/audio/ffmpeg_decoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace host::audio {
namespace {

// WMA 2's set-up: flags1 (32 bits), then flags2 (16 bits) = exponent VLCs,
// the bit reservoir and variable block lengths, as xWMA streams are coded.
constexpr uint32_t kWma2SetupBytes = 6;
constexpr uint32_t kWma2FlagsAt = 4;
constexpr uint8_t kWma2Flags = 0x1F;
// WMA Pro's set-up: the sample size at byte 0, the decoding flags at 14.
constexpr uint32_t kWmaProSetupBytes = 18;
constexpr uint32_t kWmaProSampleSizeAt = 0;
constexpr uint32_t kWmaProFlagsAt = 14;
constexpr uint8_t kWmaProFlags = 0xE0;

}  // namespace

WmaDecoder::WmaDecoder() = default;
WmaDecoder::~WmaDecoder() = default;

bool WmaDecoder::Open(const WaveFormat& format)
{
    m_decoding.reset();
    const bool pro = format.formatTag == kFormatWmaPro;
    if (!pro && format.formatTag != kFormatWma2)
        return false;
    auto decoding = std::make_unique<FfmpegDecoding>();
    if (!decoding->Allocate(pro ? AV_CODEC_ID_WMAPRO : AV_CODEC_ID_WMAV2,
                            pro ? kWmaProSetupBytes : kWma2SetupBytes))
        return false;
    AVCodecContext* c = decoding->Context();
    c->sample_rate = static_cast<int>(format.sampleRate);
    av_channel_layout_default(&c->ch_layout, format.channels);
    c->bit_rate = int64_t{format.averageBytesPerSecond} * 8;
    c->block_align = format.blockAlign;
    c->bits_per_coded_sample = format.bitsPerSample;
    if (pro) {
        c->extradata[kWmaProSampleSizeAt] = static_cast<uint8_t>(format.bitsPerSample);
        c->extradata[kWmaProFlagsAt] = kWmaProFlags;
    } else {
        c->extradata[kWma2FlagsAt] = kWma2Flags;
    }
    // A decoder that gives another channel count than the voice has would
    // misplace every sample: refused like a format the library refuses.
    if (!decoding->Open() || c->ch_layout.nb_channels != format.channels)
        return false;
    m_decoding = std::move(decoding);
    return true;
}

uint32_t WmaDecoder::OutputRate() const
{
    return m_decoding != nullptr ? static_cast<uint32_t>(m_decoding->Context()->sample_rate) : 0;
}

uint32_t WmaDecoder::OutputChannels() const
{
    return m_decoding != nullptr ? static_cast<uint32_t>(m_decoding->Context()->ch_layout.nb_channels)
                                 : 0;
}

bool WmaDecoder::Decode(const uint8_t* packet, uint32_t bytes, std::vector<float>* out)
{
    if (m_decoding == nullptr || !m_decoding->Send(packet, bytes))
        return false;
    const size_t before = out->size();
    for (;;) {
        uint32_t channels = 0;
        const int received = m_decoding->Receive(out, &channels);
        if (received == 0)
            return true;
        if (received < 0 || channels != OutputChannels()) {
            out->resize(before);
            return false;
        }
    }
}

void WmaDecoder::Reset()
{
    if (m_decoding != nullptr)
        m_decoding->Flush();
}

}  // namespace host::audio
