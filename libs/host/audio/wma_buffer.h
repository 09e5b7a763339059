// How an xWMA source voice plays a buffer: its packets are decoded one at
// a time as the pass reaches them, and each packet plays exactly the frames
// its entry in the buffer's table of cumulative decoded bytes gives (what
// the decoder gave beyond them is dropped, what it gave short of them, or
// a packet it refused, plays as silence). Private to host/audio.
#pragma once
#include <cstdint>
#include <vector>

#include "host/audio/audio_types.h"

namespace host::audio {

class WmaDecoder;

// The most frames one packet may decode to: above every packet WMA 2 or
// WMA Pro codes, and a bound on what a bad table makes a pass allocate.
constexpr uint32_t kMaxWmaPacketFrames = 1u << 16;

struct WmaBufferState {
    std::vector<uint32_t> packetEnds;  // frames from the buffer's start to each packet's end
    uint32_t decodedPacket = UINT32_MAX;  // the packet whose frames `decoded` holds
    uint32_t nextPacket = 0;              // the packet the decoder takes next, in order
    std::vector<float> decoded;           // channels interleaved
};

// Reads the table (`packetCount` 32-bit words in the machine's order, at
// any alignment) into the buffer's packet ends, in frames of
// `frameBytes` bytes. False for a table that decreases or gives a packet
// more than kMaxWmaPacketFrames frames.
bool ReadWmaTable(const void* decodedCumulative, uint32_t packetCount, uint32_t frameBytes,
                  WmaBufferState* out);

// Writes `count` frames from `firstFrame` of the buffer (they must lie
// inside it) as floats, decoding the packets they fall in.
void ReadWmaFrames(const WaveFormat& format, const uint8_t* data, WmaBufferState* buffer,
                   WmaDecoder* decoder, uint32_t firstFrame, uint32_t count, float* out);

}  // namespace host::audio
