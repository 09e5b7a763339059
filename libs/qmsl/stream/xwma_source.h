// CQmslXwmaSource: RIFF "XWMA" files streamed to the voice undecoded. The
// voice decodes xWMA itself; the source hands it one packet per buffer with
// the packet's decoded size from the "dpds" table (cumulative PCM bytes per
// packet), and uses the same table to seek. xWMA streams do not loop.
// GetBlockAlign is the PCM frame size; the format's block align is the
// packet size. Thread rules as CQmslStreamSource.
#pragma once
#include <cstdint>

#include "qmsl/stream/stream_source.h"

namespace qmsl {

bool IsXwmaStream(const uint8_t* bytes, uint32_t count);

// The fewest packets a ring must hold.
constexpr uint32_t kMinRingPackets = 16;

class CQmslXwmaSource final : public CQmslStreamSource {
public:
    CQmslXwmaSource(uint8_t* lentBuffer, uint32_t lentSize)
        : CQmslStreamSource(lentBuffer, lentSize)
    {
    }
    ~CQmslXwmaSource() override;

    host::audio::Result Open(CQmslStrFile* file, uint64_t offset) override;
    host::audio::Result Close() override;
    // The loop start is ignored.
    host::audio::Result Start(uint32_t startFrame, uint32_t loopStart) override;
    host::audio::Result SubmitNext(CQmslFeederVoice* voice, uint8_t* destination,
                                   uint32_t destinationBytes, StreamBufferRecord* record,
                                   int32_t* loopsLeft) override;
    host::audio::Result SubmitWhole(CQmslFeederVoice* voice, StreamBufferRecord* record) override;
    uint32_t GetLoopLength() const override { return 0; }
    uint32_t GetTotalFrames() const override { return m_totalFrames; }
    uint32_t GetLoopStart() const override { return 0; }
    uint32_t GetStartFrame() const override { return m_startFrame; }
    uint32_t GetRequestedStartFrame() const override { return m_requestedStart; }
    uint32_t GetPacketCount() const { return m_packetCount; }
    float GetDuration() const { return m_duration; }

private:
    int64_t Produce(uint8_t* destination, uint32_t bytes) override;
    bool RestartProducer() override { return false; }
    bool ReadDirect(uint8_t*, uint32_t) override { return false; }
    bool RestartDirect() override { return false; }
    uint32_t Entry(uint32_t index) const;

    uint32_t m_totalFrames = 0;
    float m_duration = 0.0f;
    uint32_t m_position = 0;
    uint32_t m_requestedStart = 0;
    uint32_t m_startFrame = 0;
    const uint8_t* m_table = nullptr;  // little-endian 32-bit entries
    uint32_t m_packetCount = 0;
    uint32_t m_packet = 0;
};

}  // namespace qmsl
