// qmgl::CEffectHandle: one started (or prototype) effect as the game holds
// it: its instances, stored inline behind the handle in one allocation, and
// what they share: the texture pack, flags summarised from the emitters, the
// volume field of GPU particles, an optional 32-byte trailer copied from the
// effect file, and a small ring of time steps that carries the update
// thread's steps to the render thread.
//
// Made three ways, each returning one reference or null: Read (an effect
// file in a stream), Build (an effect file in memory), Clone (a prototype).
//
// Thread rules: the reference count is atomic (release from any thread).
// The ring is guarded by the handle's own lock: the update thread pushes and
// commits, the render thread takes. Mode bytes are written by one side each.
// Texture pack changes and the emitter teardown run under the process-wide
// effect handle lock when one is installed. Everything else runs under the
// game's effect mutex. Instance indices are the caller's to keep in range.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/atomic_resource.h"
#include "qmgl/effect/gpu/gpu_volume_field.h"

namespace qmgl {

class CEffectFile;
class CEffectInstance;
class CEffectModel;
class CInputStream;
class CResource;
class CTextureSet;
class IMemoryAllocator;
struct S_EFFECT_FILE_HEADER;

// Flags of a handle.
constexpr uint32_t kEffectHandleFileFlagsMask = 0x3F;    // bits 0-5: header flag bits 16-21
constexpr uint32_t kEffectHandleFlagCleared = 1u << 6;   // cleared for a handle read from a file
constexpr uint32_t kEffectHandleFlagGpuActive = 1u << 7;
constexpr uint32_t kEffectHandleFlagGpuSimulated = 1u << 8;
constexpr uint32_t kEffectHandleFlagType10 = 1u << 9;
constexpr uint32_t kEffectHandleFlagType11 = 1u << 10;
constexpr uint32_t kEffectHandleFlagType12 = 1u << 11;
constexpr uint32_t kEffectHandleFlagSkipNotify = 1u << 12;
// Header flag bits read by the handle.
constexpr uint32_t kEffectFileFlagSkipNotify = 0x1;
constexpr uint32_t kEffectFileFlagsShift = 16;

constexpr uint32_t kEffectTimeStepSlots = 4;
// Handles are a few instances; a count whose handle would exceed this is a
// broken file.
constexpr uint64_t kEffectHandleMaxBytes = 16ull << 20;

// Installs the process-wide effect handle lock (null: none; the operations
// that use it then run unlocked). The word is 0 free, 1 held, 2 held while
// another thread waits.
void SetEffectHandleLock(std::atomic<int32_t>* word);

class CEffectHandle final : public CAtomicResource {
public:
    // Bytes of a handle with `instanceCount` instances (64-bit, cannot wrap).
    static uint64_t SizeFor(uint32_t instanceCount);

    // A null allocator means the engine context's. `pool` goes to every
    // emitter of the instances (the particle work pool, or null).
    static CEffectHandle* Read(CInputStream* stream, IMemoryAllocator* allocator, void* pool);
    static CEffectHandle* Build(const CEffectFile* file, IMemoryAllocator* allocator, void* pool);
    static CEffectHandle* Clone(const CEffectHandle* prototype, IMemoryAllocator* allocator, void* pool);

    // Reads the instances again into a handle whose instances hold no objects
    // and which has no trailer (the count must be the handle's); the trailer
    // too when the header says so. Flags and time steps stay. False at the
    // first failure.
    bool ReloadFromData(const CEffectFile* file, void* pool);
    // The stream is positioned behind the header given (its offset table next).
    bool ReloadFromStream(CInputStream* stream, void* pool, const S_EFFECT_FILE_HEADER& header);

    // Tears the instances down and frees the handle; runs at the last release.
    void Destroy() override;

    // Flags.
    uint32_t GetFlags() const { return m_flags; }
    // Bits 0-5 from the header, bit 12 from header bit 0, then the emitter bits.
    void UpdateFlags(const S_EFFECT_FILE_HEADER& header);
    void SetHeaderFlagBits(const S_EFFECT_FILE_HEADER& header);
    void RefreshGpuActiveFlag();
    void RefreshGpuSimulatedFlag();
    void RefreshType12Flag();
    void RefreshGpuTypeFlags();
    // Replaces bits 4-5 by `value` (0-3).
    void SetFlagBits45(uint32_t value);
    // Sets bit 12 when true; false leaves it as it is.
    void SetSkipNotify(bool skip);

    // Time steps (see the class comment for the threads).
    // Never fails: a full ring merges its two oldest steps. The pending count.
    uint32_t PushTimeStep(float dt);
    uint32_t CommitTimeSteps();
    // Commit, then every instance's mode byte 0 into byte 1.
    uint32_t CommitForDraw();
    // Take, then every instance's mode byte 1 into byte 2.
    uint32_t TakeTimeSteps();
    uint32_t TakeTimeStepsOnly();
    float GetTakenStep(uint32_t index) const { return m_takenSteps[index]; }
    uint32_t GetTakenCount() const { return m_takenCount; }
    void ClearTakenSteps() { m_takenCount = 0; }
    void ResetTimeSteps();
    uint32_t GetPendingSteps() const { return m_pendingSteps; }
    uint32_t GetReadIndex() const { return m_readIndex; }
    uint32_t GetCommittedEnd() const { return m_committedEnd; }
    float GetRingSlot(uint32_t slot) const { return m_ring[slot]; }

