#include "support/sound/xwma_writer.h"

#include "support/sound/ffmpeg_encoder.h"
#include "support/sound/stream_writer.h"

namespace testsupport {
namespace {

// A WMA 2 frame of 2,048 samples is one block; with variable block
// lengths on (as xWMA streams have them), each frame starts with the
// block-length codes: 3 bits each for the previous, this and the next
// block after the decoder resets its block lengths (at each packet), only
// the next block's otherwise. Code 0 = a block as long as the frame.
constexpr uint32_t kFrameSamples = 2048;
constexpr uint32_t kBlockLengthBits = 3;
// The packet header: a 4-bit packet index, a 4-bit frame count, then the
// bit offset of the first frame that starts in the packet.
constexpr uint32_t kIndexBits = 4;
constexpr uint32_t kCountBits = 4;
// Room each packet keeps beyond the encoder's frame: header and codes.
constexpr uint32_t kPacketSlackBytes = 8;

// Most significant bit first, into a zeroed packet.
class PacketBits {
public:
    explicit PacketBits(std::vector<uint8_t>* out) : m_out(out) {}
    void Put(uint32_t value, uint32_t bits)
    {
        for (uint32_t i = bits; i-- > 0; ++m_bit)
            if ((value >> i) & 1u)
                (*m_out)[m_bit / 8] |= static_cast<uint8_t>(0x80u >> (m_bit % 8));
    }
    void PutBytes(const std::vector<uint8_t>& bytes)
    {
        for (uint8_t byte : bytes)
            Put(byte, 8);
    }

private:
    std::vector<uint8_t>* m_out;
    uint32_t m_bit = 0;
};

// The bits of the bit-offset field: the decoder derives them from the bit
// rate per channel.
uint32_t OffsetFieldBits(uint32_t bitRate, uint16_t channels, uint32_t sampleRate)
{
    const double bitsPerSample = static_cast<double>(bitRate) / (channels * sampleRate);
    const auto bytes = static_cast<uint32_t>(bitsPerSample * kFrameSamples / 8.0 + 0.5);
    uint32_t log2 = 0;
    while ((bytes >> (log2 + 1)) != 0)
        ++log2;
    return log2 + 2 + 3;
}

}  // namespace

XwmaPackets EncodeXwmaPackets(const XwmaToneSpec& spec)
{
    EncodedAudio encoded;
    if (spec.sampleRate < 32000 || spec.sampleRate > 48000 ||
        !EncodeWithFfmpeg("wmav2", spec.sampleRate, spec.channels, spec.bitRate,
                          SineTone(spec.frames, spec.channels, spec.period, spec.amplitude), &encoded) ||
        encoded.frameSize != kFrameSamples)
        return {};
    XwmaPackets out;
    // Frame k of the encoder lies in packet k, behind the header, and is
    // decoded when packet k + 1 arrives (as the frame begun in the packet
    // before it). The first packet carries a silent frame too (the
    // block-length codes, the mid-side bit and one "not coded" bit per
    // channel), so that every frame of the encoder takes that same path.
    const uint32_t offsetBits = OffsetFieldBits(spec.bitRate, spec.channels, spec.sampleRate);
    const uint32_t packetBytes = encoded.blockAlign + kPacketSlackBytes;
    const auto packets = static_cast<uint32_t>(encoded.packets.size() + 1);
    for (uint32_t p = 0; p < packets; ++p) {
        std::vector<uint8_t> packet(packetBytes, 0);
        PacketBits bits(&packet);
        bits.Put(p % 16, kIndexBits);
        // Frames the packet completes: the one begun in the packet before,
        // and in the first packet its silent frame (counted one more, as
        // no frame was begun before it).
        bits.Put(p == 0 ? 2 : 1, kCountBits);
        bits.Put(0, offsetBits);
        if (p == 0)
            bits.Put(0, 3 * kBlockLengthBits + (spec.channels == 2 ? 1 : 0) + spec.channels);
        if (p < encoded.packets.size()) {
            // The silent frame left the block lengths set: the first frame
            // codes only its next block's.
            bits.Put(0, (p == 0 ? 1 : 3) * kBlockLengthBits);
            bits.PutBytes(encoded.packets[p]);
        }
        out.data.insert(out.data.end(), packet.begin(), packet.end());
    }
    const uint32_t frameBytes = 2u * spec.channels;
    for (uint32_t p = 1; p <= packets; ++p)
        out.cumulative.push_back(p * kFrameSamples * frameBytes);
    out.blockAlign = static_cast<uint16_t>(packetBytes);
    out.averageBytes = spec.bitRate / 8;
    return out;
}

std::vector<uint8_t> EncodeXwmaTone(const XwmaToneSpec& spec)
{
    const XwmaPackets packets = EncodeXwmaPackets(spec);
    if (packets.data.empty())
        return {};
    FormatSpec format;
    format.tag = 0x161;
    format.channels = spec.channels;
    format.sampleRate = spec.sampleRate;
    format.bitsPerSample = 16;
    format.blockAlign = packets.blockAlign;
    format.averageBytes = packets.averageBytes;
    format.chunkBytes = 18;
    return WriteRiff("XWMA", {FormatChunk(format), DecodedSizeChunk(packets.cumulative),
                              DataChunk(packets.data)});
}

}  // namespace testsupport
