// CQmslVoicePool: the library's handle for playing cues out of wave banks.
// It owns a fixed array of voice slots (2D slots first, then 3D), each
// addressed by a 32-bit voice handle, and the pool core that actually plays.
// Operations only record requests under the pool lock and set change bits;
// the engine update (bit 0) applies them and, once a sound has ended and its
// handle was released, returns its slot to the free list. LoadBank,
// UnloadBank and SetMasterGain run through the engine's worker.
//
// Thread rules: any thread may call any operation. Lock order: worker lock,
// engine lock, pool lock. Voice enumeration goes through
// QmslVoiceEnumerator, which holds the pool lock for its lifetime (one
// enumerator per thread at a time).
#pragma once
#include <cstdint>

#include "qmgl/core/native_critical_section.h"
#include "qmsl/voicepool/qmsl_list.h"
#include "qmsl/voicepool/voice_pool_core.h"
#include "qmsl/voicepool/voice_slot.h"

namespace qmsl {

class CQmslEngine;

// Results of the pool beyond the engine's.
constexpr int32_t kQmslBadHandle = -6;
constexpr int32_t kQmslNoFreeSlot = -7;
// The most voice slots of one pool.
constexpr uint32_t kMaxVoiceSlots = 240;

struct QmslVoicePlayParams {
    uint8_t row = 0;
    uint8_t bank = 0;
    uint8_t cue = 0;
    uint8_t note = 60;
    float volume = 1.0f;
    float pitch = 0.0f;  // octaves
    float gain = 1.0f;   // with play flag bit 2
    uint32_t cutoff = 0;
    uint32_t groupMask = 0;
    uint8_t selector = 0;
    uint8_t variation = 0;
    uint32_t startWord = 0;  // start offset, ms
    float pan = 0.0f;
};

struct QmslVoicePlayParams3D {
    uint8_t row = 0;
    uint8_t bank = 0;
    uint8_t cue = 0;
    uint8_t note = 60;
    float volume = 1.0f;
    float pitch = 0.0f;
    float gain = 1.0f;
    uint32_t cutoff = 0;
    uint32_t groupMask = 0;
    uint8_t selector = 0;
    uint8_t variation = 0;
    uint32_t startWord = 0;
    float position[4] = {};
    float velocity[4] = {};
    float minDistance = 1.0f;
    float maxDistance = 1e9f;
    uint32_t distanceExtra[2] = {};
};

struct QmslVoice3DParams {
    float position[4] = {};
    float velocity[4] = {};
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};
// Update3D selection.
constexpr uint32_t k3DPosition = 1;
constexpr uint32_t k3DVelocity = 2;
constexpr uint32_t k3DDistances = 0xC;

struct QmslVoiceInfo {
    uint32_t handle = 0;
    uint32_t kind = 0;  // 1 2D, 2 3D
    uint32_t statusIndex = 0;
    uint32_t updateCounter = 0;
    uint8_t row = 0, bank = 0, cue = 0, note = 0;
    float volume = 0.0f;
    float pitch = 0.0f;
    uint32_t cutoff = 0;
    uint8_t selector = 0, variation = 0;
    float pan = 0.0f;  // 2D
    float position[4] = {};  // 3D
    float velocity[4] = {};
    float distances[4] = {};
};

// GetState values.
constexpr uint32_t kVoiceSounding = 1;
constexpr uint32_t kVoicePlayPending = 2;
constexpr uint32_t kVoicePaused = 4;

class CQmslVoicePool {
public:
    static uint32_t GetRequiredSize(const QmslVoicePoolConfig* config);
    static int32_t Create(CQmslVoicePool** out, CQmslEngine* engine,
                          const QmslVoicePoolConfig* config, void* memory, uint32_t memorySize);
    static CQmslVoicePool* Destroy(CQmslVoicePool* pool);

    int32_t Shutdown(bool keepRegistration);
    int32_t GetSlot() const { return m_slot; }
    int32_t GetConfig(QmslVoicePoolConfig* out) const;

    int32_t Play(uint32_t flags, const QmslVoicePlayParams& params, uint32_t* outHandle);
    int32_t Play3D(uint32_t flags, const QmslVoicePlayParams3D& params, uint32_t* outHandle);
    int32_t GetState(uint32_t handle, uint32_t* out);
    int32_t GetVoiceInfo(uint32_t handle, QmslVoiceInfo* out);
    int32_t Release(uint32_t handle);
    int32_t ReleaseAll();
    int32_t Stop(uint32_t handle, uint32_t mode, uint32_t fadeMs);
    int32_t StopAll(uint32_t mode, uint32_t fadeMs);
    int32_t StopRow(uint32_t row, uint32_t mode, uint32_t fadeMs);
    int32_t Pause(uint32_t handle);
    int32_t Resume(uint32_t handle);
    int32_t PauseAll();
    int32_t ResumeAll();
    int32_t PauseGroup(uint32_t groupMask);
    int32_t ResumeGroup(uint32_t groupMask);
    int32_t SetVolume(uint32_t handle, float volume);
    int32_t SetPitch(uint32_t handle, float octaves);
    int32_t SetPan(uint32_t handle, float pan);
    int32_t SetGain(uint32_t handle, float gain);
    int32_t SetCutoff(uint32_t handle, uint32_t hz);
    int32_t SetPosition(uint32_t handle, float x, float y, float z);
    int32_t SetPositionVelocity(uint32_t handle, float x, float y, float z, float vx, float vy,
                                float vz);
    int32_t Update3D(uint32_t handle, const QmslVoice3DParams& params, uint32_t flags);
    int32_t SetGroupVolume(uint32_t groupMask, float volume);
    int32_t SetGroupPitch(uint32_t groupMask, float octaves);
    int32_t SetGroupCutoff(uint32_t groupMask, uint32_t hz);
    int32_t SetGroupGain(uint32_t groupMask, float gain);

