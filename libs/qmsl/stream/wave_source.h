// CQmslWaveSource: uncompressed RIFF WAVE (integer PCM or IEEE float, plain
// or extensible) as a stream, with one optional forward loop from a "smpl"
// chunk. Positions and loop values are in frames. Samples after a loop's end
// are never played. Thread rules as CQmslStreamSource.
#pragma once
#include <cstdint>

#include "qmsl/stream/stream_source.h"

namespace qmsl {

// True when the first `count` bytes of a file look like a WAVE stream this
// source plays (the "fmt " chunk must lie within them).
bool IsWaveStream(const uint8_t* bytes, uint32_t count);

class CQmslWaveSource final : public CQmslStreamSource {
public:
    CQmslWaveSource(uint8_t* lentBuffer, uint32_t lentSize)
        : CQmslStreamSource(lentBuffer, lentSize)
    {
    }
    ~CQmslWaveSource() override;

    host::audio::Result Open(CQmslStrFile* file, uint64_t offset) override;
    host::audio::Result Close() override;
    host::audio::Result Start(uint32_t startFrame, uint32_t loopStart) override;
    host::audio::Result SubmitNext(CQmslFeederVoice* voice, uint8_t* destination,
                                   uint32_t destinationBytes, StreamBufferRecord* record,
                                   int32_t* loopsLeft) override;
    host::audio::Result SubmitWhole(CQmslFeederVoice* voice, StreamBufferRecord* record) override;
    uint32_t GetLoopLength() const override { return m_loopLength; }
    uint32_t GetTotalFrames() const override { return m_totalFrames; }
    uint32_t GetLoopStart() const override { return m_loopStart; }
    uint32_t GetStartFrame() const override { return m_startFrame; }
    uint32_t GetRequestedStartFrame() const override { return m_requestedStart; }
    float GetDuration() const { return m_duration; }
    uint32_t GetPosition() const { return m_position; }

private:
    int64_t Produce(uint8_t* destination, uint32_t bytes) override;
    bool RestartProducer() override;
    bool ReadDirect(uint8_t* destination, uint32_t bytes) override;
    bool RestartDirect() override { return RestartProducer(); }
    host::audio::Result ParseFormat(const uint8_t* raw);
    int64_t RawRead(uint8_t* destination, uint32_t bytes);

    uint32_t m_totalFrames = 0;
    uint32_t m_loopStart = 0;
    uint32_t m_loopLength = 0;
    uint32_t m_fileLoopStart = 0;
    float m_duration = 0.0f;
    uint32_t m_position = 0;
    uint32_t m_requestedStart = 0;
    uint32_t m_startFrame = 0;
};

}  // namespace qmsl
