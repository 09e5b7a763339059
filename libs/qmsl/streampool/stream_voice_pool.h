// CQmslStreamVoicePool: short streams already wholly in memory (spoken
// lines, stream-set sounds) on one to four stream channels. A start takes a
// free channel of the mask (or steals the one started longest ago) and
// answers a channel handle: the channel index in the low byte and a serial
// number above it. Every operation records a request under the pool lock;
// the engine update (bit 16) merges and posts them to the channels.
//
// Results: 0; -5 for a bad argument, a bad handle, or no channel to take;
// -3 from the master operations without channels; Init passes the channel
// set's and the engine's failures on.
//
// Thread rules: any thread; lock order engine lock, pool lock.
#pragma once
#include <cstdint>

#include "qmgl/core/native_critical_section.h"
#include "qmsl/streampool/stream_channel_set.h"
#include "qmsl/streampool/stream_request.h"

namespace qmsl {

class CQmslEngine;
class CQmslStrFile;

struct StreamVoicePlayParams {
    uint32_t flags = 0;
    uint8_t selector = 0;
    uint32_t position = 0;
    uint32_t fadeInMs = 0;
    uint32_t fadeInCurve = 0;
    float volume = 1.0f;
    float pitch = 0.0f;
    float send = 0.0f;
    uint32_t cutoffHz = 0;
    float pan = 0.0f;
};

struct StreamVoicePlayParams3D {
    StreamVoicePlayParams base;
    Stream3DValues values;
};

// What the game passes: expanded with the volume, pitch, send and cut-off
// flags set and fade curve 0.
struct StreamVoicePlayParamsCompact {
    uint32_t flags = 0;
    float volume = 1.0f;
    float pitch = 0.0f;
    uint32_t position = 0;
    uint32_t fadeInMs = 0;
    float send = 0.0f;
    uint32_t cutoffHz = 0;
    uint8_t selector = 0;
    float pan = 0.0f;
};

// The 3D compact form: no pan (the start gets pan 0).
struct StreamVoicePlayParams3DCompact {
    uint32_t flags = 0;
    float volume = 1.0f;
    float pitch = 0.0f;
    uint32_t position = 0;
    uint32_t fadeInMs = 0;
    float send = 0.0f;
    uint32_t cutoffHz = 0;
    uint8_t selector = 0;
    Stream3DValues values;
};

// Play flags a compact start always gives: volume, pitch, effect send, cut-off.
constexpr uint32_t kCompactPlayFlags = 0x78;

struct StreamInfo;

class CQmslStreamVoicePool {
public:
    static uint32_t GetRequiredSize(const StreamVoicePoolConfig& config);
    static int32_t Create(CQmslStreamVoicePool** out, CQmslEngine* engine,
                          const StreamVoicePoolConfig& config, void* memory, uint32_t memorySize);
    static void Destroy(CQmslStreamVoicePool* pool);

    explicit CQmslStreamVoicePool(CQmslEngine* engine);
    ~CQmslStreamVoicePool();
    CQmslStreamVoicePool(const CQmslStreamVoicePool&) = delete;
    CQmslStreamVoicePool& operator=(const CQmslStreamVoicePool&) = delete;

    int32_t Init(const StreamVoicePoolConfig& config, uint8_t* memory, uint32_t memoryBytes);
    int32_t Shutdown(bool keepRegistration);
    int32_t GetSlot();
    int32_t GetStatus(uint32_t handle, StreamChannelStatus* out, float* level);
    int32_t GetStatusByIndex(uint32_t index, StreamChannelStatus* out, float* level);

