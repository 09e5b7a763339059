// CQmslAacSource: the library's "QMAC" containers of raw AAC-LC packets
// (1,024 core samples each, optionally doubled by SBR), possibly several
// interleaved streams (layers) that play together as one multi-channel
// stream, with sample-exact encoder delay, trailing fill and loop points.
// The ring holds the compressed packets; SubmitNext feeds them to one
// decoder per stream (aac_decoder.h), interleaves the PCM and submits it.
//
// Container (64-byte header; integers little-endian):
//   0 "QMAC"   4 version (from 0x01010000 the channel field packs streams)
//   8 container size   12 data offset   16 data size (offsets from the header)
//  20 flags: bit 0 SBR, bit 1 loop fields valid   24 core rate
//  28 total samples per stream (with leading and trailing)
//  32 channels per stream (low byte; high byte the stream count from 0x01010000)
//  34 samples per frame (1024)   36 leading samples   38 trailing samples
//  40 loop start packet   44 loop end packet   48 loop start offset
//  50 loop end trim   52 not read   56 packet table offset (>= 64)
//  60 packet table entries: one 32-bit size per packet and stream,
//     packet-major; the data holds the packets in the same order.
//
// Positions are output samples (core samples x the rate multiplier).
// Thread rules as CQmslStreamSource; the decoders run on the feeder's thread.
#pragma once
#include <cstdint>

#include "qmsl/stream/aac_decoder.h"
#include "qmsl/stream/stream_source.h"

namespace qmsl {

class IAacDecoder;

bool IsAacStream(const uint8_t* bytes, uint32_t count);

constexpr uint32_t kQmacHeaderBytes = 64;
constexpr uint32_t kAacFrameSamples = 1024;
constexpr uint32_t kMaxAacStreams = 6;
// The largest packet of one stream the source takes (six channels of the
// largest AAC frame, with room to spare).
constexpr uint32_t kMaxAacPacketBytes = 8192;
// Ring room a file-backed source needs besides the packet table.
constexpr uint32_t kAacRingReserve = 16384;
// How long SubmitNext waits for the decode thread to deliver a packet.
constexpr uint32_t kAacDataWaitMs = 2000;
// Packets a decoder may take in before it gives its first output.
constexpr uint32_t kAacMaxDecoderDelay = 4;

class CQmslAacSource final : public CQmslStreamSource {
public:
    CQmslAacSource(uint8_t* lentBuffer, uint32_t lentSize)
        : CQmslStreamSource(lentBuffer, lentSize)
    {
    }
    ~CQmslAacSource() override;

    host::audio::Result Open(CQmslStrFile* file, uint64_t offset) override;
    host::audio::Result Close() override;
    host::audio::Result Start(uint32_t startFrame, uint32_t loopStart) override;
    host::audio::Result Stop() override;
    host::audio::Result SubmitNext(CQmslFeederVoice* voice, uint8_t* destination,
                                   uint32_t destinationBytes, StreamBufferRecord* record,
                                   int32_t* loopsLeft) override;
    uint32_t GetLoopLength() const override { return m_multiplier * m_loopLength; }
    uint32_t GetBlockAlign() const override { return m_format.blockAlign; }
    uint32_t GetTotalFrames() const override { return m_multiplier * m_playedSamples; }
    uint32_t GetLoopStart() const override { return m_multiplier * m_loopStart; }
    uint32_t GetStartFrame() const override { return m_startSample; }
    uint32_t GetRequestedStartFrame() const override { return m_requestedStart; }
    uint32_t GetLayerCount() const override { return m_streams; }
    float GetDuration() const { return m_duration; }
    uint32_t GetPacketsPerStream() const { return m_packetsPerStream; }
    uint32_t GetDiscard() const { return m_discard; }
    uint32_t GetNextPacket() const { return m_nextPacket; }

private:
    int64_t Produce(uint8_t* destination, uint32_t bytes) override;
    bool RestartProducer() override { return false; }
    bool RingLoops() const override { return false; }  // the producer wraps by itself
    bool ReadDirect(uint8_t*, uint32_t) override { return false; }
    bool RestartDirect() override { return false; }

    uint32_t Entry(uint32_t packet, uint32_t stream) const;
    uint64_t PacketOffset(uint32_t packet) const;
    uint64_t PacketBytes(uint32_t packet) const;
    bool Looping() const { return m_loopLength != 0; }
    host::audio::Result CreateDecoders();
    void ReleaseDecoders();
    int32_t Feed(bool loopAllowed);
    host::audio::Result DecodeBuffer(uint8_t* destination, uint32_t destinationBytes,
                                     bool loopAllowed, uint32_t* count, bool* passes, bool* ends);

    uint32_t m_streams = 0;
    uint32_t m_channelsPerStream = 0;
    uint32_t m_playedSamples = 0;
    uint32_t m_loopStart = 0;
    uint32_t m_loopLength = 0;
    float m_duration = 0.0f;
    uint32_t m_multiplier = 1;
    uint32_t m_coreRate = 0;
    uint32_t m_leading = 0;
    uint32_t m_trailing = 0;
    uint32_t m_restartPacket = 0;  // as the file gives it; Start adds the pre-roll
    uint32_t m_restartOffset = 0;
    uint32_t m_feedRestartPacket = 0;
    uint32_t m_feedRestartOffset = 0;
    uint32_t m_lastPacket = 0;
    uint32_t m_endTrim = 0;
    uint32_t m_restartBytePosition = 0;
    uint32_t m_loopEndBytePosition = 0;
    uint32_t m_outputPosition = 0;
    uint32_t m_requestedStart = 0;
    uint32_t m_startSample = 0;
    const uint8_t* m_table = nullptr;  // little-endian 32-bit entries
    uint32_t m_packetsPerStream = 0;
    uint32_t m_nextPacket = 0;
    uint32_t m_consumed = 0;  // memory-resident: data offset of the next packet
    bool m_drained = false;
    uint32_t m_fedWithoutOutput = 0;  // packets fed since the decoders last gave output
    IAacDecoder* m_decoders[kMaxAacStreams] = {};
    // The factory that made the decoders, which also ends them: the one
    // installed may change while a stream plays (the program removes its
    // own at shutdown, before the streams are closed).
    AacDecoderFactory m_decoderFactory{};
    uint32_t m_discard = 0;
    bool m_monoAsStereo = false;
    uint8_t* m_ringStart = nullptr;
    uint32_t m_ringCapacity = 0;
    uint8_t m_packet[kMaxAacPacketBytes] = {};
};

}  // namespace qmsl
