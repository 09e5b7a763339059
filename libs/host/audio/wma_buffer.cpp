#include "host/audio/wma_buffer.h"

#include <algorithm>
#include <cstring>

#include "host/audio/wma_decoder.h"

namespace host::audio {
namespace {

// Decodes packet `packet` into the buffer's frames. A packet other than
// the one the decoder expects next (a loop back, a start past the first
// packet) starts the decoder afresh, as a seek does.
void DecodePacket(const WaveFormat& format, const uint8_t* data, WmaBufferState* buffer,
                  WmaDecoder* decoder, uint32_t packet)
{
    const uint32_t first = packet == 0 ? 0 : buffer->packetEnds[packet - 1];
    const size_t samples = static_cast<size_t>(buffer->packetEnds[packet] - first) * format.channels;
    buffer->decoded.clear();
    if (decoder != nullptr) {
        if (packet != buffer->nextPacket)
            decoder->Reset();
        if (!decoder->Decode(data + static_cast<size_t>(packet) * format.blockAlign,
                             format.blockAlign, &buffer->decoded))
            buffer->decoded.clear();
    }
    buffer->decoded.resize(samples, 0.0f);
    buffer->decodedPacket = packet;
    buffer->nextPacket = packet + 1;
}

}  // namespace

bool ReadWmaTable(const void* decodedCumulative, uint32_t packetCount, uint32_t frameBytes,
                  WmaBufferState* out)
{
    out->packetEnds.resize(packetCount);
    const auto* bytes = static_cast<const uint8_t*>(decodedCumulative);
    uint32_t previous = 0;
    for (uint32_t p = 0; p < packetCount; ++p) {
        uint32_t cumulative = 0;
        std::memcpy(&cumulative, bytes + static_cast<size_t>(p) * 4, sizeof(cumulative));
        const uint32_t end = cumulative / frameBytes;
        if (end < previous || end - previous > kMaxWmaPacketFrames)
            return false;
        out->packetEnds[p] = end;
        previous = end;
    }
    return true;
}

void ReadWmaFrames(const WaveFormat& format, const uint8_t* data, WmaBufferState* buffer,
                   WmaDecoder* decoder, uint32_t firstFrame, uint32_t count, float* out)
{
    const uint32_t channels = format.channels;
    const std::vector<uint32_t>& ends = buffer->packetEnds;
    uint32_t frame = firstFrame;
    while (count > 0) {
        // The packet holding `frame`: the first whose end lies beyond it.
        const auto at = std::upper_bound(ends.begin(), ends.end(), frame);
        if (at == ends.end())
            break;  // the caller keeps frames inside the buffer
        const auto packet = static_cast<uint32_t>(at - ends.begin());
        if (packet != buffer->decodedPacket)
            DecodePacket(format, data, buffer, decoder, packet);
        const uint32_t packetFirst = packet == 0 ? 0 : ends[packet - 1];
        const uint32_t take = std::min(count, ends[packet] - frame);
        std::copy_n(buffer->decoded.data() + static_cast<size_t>(frame - packetFirst) * channels,
                    static_cast<size_t>(take) * channels, out);
        out += static_cast<size_t>(take) * channels;
        frame += take;
        count -= take;
    }
    std::fill(out, out + static_cast<size_t>(count) * channels, 0.0f);
}

}  // namespace host::audio