    int32_t Play(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                 const StreamVoicePlayParams& params, uint32_t* handle);
    int32_t Play3D(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                   const StreamVoicePlayParams3D& params, uint32_t* handle);
    int32_t PlayCompact(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                        const StreamVoicePlayParamsCompact& params, uint32_t* handle);
    int32_t Play3DCompact(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                          const StreamVoicePlayParams3DCompact& params, uint32_t* handle);
    // The stream player's probe of a stream's format and length.
    static int32_t ProbeStream(CQmslStrFile* file, uint32_t offset, StreamInfo* out,
                               uint32_t extra);
    int32_t Stop(uint32_t handle, uint32_t fadeMs, uint32_t curve);
    int32_t StopGroup(uint32_t mask, uint32_t fadeMs, uint32_t curve);

    int32_t SetEffectSend(uint32_t handle, float level);
    int32_t SetVolume(uint32_t handle, float volume, uint32_t fadeMs);
    int32_t SetPitch(uint32_t handle, float octaves, uint32_t fadeMs);
    int32_t SetPan(uint32_t handle, float pan);
    int32_t SetPaused(uint32_t handle, bool paused, uint32_t fadeMs);
    int32_t SetFilter(uint32_t handle, uint32_t slot, const FilterParams& params);
    // Slots 0..count-1; count at most 2.
    int32_t SetFilters(uint32_t handle, uint32_t count, const FilterParams* params);
    int32_t SetLowPass(uint32_t handle, uint32_t cutoffHz);
    int32_t SetHighPass(uint32_t handle, uint32_t cutoffHz);
    int32_t Update3D(uint32_t handle, const Stream3DValues& values, uint32_t flags);
    // Group forms: the per-handle change on every active channel of the mask
    // (mask 0: all); the pan only on 2D channels, the 3D update only on 3D ones.
    int32_t SetGroupEffectSend(uint32_t mask, float level);
    int32_t SetGroupVolume(uint32_t mask, float volume, uint32_t fadeMs);
    int32_t SetGroupPitch(uint32_t mask, float octaves, uint32_t fadeMs);
    int32_t SetGroupPan(uint32_t mask, float pan);
    int32_t SetGroupPaused(uint32_t mask, bool paused, uint32_t fadeMs);
    int32_t SetGroupFilter(uint32_t mask, uint32_t slot, const FilterParams& params);
    int32_t SetGroupFilters(uint32_t mask, uint32_t count, const FilterParams* params);
    int32_t SetGroupLowPass(uint32_t mask, uint32_t cutoffHz);
    int32_t SetGroupHighPass(uint32_t mask, uint32_t cutoffHz);
    int32_t GroupUpdate3D(uint32_t mask, const Stream3DValues& values, uint32_t flags);
    int32_t SetMasterVolume(float volume, uint32_t fadeMs);
    int32_t SetMasterMute(bool mute);

    // The engine update's two steps.
    void FlushPending();
    void RefreshChannels();

    // For tests.
    CQmslStreamChannelSet& Core() { return m_core; }
    StreamRequest PendingRequest(uint32_t index);

private:
    struct ChannelRecord {
        uint32_t index = 0;
        uint32_t handle = 0;
        uint32_t state = 0;
        StreamRequest request;
        bool inUse = false;
        bool is3D = false;
    };
    // Channel of a good handle, else null.
    ChannelRecord* Lookup(uint32_t handle);
    ChannelRecord* Choose(uint32_t mask);
    void TakeOffList(uint32_t index);
    int32_t Start(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                  const StreamVoicePlayParams& params, const Stream3DValues* values,
                  uint32_t* handle);
    template <typename Apply>
    int32_t ForHandle(uint32_t handle, Apply apply);
    template <typename Apply>
    int32_t ForMask(uint32_t mask, Apply apply);
    void Reset();

    CQmslEngine* m_engine;
    CQmslStreamChannelSet m_core;
    qmgl::NativeCriticalSection m_lock;  // the pool lock
    int32_t m_registration = -1;
    // Channel indices in the order they were taken (oldest first).
    uint32_t m_inUse[kMaxStreamChannels] = {};
    uint32_t m_inUseCount = 0;
    ChannelRecord* m_records = nullptr;
    uint32_t m_count = 0;
};

}  // namespace qmsl
