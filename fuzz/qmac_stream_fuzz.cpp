// Fuzzes the QMAC stream source: the input is a container whose header and
// packet table are checked, then fed to decoders that give silence (one
// buffer per packet), from memory and through a ring.
#include <cstdint>
#include <vector>

#include "qmsl/stream/aac_decoder.h"
#include "qmsl/stream/aac_source.h"
#include "stream_source_rig.h"

namespace {

class SilentDecoder final : public qmsl::IAacDecoder {
public:
    host::audio::Result SetInputType(const qmsl::AacInputType& type) override
    {
        m_rate = type.sampleRate;
        return 0;
    }
    host::audio::Result SetOutputType(uint32_t rate, uint32_t channels, uint32_t) override
    {
        m_pcm.assign(static_cast<size_t>(1024) * (rate / m_rate) * channels, 0);
        return 0;
    }
    bool AcceptsInput() override { return !m_pending; }
    host::audio::Result ProcessInput(const uint8_t* packet, uint32_t bytes, int64_t, int64_t) override
    {
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < bytes; ++i)
            sink = sink ^ packet[i];  // every byte of the packet must be readable
        m_pending = true;
        return 0;
    }
    host::audio::Result ProcessOutput(const uint8_t** pcm, uint32_t* bytes) override
    {
        if (!m_pending)
            return 1;
        m_pending = false;
        *pcm = reinterpret_cast<const uint8_t*>(m_pcm.data());
        *bytes = static_cast<uint32_t>(m_pcm.size() * 2);
        return 0;
    }
    void Drain() override {}

private:
    uint32_t m_rate = 1;
    bool m_pending = false;
    std::vector<int16_t> m_pcm;
};

qmsl::IAacDecoder* Make(void*)
{
    return new SilentDecoder;
}

void Destroy(qmsl::IAacDecoder* decoder, void*)
{
    delete decoder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmsl::IsAacStream(data, static_cast<uint32_t>(size < 256 ? size : 256));
    qmsl::SetAacDecoderFactory({&Make, &Destroy, nullptr});
    fuzzrig::Voices& voices = fuzzrig::TheVoices();
    fuzzrig::RunBoth<qmsl::CQmslAacSource>(data, size, voices.pcm, 65536, 16);
    return 0;
}