    int32_t LoadBank(uint32_t row, uint32_t slot, const QmslBankRecord* bank);
    int32_t UnloadBank(uint32_t row, uint32_t slot);
    int32_t GetBankData(uint32_t row, uint32_t slot, const void** header, const void** data);
    int32_t GetBankRecord(uint32_t row, uint32_t slot, const void** header);
    int32_t GetOutputSelector(uint32_t row, uint32_t slot, uint8_t* out);
    int32_t SetOutputSelector(uint32_t row, uint32_t slot, uint8_t value);
    int32_t GetRowInfo(uint32_t row, QmslRowParams* out);
    int32_t SetRowParams(uint32_t row, const QmslRowParams& params, uint32_t flags);
    int32_t GetMasterGain(float* out);
    int32_t SetMasterGain(float gain, uint32_t fadeMs);
    int32_t SetMasterMute(bool mute);
    int32_t GetCueDuration(uint32_t row, uint32_t slot, uint32_t cue, uint32_t extra,
                           int32_t* outMs);
    int32_t GetCueInfo(uint32_t row, uint32_t slot, uint32_t cue, uint32_t extra,
                       QmslCueInfo* out);
    int32_t GetCueInfoWide(uint32_t row, uint32_t slot, uint32_t cue, uint32_t extra,
                           QmslCueInfoWide* out);
    int32_t QueryCues(uint32_t row, uint32_t slot, uint8_t* pairs, uint32_t count);
    int32_t Sync();

    // The engine update's two steps (bit 0).
    void ApplyPending();
    void PostUpdate();

    // For tests and the benchmark.
    const CQmslVoicePoolCore& Core() const { return m_core; }
    // The core itself, for single-threaded tests and measurements that drive
    // it directly; no other pool operation may run meanwhile.
    CQmslVoicePoolCore& CoreForBenchmarks() { return m_core; }
    uint32_t FreeSlots2D() const { return m_free2D.count; }
    uint32_t FreeSlots3D() const { return m_free3D.count; }
    uint32_t ActiveSlots() const { return m_activeSlots.count; }

private:
    friend class QmslVoiceEnumerator;
    explicit CQmslVoicePool(CQmslEngine* engine);
    ~CQmslVoicePool();
    int32_t Init(const QmslVoicePoolConfig& config, uint8_t* memory);
    void Reset();
    QmslVoiceSlot* Lookup(uint32_t handle);
    QmslVoiceSlot* Take(bool positional, uint32_t* outHandle);
    void ReleaseSweep();
    void CancelBankChanges(uint32_t row, uint32_t slot);
    template <typename Work>
    int32_t RunBankJob(uint32_t row, uint32_t slot, Work work);
    void FillInfo(const QmslVoiceSlot& slot, QmslVoiceInfo* out, bool full) const;
    template <typename F>
    void ForEachActive(F&& f);
    static void StopSlot(QmslVoiceSlot* slot, uint32_t mode, uint32_t fadeMs);
    static void PauseSlot(QmslVoiceSlot* slot);
    static void ResumeSlot(QmslVoiceSlot* slot);

    bool BeginVoiceEnum();
    int32_t NextVoiceInfo(QmslVoiceInfo* out);
    void EndVoiceEnum();

    CQmslEngine* m_engine;
    CQmslVoicePoolCore m_core;
    qmgl::NativeCriticalSection m_lock;  // the pool lock
    int32_t m_slot = -1;
    QmslVoicePoolConfig m_config;
    QmslList<QmslVoiceSlot> m_free2D;
    QmslList<QmslVoiceSlot> m_free3D;
    QmslList<QmslVoiceSlot> m_activeSlots;
    // Enumeration state, guarded by the pool lock that the enumerating
    // thread holds from Begin to End.
    bool m_enumerating = false;
    QmslVoiceSlot* m_cursor = nullptr;
    QmslVoiceSlot* m_slots = nullptr;
    uint8_t* m_status = nullptr;
};

// Walks the active voices of a pool. While it lives, the pool lock is held
// by this thread, so other threads block on every pool operation; the
// destructor releases it on every path.
class QmslVoiceEnumerator {
public:
    explicit QmslVoiceEnumerator(CQmslVoicePool* pool);
    ~QmslVoiceEnumerator();
    QmslVoiceEnumerator(const QmslVoiceEnumerator&) = delete;
    QmslVoiceEnumerator& operator=(const QmslVoiceEnumerator&) = delete;

    // True when at least one voice was active at the start.
    bool Any() const { return m_running; }
    // 1 with the next voice's record, 0 at the end.
    int32_t Next(QmslVoiceInfo* out);

private:
    CQmslVoicePool* m_pool;
    bool m_running;
};

}  // namespace qmsl
