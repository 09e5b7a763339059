// CQmslStreamPlayer: the library's handle for one streamed sound (a music
// layer set, an ambient loop, a voice line). It lives in its caller's memory,
// registers in one of the engine's stream-player slots and embeds one
// stream core. Its operations never touch the core: each checks its
// arguments, records the request in the pending command under the player
// lock and sets a change bit; the engine's update of the player's slot
// hands the pending command to the core. Requests of one kind made between
// two updates merge (the last wins, except where Stop merges fades).
//
// Results: 0, -4 (a counter would overflow, or a probe failed), -5 (bad
// argument), or the core's and engine's negative results from Init. A
// failing operation leaves the pending command as it was.
//
// Thread rules: any thread. Lock order: engine lock, player lock, life lock.
#pragma once
#include <cstdint>

#include "qmgl/core/native_critical_section.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/stream/stream_core.h"

namespace qmsl {

class CQmslEngine;
class CQmslStrFile;

// Bytes of core memory behind every stream player.
constexpr uint32_t kStreamPlayerCoreBytes = 0x30000;

// Unsuspend flag: clear the whole count.
constexpr uint32_t kUnsuspendAll = 1u << 7;

struct StreamPlayParamsCompact {
    uint32_t flags = 0;
    float volume = 1.0f;
    float pitch = 0.0f;
    uint32_t position = 0;
    int32_t loopCount = 0;
    uint32_t fadeInMs = 0;
    uint32_t fadeInCurve = 1;
    uint8_t selector = 0;
};

class CQmslStreamPlayer {
public:
    static uint32_t GetRequiredSize(const StreamCoreInit* params);
    static int32_t Create(CQmslStreamPlayer** out, CQmslEngine* engine,
                          const StreamCoreInit* params, void* memory, uint32_t memorySize);
    static void Destroy(CQmslStreamPlayer* player);

    explicit CQmslStreamPlayer(CQmslEngine* engine);
    ~CQmslStreamPlayer();
    CQmslStreamPlayer(const CQmslStreamPlayer&) = delete;
    CQmslStreamPlayer& operator=(const CQmslStreamPlayer&) = delete;

    int32_t Init(CQmslEngine* engine, const StreamCoreInit& params, uint8_t* coreMemory);
    int32_t Shutdown(bool keepRegistration);
    int32_t GetSlot();
    int32_t GetStatus(StreamCoreStatus* out, float* level);
    uint32_t GetState();
    static int32_t ProbeStream(CQmslStrFile* file, uint32_t offset, StreamInfo* out,
                               uint32_t extra);

    int32_t Play(CQmslStrFile* file, uint32_t offset, const StreamPlayParams& params);
    int32_t PlaySimple(CQmslStrFile* file, uint32_t offset, bool loop, uint32_t fadeInMs,
                       uint32_t fadeInCurve);
    int32_t PlayCompact(CQmslStrFile* file, uint32_t offset,
                        const StreamPlayParamsCompact& params);
    int32_t Stop(const StreamStopParams& params);
    int32_t Pause(uint32_t fadeMs);
    int32_t Resume(uint32_t fadeMs);
    int32_t Suspend();
    int32_t Unsuspend(uint32_t flags);
    int32_t SetVolume(float level, uint32_t fadeMs);
    int32_t SetFader(float level, uint32_t fadeMs);
    int32_t SetPitch(float octaves, uint32_t fadeMs);
    int32_t SetEffectSend(float level);
    int32_t SetLoopCount(int32_t count);
    int32_t SetLoop(bool loop);
    int32_t SetPartVolumes(uint32_t count, const StreamPartVolume* pairs, uint32_t fadeMs);
    int32_t SetPartVolume(uint32_t part, float level, uint32_t fadeMs);
    int32_t SetAllPartVolumes(const float levels[6], uint32_t fadeMs);
    int32_t SetOutputMatrix(uint32_t sources, uint32_t outputs, const float* values);
    int32_t SetFilter(uint32_t slot, const FilterParams& params);
    int32_t SetFilters(uint32_t count, const FilterParams* params);
    int32_t SetLowPass(uint32_t cutoffHz);
    int32_t SetHighPass(uint32_t cutoffHz);
    int32_t SetMute(bool mute);

    // The engine update of this player's slot: hands the pending command to
    // the core and clears it when the core took it. 0, or 1 when the core
    // was still busy (the command stays for the next update).
    int32_t ApplyPending();
    // 0 once the core has carried out every command it took (after a stop
    // the stream reads nothing more from its file); 1 while one is still
    // being carried out and `wait` is false. With `wait` it blocks until
    // then: call it holding neither this player's lock nor the engine's.
    int32_t WaitIdle(bool wait);

    // For tests: a copy of the pending command, the suspend count, the core.
    StreamCommand PendingCommand();
    uint32_t SuspendCount();
    CQmslStreamCore& Core() { return m_core; }

private:
    void ClearPending();
    void DropPendingPlay();
    void SetPassFilter(uint32_t slot, uint32_t cutoffHz);
    uint32_t PendingStateBits() const;

    CQmslEngine* m_engine;
    CQmslStreamCore m_core;
    qmgl::NativeCriticalSection m_lock;      // the player lock
    qmgl::NativeCriticalSection m_lifeLock;  // the suspend counter
    int32_t m_slot = -1;
    StreamCommand m_pending;
    uint32_t m_suspend = 0;
};

}  // namespace qmsl
