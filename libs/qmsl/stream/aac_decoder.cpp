#include "qmsl/stream/aac_decoder.h"

#include <cstring>
#include <mutex>

#include "host/audio/aac_rates.h"

namespace qmsl {
namespace {

// Set before sources start (at start-up, or by a test); read by Start.
AacDecoderFactory g_factory;
std::mutex g_factoryLock;

// The index that means "none of the table's rates".
constexpr uint32_t kNoFrequencyIndex = 15;
constexpr uint32_t kObjectTypeLowComplexity = 2;
constexpr uint32_t kObjectTypeSbr = 5;
constexpr uint32_t kSyncExtensionType = 0x2B7;
// The wave-info tail: payload type 0 (raw), profile level 0x2A, structure 0.
constexpr uint16_t kProfileLevel = 0x2A;
constexpr uint32_t kWaveInfoBytes = 12;

uint32_t FrequencyIndex(uint32_t rate)
{
    for (uint32_t i = 0; i < host::audio::kAacIndexedRateCount; ++i)
        if (host::audio::kAacIndexedRates[i] == rate)
            return i;
    return kNoFrequencyIndex;
}

// Most significant bit first.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : m_out(out) {}
    void Put(uint32_t value, uint32_t bits)
    {
        for (uint32_t i = bits; i-- > 0;) {
            if ((value >> i) & 1u)
                m_out[m_bit / 8] |= static_cast<uint8_t>(0x80u >> (m_bit % 8));
            ++m_bit;
        }
    }

private:
    uint8_t* m_out;
    uint32_t m_bit = 0;
};

}  // namespace

void SetAacDecoderFactory(const AacDecoderFactory& factory)
{
    const std::lock_guard<std::mutex> hold(g_factoryLock);
    g_factory = factory;
}

AacDecoderFactory GetAacDecoderFactory()
{
    const std::lock_guard<std::mutex> hold(g_factoryLock);
    return g_factory;
}

uint32_t BuildAacUserData(uint32_t coreRate, uint32_t outputRate, uint32_t channels,
                          uint8_t out[17])
{
    const uint32_t coreIndex = FrequencyIndex(coreRate);
    const bool sbr = outputRate != coreRate;
    const uint32_t outputIndex = FrequencyIndex(outputRate);
    uint32_t configuration = channels;
    if (channels == 8)
        configuration = 7;
    else if (channels < 1 || channels > 6)
        return 0;
    if (coreIndex == kNoFrequencyIndex || (sbr && outputIndex == kNoFrequencyIndex))
        return 0;
    const uint32_t size = kWaveInfoBytes + (sbr ? 5 : 2);
    std::memset(out, 0, 17);
    out[2] = static_cast<uint8_t>(kProfileLevel);
    BitWriter bits(out + kWaveInfoBytes);
    bits.Put(kObjectTypeLowComplexity, 5);
    bits.Put(coreIndex, 4);
    bits.Put(configuration, 4);
    bits.Put(0, 3);  // frame length 1024, no core coder, no extension
    if (sbr) {
        bits.Put(kSyncExtensionType, 11);
        bits.Put(kObjectTypeSbr, 5);
        bits.Put(1, 1);  // SBR present
        bits.Put(outputIndex, 4);
        bits.Put(0, 3);
    }
    return size;
}

}  // namespace qmsl
