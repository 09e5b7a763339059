// CQmslStreamSource: the base of the stream sources (WAVE, Ogg Vorbis, xWMA,
// AAC). A source turns one encoded stream of a library file into buffers it
// submits to a feeder voice. The base owns what all share: the lock, the
// ring in memory lent by the owner, the decode thread that keeps the ring
// filled, and the readiness and fill queries. A memory-resident file needs
// no ring and no thread: the source reads straight from the file's memory.
//
// Ring mode (state 1): the producer writes at (base + filled) mod size and
// the consumer reads at the base. Whole mode (state 2, then 3): the ring
// holds the whole rest of the stream, cut to exactly that size; filled
// counts what was written and the consumer's offset runs up to it.
//
// Thread rules: the feeder's thread calls everything but DecodeStep; the
// decode thread calls DecodeStep holding the lock (tests may call it
// themselves on a source started without a thread). Start only on a source
// that is not started.
#pragma once
#include <atomic>
#include <cstdint>

#include "host/audio/audio_types.h"
#include "host/audio/result.h"
#include "qmgl/core/native_critical_section.h"

namespace host::os {
struct NativeThread;
}
namespace qmgl {
class NativeEvent;
}

namespace qmsl {

class CQmslFeederVoice;
class CQmslStrFile;

// Results particular to the sources, besides those of host/audio/result.h.
constexpr host::audio::Result kErrorUnexpected = host::audio::MakeResult(0x8000FFFFu);
// A file that is not of the source's kind (Windows error 1630 as a result).
constexpr host::audio::Result kErrorUnsupportedType = host::audio::MakeResult(0x8007065Eu);

// Buffer states of the ring.
enum StreamBufferState : uint32_t {
    kBufferStopped = 0,
    kBufferRing = 1,
    kBufferWhole = 2,
    kBufferFinished = 3,  // the producer has nothing more to add
};

// The most bytes one decode step produces.
constexpr uint32_t kMaxDecodeStepBytes = 0x40000;
// Stack the decode thread asks for.
constexpr uint32_t kDecodeThreadStack = 65536;

// Record flags.
constexpr uint8_t kRecordPassesLoop = 1;
constexpr uint8_t kRecordEndsStream = 2;

// One per destination buffer of the feeder; the voice callback reads it.
struct StreamBufferRecord {
    uint8_t state = 0;  // 0 free, 1 submitted, 2 playing, 3 played
    uint8_t flags = 0;
    uint16_t packetCount = 0;   // xWMA: 1
    uint32_t decodedBytes = 0;  // xWMA: PCM bytes of the packet
    uint32_t frames = 0;
    uint32_t endPosition = 0;
};

struct StreamInfo {
    uint16_t zero = 0;
    uint8_t channels = 0;
    uint8_t marker = 255;
    uint32_t sampleRate = 0;
    uint32_t totalFrames = 0;
    uint32_t loopStart = 0;
    uint32_t lastFrame = 0;
};

class CQmslStreamSource {
public:
    CQmslStreamSource(uint8_t* lentBuffer, uint32_t lentSize);
    virtual ~CQmslStreamSource();
    CQmslStreamSource(const CQmslStreamSource&) = delete;
    CQmslStreamSource& operator=(const CQmslStreamSource&) = delete;

    virtual host::audio::Result Open(CQmslStrFile* file, uint64_t offset) = 0;
    virtual host::audio::Result Close() = 0;
    // A loop start at or beyond the total frames selects the file's own.
    virtual host::audio::Result Start(uint32_t startFrame, uint32_t loopStart) = 0;
    virtual host::audio::Result Stop();
    // kFalse when nothing was submitted (no frames, underrun, no voice).
    virtual host::audio::Result SubmitNext(CQmslFeederVoice* voice, uint8_t* destination,
                                           uint32_t destinationBytes, StreamBufferRecord* record,
                                           int32_t* loopsLeft) = 0;
    virtual host::audio::Result SubmitWhole(CQmslFeederVoice* voice, StreamBufferRecord* record);
    const host::audio::WaveFormat* GetFormat() const { return &m_format; }
    virtual uint32_t GetDataBytes() const { return GetBlockAlign() * GetTotalFrames(); }
    // 0 when the stream does not loop (the unit is the format's own).
    virtual uint32_t GetLoopLength() const = 0;
    virtual uint32_t GetBlockAlign() const;
    virtual uint32_t GetTotalFrames() const = 0;
    virtual uint32_t GetLoopStart() const = 0;
    void GetInfo(StreamInfo* info) const;
    bool IsInMemory() const;
    virtual uint32_t UsesDefaultChannelMask() const { return 0; }
    uint32_t GetChannels() const { return m_format.channels; }
    virtual uint32_t GetLayerCount() const { return 1; }
    float GetBufferedFraction();
    virtual uint32_t GetStartFrame() const = 0;
    virtual uint32_t GetRequestedStartFrame() const = 0;
    uint32_t GetRingBytes() const { return m_ringSize; }
    uint32_t GetFilledBytes();
    bool IsReady();
    // One producer step; non-zero asks for another step at once.
    uint32_t DecodeStep();

