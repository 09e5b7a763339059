// Stream-file fixtures: RIFF files built chunk by chunk in any order (WAVE
// with "fmt ", "data" and "smpl"; xWMA with "dpds"), so that tests can also
// place chunks where readers must not find them or give them sizes that
// do not fit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct RiffChunk {
    std::string id;  // four characters as they stand in the file
    std::vector<uint8_t> payload;
    uint32_t declaredSize = 0xFFFFFFFFu;  // default: the payload's size
};

// "RIFF", size, form, then the chunks, each padded to an even size.
// `riffSize` 0xFFFFFFFF: the real size.
std::vector<uint8_t> WriteRiff(const char* form, const std::vector<RiffChunk>& chunks,
                               uint32_t riffSize = 0xFFFFFFFFu);

struct FormatSpec {
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t sampleRate = 48000;
    uint16_t bitsPerSample = 16;
    uint16_t blockAlign = 0xFFFF;      // default: bits x channels / 8
    uint32_t averageBytes = 0xFFFFFFFFu;  // default: rate x block align
    uint16_t extraSize = 0;
    uint32_t channelMask = 0;
    bool floatSubFormat = false;  // extensible: IEEE float instead of PCM
    uint32_t chunkBytes = 16;     // 16, 18 or 40
};
RiffChunk FormatChunk(const FormatSpec& spec);

// A sampler chunk with one loop (60 bytes).
RiffChunk SamplerChunk(uint32_t loopStart, uint32_t loopEnd, uint32_t loopType = 0,
                       uint32_t loopCount = 1, uint32_t samplerData = 0);

RiffChunk DataChunk(const std::vector<uint8_t>& bytes);

// The "dpds" table of an xWMA file: cumulative decoded bytes per packet.
RiffChunk DecodedSizeChunk(const std::vector<uint32_t>& cumulative);

// `frames` frames of `channels` 16-bit samples whose value tells frame and
// channel apart: frame f, channel c -> (f * 8 + c) mod 32768.
std::vector<uint8_t> CountingPcm16(uint32_t frames, uint16_t channels);

}  // namespace testsupport

namespace testsupport {

// A "QMAC" container: the 64-byte header, the packet table at byte 64 and
// the packets behind it. Packet (p, s) holds p (32 bits) and s (8 bits)
// and is 8 + (p + s) mod 3 bytes long. Every header field can be set.
struct QmacSpec {
    uint32_t version = 0x01010000;
    uint32_t streams = 1;
    uint32_t channelsPerStream = 2;
    uint32_t flags = 0;  // bit 0 SBR, bit 1 loop
    uint32_t coreRate = 48000;
    uint32_t packets = 4;  // per stream
    uint16_t leading = 0;
    uint16_t trailing = 0;
    uint32_t loopStartPacket = 0;
    uint32_t loopEndPacket = 0;
    uint16_t loopStartOffset = 0;
    uint16_t loopEndTrim = 0;
    // 0xFFFFFFFF (0xFFFF): the consistent value.
    uint32_t containerSize = 0xFFFFFFFFu;
    uint32_t dataOffset = 0xFFFFFFFFu;
    uint32_t dataSize = 0xFFFFFFFFu;
    uint32_t totalSamples = 0xFFFFFFFFu;
    uint32_t tableOffset = 0xFFFFFFFFu;
    uint32_t tableEntries = 0xFFFFFFFFu;
    uint16_t channelField = 0xFFFF;
    uint16_t samplesPerFrame = 1024;
    // Real packets, packet-major (packet p of stream s at p x streams + s),
    // in place of the counting ones; `packets` x `streams` of them.
    std::vector<std::vector<uint8_t>> packetBytes;
};
std::vector<uint8_t> WriteQmac(const QmacSpec& spec);

}  // namespace testsupport