    // Instances.
    uint32_t GetInstanceCount() const { return m_instanceCount; }
    CEffectInstance* GetInstance(uint32_t index) const;
    // Byte 0 of every instance's mode: 3 shown, 0 hidden.
    void SetInstanceMode(bool shown);
    bool IsAnyInstanceShown() const;
    // Clears the attach target of every instance attached to `parent`; true
    // when any was.
    bool DetachParent(const void* parent);
    // Unless bit 12 is set, the notify walk over every emitter.
    void NotifyEmitters();
    // Column 32 (SyncStamp) of every emitter of every instance.
    void BroadcastSyncStamp(uint32_t stamp);
    // Sums over the instances' objects: their particle counts (the objects'
    // GetGpuParticleCount), type-10 and type-11 record counts.
    uint32_t CountEmitterItems() const;
    uint32_t CountTypeA() const;
    uint32_t CountTypeB() const;
    // The particles of every emitter of every instance.
    uint32_t CountParticles() const;
    // Under the handle lock, gives the model (or null) to every emitter
    // object of every instance.
    void SetModel(CEffectModel* model);
    // Ors one bit per draw kind used by any emitter of any instance (type-3
    // children included) into the 18-word mask (particle_draw_kinds.h).
    void CollectDrawKinds(uint32_t mask[18]) const;
    // True when a word of the nine-word mask shares a bit with category A,
    // B or C of the draw-kind masks filled when the first system was made.
    static bool UsesDrawKindsA(const uint32_t mask[9]);
    static bool UsesDrawKindsB(const uint32_t mask[9]);
    static bool UsesDrawKindsC(const uint32_t mask[9]);

    // Texture pack (one reference held; the texture list of the handle's
    // GPU draws) and volume field (slot 0 only).
    void SetTexturePack(CTextureSet* pack);
    CTextureSet* GetTexturePack() const { return m_texturePack; }
    void SetVolumeField(uint32_t slot, uint64_t key, CResource* texture, const float minimum[4],
                        const float maximum[4]);
    uint64_t GetVolumeField(uint32_t slot, float scale[4], float offset[4]) const;
    CResource* GetVolumeTexture() const { return m_volume.texture; }
    // The record the GPU update passes read (RecordGpuParticlePass's volume field).
    const S_GPU_VOLUME_FIELD* GetVolumeFieldRecord() const { return &m_volume; }

    // The trailer copied from the file, or null.
    const uint8_t* GetTrailer() const { return m_trailer; }

    // The host's list.
    void InsertAfter(CEffectHandle* other);
    void InsertBefore(CEffectHandle* other);
    void Unlink();
    CEffectHandle* GetPrevious() const { return m_previous; }
    CEffectHandle* GetNext() const { return m_next; }

private:
    CEffectHandle(IMemoryAllocator* allocator, uint32_t instanceCount);
    ~CEffectHandle() override;
    // Allocates and constructs a handle; null when the size is refused or
    // memory is short.
    static CEffectHandle* Make(IMemoryAllocator* allocator, uint32_t instanceCount);
    // Destroys a half-built handle; always null.
    CEffectHandle* Fail();
    bool CopyTrailer(const uint8_t* source);
    // The instances (and trailer) from a stream behind the header, or from a
    // whole image; the header's count must be the handle's.
    bool LoadFromStream(CInputStream* stream, const S_EFFECT_FILE_HEADER& header, void* pool);
    bool LoadFromImage(const uint8_t* image, uint32_t size, void* pool);
    // The end of construction shared by Read and Build.
    void FinishFromFile(const S_EFFECT_FILE_HEADER& header);
    void TakeLocked();
    void LockRing() const;
    void UnlockRing() const;

    CEffectHandle* m_previous = nullptr;
    CEffectHandle* m_next = nullptr;
    IMemoryAllocator* m_allocator;
    CTextureSet* m_texturePack = nullptr;
    uint8_t* m_trailer = nullptr;
    // The ring and its indices: under m_ringLock.
    float m_ring[kEffectTimeStepSlots] = {};
    uint32_t m_pendingSteps = 0;
    uint32_t m_readIndex = 0;
    uint32_t m_committedEnd = 0;
    uint32_t m_takenCount = 0;
    float m_takenSteps[kEffectTimeStepSlots] = {};
    // 0 free, 1 held, 2 held with a waiter; a waiter blocks on the word
    // until the holder's release.
    mutable std::atomic<int32_t> m_ringLock{0};
    S_GPU_VOLUME_FIELD m_volume = {};
    uint32_t m_instanceCount;
    uint32_t m_flags = 0;
};

}  // namespace qmgl
