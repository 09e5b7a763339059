// CQmslVorbisSource: Ogg Vorbis streams, behind the "QOVS" header
// (qovs_format.h: loop point, channel mask, layers, scrambled first bytes)
// or as a plain Ogg file whose loop start comes from a "LOOP=<frames>"
// comment. libvorbisfile decodes over callbacks that read the library file;
// the output is 16-bit signed little-endian PCM. A loop always ends at the
// end of the stream. Thread rules as CQmslStreamSource.
#pragma once
#include <cstdint>

#include "qmsl/stream/stream_source.h"

namespace qmsl {

bool IsVorbisStream(const uint8_t* bytes, uint32_t count);

class CQmslVorbisSource final : public CQmslStreamSource {
public:
    CQmslVorbisSource(uint8_t* lentBuffer, uint32_t lentSize);
    ~CQmslVorbisSource() override;

    host::audio::Result Open(CQmslStrFile* file, uint64_t offset) override;
    host::audio::Result Close() override;
    host::audio::Result Start(uint32_t startFrame, uint32_t loopStart) override;
    host::audio::Result SubmitNext(CQmslFeederVoice* voice, uint8_t* destination,
                                   uint32_t destinationBytes, StreamBufferRecord* record,
                                   int32_t* loopsLeft) override;
    // Bytes: block align x (total frames - loop start); 0 without a loop.
    uint32_t GetLoopLength() const override;
    uint32_t GetTotalFrames() const override { return m_totalFrames; }
    uint32_t GetLoopStart() const override { return m_loopStart; }
    uint32_t GetStartFrame() const override { return m_startFrame; }
    uint32_t GetRequestedStartFrame() const override { return m_requestedStart; }
    uint32_t UsesDefaultChannelMask() const override { return m_defaultOrder ? 1 : 0; }
    uint32_t GetLayerCount() const override { return m_layers; }
    float GetDuration() const { return m_duration; }
    bool IsWrapped() const { return m_wrapped; }

    // The vorbisfile callbacks, on the source as their data source.
    static size_t ReadCallback(void* buffer, size_t size, size_t count, void* source);
    static int SeekCallback(void* source, int64_t offset, int whence);
    static int CloseCallback(void* source);
    static long TellCallback(void* source);

private:
    int64_t Produce(uint8_t* destination, uint32_t bytes) override;
    bool RestartProducer() override;
    bool ReadDirect(uint8_t* destination, uint32_t bytes) override;
    bool RestartDirect() override { return RestartProducer(); }
    // Puts the decoder at `frame`; the frame reached, or -1.
    int64_t SeekDecoder(uint32_t frame);
    bool Looping() const { return !m_noLoop && m_loopStart < m_totalFrames; }
    void ClearDecoder();

    struct Decoder;
    Decoder* m_decoder = nullptr;
    uint32_t m_totalFrames = 0;
    uint32_t m_loopStart = 0;
    uint32_t m_fileLoopStart = 0;
    float m_duration = 0.0f;
    uint32_t m_position = 0;
    uint32_t m_requestedStart = 0;
    uint32_t m_startFrame = 0;
    bool m_wrapped = false;
    bool m_noLoop = true;
    bool m_defaultOrder = false;
    uint32_t m_layers = 1;
};

}  // namespace qmsl
