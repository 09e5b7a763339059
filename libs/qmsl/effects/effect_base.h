// The base of the library's own audio effects: an intrusive count whose last
// release runs the destructor without freeing (the creator owns the memory),
// the format rules every effect shares, and for effects that take
// parameters the lock-free exchange of three parameter blocks between the
// threads that set (or read) parameters and the processing thread.
//
// Thread rules: AddRef/Release from any thread. SetParameters/GetParameters
// from the voice's callers, BeginProcess/EndProcess only inside Process on
// the processing thread. In consumer mode the caller writes and Process
// reads the newest block; in producer mode Process writes and the caller
// reads the newest block.
#pragma once
#include <atomic>
#include <cstdint>

#include "host/audio/effect_processor.h"

namespace qmsl {

// What an effect says about itself; the same shape for all six effects.
struct QmslEffectRegistration {
    uint8_t classId[16];
    const char* friendlyName;
    const char* copyright;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t flags;
    uint32_t minInputBuffers;
    uint32_t maxInputBuffers;
    uint32_t minOutputBuffers;
    uint32_t maxOutputBuffers;
};

// Channels, frame rate, bit depth and buffer count must match; in place is
// both supported and required.
constexpr uint32_t kEffectRegistrationFlags = 0x3F;

// Format limits every effect checks.
constexpr uint32_t kEffectMinChannels = 1;
constexpr uint32_t kEffectMaxChannels = 64;
constexpr uint32_t kEffectMinFrameRate = 1000;
constexpr uint32_t kEffectMaxFrameRate = 200000;

class CQmslEffectBase : public host::audio::EffectProcessor {
public:
    uint32_t AddRef() override;
    uint32_t Release() override;

    host::audio::Result IsFormatSupported(const host::audio::WaveFormat& input,
                                          const host::audio::WaveFormat& output) override;
    host::audio::Result LockForProcess(const host::audio::WaveFormat& input,
                                       const host::audio::WaveFormat& output,
                                       uint32_t maxFrames) override;
    void UnlockForProcess() override;

    host::audio::Result SetParameters(const void* data, uint32_t bytes) override;
    host::audio::Result GetParameters(void* data, uint32_t bytes) override;

    const QmslEffectRegistration& Registration() const { return m_registration; }
    bool IsLocked() const { return m_locked; }
    const host::audio::WaveFormat& LockedFormat() const { return m_format; }
    uint32_t LockedMaxFrames() const { return m_maxFrames; }

protected:
    explicit CQmslEffectBase(const QmslEffectRegistration& registration);
    ~CQmslEffectBase() override = default;

    // Called by LockForProcess after the format passed its checks.
    virtual void OnLock() {}

    host::audio::WaveFormat m_format;
    uint32_t m_maxFrames = 0;
    bool m_locked = false;

private:
    const QmslEffectRegistration& m_registration;
    std::atomic<uint32_t> m_references{1};
};

class CQmslParametersBase : public CQmslEffectBase {
public:
    // Consumer mode: copies the block in and publishes it to Process.
    // Producer effects refuse it (kErrorInvalidCall).
    host::audio::Result SetParameters(const void* data, uint32_t bytes) override;
    // Copies the newest block: the last one set (consumer) or the last one
    // Process published (producer).
    host::audio::Result GetParameters(void* data, uint32_t bytes) override;

protected:
    // `blocks` holds three zeroed blocks of `blockSize` bytes, owned by the
    // derived effect.
    CQmslParametersBase(const QmslEffectRegistration& registration, void* blocks,
                        uint32_t blockSize, bool producer);

    // Consumer: the newest block set so far (zeros before the first set).
    // Producer: the block to fill for this pass.
    void* BeginProcess();
    // Producer: publishes the block filled since BeginProcess.
    void EndProcess();

private:
    uint8_t* Block(uint32_t index) const { return m_blocks + index * m_blockSize; }

    // Bit that marks the middle block as newer than the reader's.
    static constexpr uint32_t kFresh = 4;

    uint8_t* m_blocks;
    const uint32_t m_blockSize;
    const bool m_producer;
    // The middle block of the exchange: written blocks are swapped in by the
    // writer (release) and taken by the reader (acquire).
    std::atomic<uint32_t> m_middle{1};
    uint32_t m_writeIndex = 0;  // owned by the writing side
    uint32_t m_readIndex = 2;   // owned by the reading side
    // The block the writer published last (consumer mode), for GetParameters.
    std::atomic<uint32_t> m_lastWritten{2};
};

}  // namespace qmsl
