#include "qmsl/stream/platform_aac_decoder.h"

#include "host/audio/aac_decoder_ffmpeg.h"

namespace qmsl {
namespace {

// The 12-byte wave-info tail that comes before the AudioSpecificConfig in
// the user data; the platform decoder takes the config alone.
constexpr uint32_t kWaveInfoTailBytes = 12;

class PlatformAacDecoder final : public IAacDecoder {
public:
    host::audio::Result SetInputType(const AacInputType& type) override
    {
        if (type.userData == nullptr || type.userDataBytes <= kWaveInfoTailBytes)
            return host::audio::kErrorFail;
        return m_decoder.SetInput(type.sampleRate, type.channels, type.userData + kWaveInfoTailBytes,
                                  type.userDataBytes - kWaveInfoTailBytes);
    }
    // The channel mask changes nothing here: the library gives its channels
    // in the order the mask names.
    host::audio::Result SetOutputType(uint32_t sampleRate, uint32_t channels, uint32_t) override
    {
        return m_decoder.SetOutput(sampleRate, channels);
    }
    bool AcceptsInput() override { return m_decoder.AcceptsInput(); }
    host::audio::Result ProcessInput(const uint8_t* packet, uint32_t bytes, int64_t, int64_t) override
    {
        return m_decoder.Decode(packet, bytes);
    }
    host::audio::Result ProcessOutput(const uint8_t** pcm, uint32_t* bytes) override
    {
        return m_decoder.TakeOutput(pcm, bytes);
    }
    void Drain() override { m_decoder.Drain(); }

private:
    host::audio::AacDecoder m_decoder;
};

IAacDecoder* MakePlatformDecoder(void*)
{
    return new PlatformAacDecoder();
}

void DestroyPlatformDecoder(IAacDecoder* decoder, void*)
{
    delete decoder;
}

}  // namespace

AacDecoderFactory PlatformAacDecoderFactory()
{
    return {&MakePlatformDecoder, &DestroyPlatformDecoder, nullptr};
}

}  // namespace qmsl