    // The feeder's wake after priming: signals the decoder unless finished.
    void Wake();
    // Blocks until the decoder adds bytes or finishes, at most `milliseconds`;
    // false at once without a decode thread.
    bool WaitForProducer(uint32_t milliseconds) { return WaitForData(milliseconds); }
    uint32_t GetBufferState() const { return m_state.load(std::memory_order_acquire); }
    bool HasDecodeThread() const { return m_thread != nullptr; }
    // Manual decoding: Start sets up the ring but starts no thread, and the
    // caller runs DecodeStep itself (tests, for deterministic rings).
    void SetManualDecode(bool manual) { m_manualDecode = manual; }
    // Decode steps run so far (tests watch that a failed stream goes quiet).
    uint64_t GetDecodeStepCount() const { return m_steps.load(std::memory_order_relaxed); }

protected:
    // Produces up to `bytes` at `destination` for DecodeStep, called outside
    // the lock: the count produced (0 at the end of the data), or a negative
    // value when the file or the decoder failed.
    virtual int64_t Produce(uint8_t* destination, uint32_t bytes) = 0;
    // Puts the producer at the loop start; false on failure.
    virtual bool RestartProducer() = 0;
    // Loop length as DecodeStep tests it: non-zero when the ring loops.
    virtual bool RingLoops() const { return GetLoopLength() != 0; }

    // Sets up the ring over [ring, ring + size) in ring or whole mode and
    // starts the thread; kErrorFail (state 0) when the thread does not start.
    host::audio::Result BeginRing(uint8_t* ring, uint32_t size, bool whole);
    bool StartDecodeThread();
    void StopDecodeThread();
    void ForgetRing();
    // The consumer's take of exactly `count` bytes; false on underrun.
    bool TakeBytes(uint8_t* destination, uint32_t count);
    // Blocks until the producer adds bytes or finishes, at most
    // `milliseconds`; false at once without a decode thread.
    bool WaitForData(uint32_t milliseconds);
    // The file use taken by Open and dropped by Close.
    void HoldFile(CQmslStrFile* file);
    void DropFile();

    // The accounting of SubmitNext shared by the PCM sources: `frames` wanted,
    // the loop (start, length in frames; length 0: none), the total frames
    // and the current position. Direct (ring-less) reads go through
    // ReadDirect, and a cut at the loop end calls RestartDirect.
    struct PcmCursor {
        uint32_t loopStart = 0;
        uint32_t loopFrames = 0;
        uint32_t totalFrames = 0;
        uint32_t* position = nullptr;
    };
    host::audio::Result SubmitPcm(CQmslFeederVoice* voice, uint8_t* destination, uint32_t frames,
                                  StreamBufferRecord* record, int32_t* loopsLeft,
                                  const PcmCursor& cursor);
    virtual bool ReadDirect(uint8_t* destination, uint32_t bytes) = 0;
    virtual bool RestartDirect() = 0;

    // Base part.
    qmgl::NativeCriticalSection m_lock;
    uint8_t* const m_lent;
    const uint32_t m_lentSize;
    host::os::NativeThread* m_thread = nullptr;
    qmgl::NativeEvent* m_event = nullptr;
    // Auto-reset; set by the producer after each step that added bytes or
    // finished, for a consumer waiting on an underrun.
    qmgl::NativeEvent* m_produced = nullptr;
    // Written by StopDecodeThread without the lock, read by the thread under it.
    std::atomic<uint32_t> m_stop{0};
    uint8_t* m_ring = nullptr;
    uint32_t m_ringSize = 0;
    uint32_t m_ringBase = 0;
    // Added by the producer, subtracted by the consumer.
    std::atomic<uint32_t> m_filled{0};
    uint32_t m_readOffset = 0;
    // Set by the producer and by Start/Stop; read by queries on the feeder's thread.
    std::atomic<uint32_t> m_state{kBufferStopped};
    std::atomic<uint64_t> m_steps{0};
    bool m_manualDecode = false;
    bool m_wholeMode = false;       // under the lock
    bool m_restartedEmpty = false;  // the producer restarted and produced nothing yet

    // Shared by the four formats.
    CQmslStrFile* m_file = nullptr;
    uint32_t m_readPosition = 0;
    uint32_t m_dataSize = 0;
    uint64_t m_dataStart = 0;
    host::audio::WaveFormat m_format;

private:
    static uint32_t DecodeThreadMain(void* argument);
};

}  // namespace qmsl
