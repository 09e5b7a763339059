#include "host/audio/aac_decoder_ffmpeg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/audio/aac_rates.h"
#include "host/audio/ffmpeg_decoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace host::audio {
namespace {

constexpr uint32_t kSyncExtension = 0x2B7;
constexpr uint32_t kObjectTypeSbr = 5;
// The channel configuration of eight channels (7.1).
constexpr uint32_t kEightChannelConfiguration = 7;
// The longest config read: the core part and the SBR signalling.
constexpr uint32_t kMaxConfigBytes = 64;

// Most significant bit first; reads past the end give zeros.
class ConfigBits {
public:
    ConfigBits(const uint8_t* bytes, uint32_t count) : m_bytes(bytes), m_bits(count * 8) {}
    uint32_t Get(uint32_t bits)
    {
        uint32_t value = 0;
        for (uint32_t i = 0; i < bits; ++i, ++m_at) {
            const uint32_t bit = m_at < m_bits ? (m_bytes[m_at / 8] >> (7 - m_at % 8)) & 1u : 0;
            value = (value << 1) | bit;
        }
        return value;
    }
    uint32_t Left() const { return m_at < m_bits ? m_bits - m_at : 0; }

private:
    const uint8_t* m_bytes;
    uint32_t m_bits;
    uint32_t m_at = 0;
};

uint32_t IndexedRate(uint32_t index)
{
    return index < kAacIndexedRateCount ? kAacIndexedRates[index] : 0;
}

// The output rate of an AAC-LC config with an optional explicit SBR
// signalling behind it; 0 when the core rate or the channel count is not
// the config's.
uint32_t ConfigOutputRate(const uint8_t* config, uint32_t bytes, uint32_t coreRate, uint32_t channels)
{
    ConfigBits bits(config, bytes);
    bits.Get(5);  // object type
    const uint32_t rate = IndexedRate(bits.Get(4));
    const uint32_t configuration = bits.Get(4);
    const uint32_t configured = configuration == kEightChannelConfiguration ? 8 : configuration;
    if (rate != coreRate || configured != channels)
        return 0;
    bits.Get(3);  // frame length and extension flags
    if (bits.Left() < 16 || bits.Get(11) != kSyncExtension || bits.Get(5) != kObjectTypeSbr ||
        bits.Get(1) != 1)
        return coreRate;
    const uint32_t extended = IndexedRate(bits.Get(4));
    return extended != 0 ? extended : coreRate;
}

int16_t ToPcm16(float sample)
{
    const float scaled = std::nearbyint(sample * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace

AacDecoder::AacDecoder() = default;
AacDecoder::~AacDecoder() = default;

Result AacDecoder::SetInput(uint32_t coreRate, uint32_t channels, const uint8_t* config,
                            uint32_t bytes)
{
    m_decoding.reset();
    m_outputRate = m_outputChannels = 0;
    m_ready.clear();
    if (config == nullptr || bytes < 2 || bytes > kMaxConfigBytes || channels == 0)
        return kErrorFail;
    const uint32_t outputRate = ConfigOutputRate(config, bytes, coreRate, channels);
    auto decoding = std::make_unique<FfmpegDecoding>();
    if (outputRate == 0 || !decoding->Allocate(AV_CODEC_ID_AAC, bytes))
        return kErrorFail;
    AVCodecContext* c = decoding->Context();
    std::memcpy(c->extradata, config, bytes);
    // A one-channel stream may open as two: the library keeps room for
    // parametric stereo.
    const auto opened = [&] { return static_cast<uint32_t>(c->ch_layout.nb_channels); };
    if (!decoding->Open() || (opened() != channels && !(channels == 1 && opened() == 2)))
        return kErrorFail;
    m_decoding = std::move(decoding);
    m_channels = channels;
    m_outputRate = outputRate;
    return kOk;
}

Result AacDecoder::SetOutput(uint32_t rate, uint32_t channels)
{
    if (m_decoding == nullptr || rate != m_outputRate ||
        (channels != m_channels && !(m_channels == 1 && channels == 2)))
        return kErrorFail;
    m_outputChannels = channels;
    return kOk;
}

Result AacDecoder::Decode(const uint8_t* packet, uint32_t bytes)
{
    if (m_decoding == nullptr || m_outputChannels == 0 || !AcceptsInput() ||
        !m_decoding->Send(packet, bytes))
        return kErrorFail;
    return Collect();
}

Result AacDecoder::Collect()
{
    for (;;) {
        m_samples.clear();
        uint32_t decoded = 0;
        const int received = m_decoding->Receive(&m_samples, &decoded);
        if (received == 0)
            return kOk;
        if (received < 0 || decoded == 0 || (decoded != m_outputChannels && m_channels != 1))
            return kErrorFail;
        // Channel c of the output is the decoder's channel c, or its only
        // one for a stream given twice over (and the first of a mono stream
        // the library gave as stereo).
        const size_t frames = m_samples.size() / decoded;
        std::vector<int16_t> pcm(frames * m_outputChannels);
        for (size_t f = 0; f < frames; ++f)
            for (uint32_t c = 0; c < m_outputChannels; ++c)
                pcm[f * m_outputChannels + c] =
                    ToPcm16(m_samples[f * decoded + (c < decoded ? c : 0)]);
        m_ready.push_back(std::move(pcm));
    }
}

Result AacDecoder::TakeOutput(const uint8_t** pcm, uint32_t* bytes)
{
    if (m_ready.empty())
        return kFalse;
    m_taken = std::move(m_ready.front());
    m_ready.erase(m_ready.begin());
    *pcm = reinterpret_cast<const uint8_t*>(m_taken.data());
    *bytes = static_cast<uint32_t>(m_taken.size() * sizeof(int16_t));
    return kOk;
}

void AacDecoder::Drain()
{
    if (m_decoding != nullptr && m_outputChannels != 0 && m_decoding->SendEnd())
        Collect();
}

}  // namespace host::audio
