// qmgl::ParticleEmitter: one emitter record inside an effect's emitter data,
// used in place. The first 512 bytes are common to every particle type; the
// bytes from 512 on are the type's own (read through TypeField).
//
// Offsets marked "s-r" are self-relative: counted from the field that holds
// them, 0 meaning absent.
//
// Thread rules: a record belongs to the emitter object that owns its copy of
// the effect data; it is updated on one thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

struct S_PARTICLE_CHUNK;
struct S_PARTICLE_POOL_BLOCK;

// Bits of the state word.
constexpr uint32_t kEmitterStateBlendMask = 0xF;
constexpr uint32_t kEmitterStateResetDone = 1u << 4;
constexpr uint32_t kEmitterStateUpdateEnabled = 1u << 5;
constexpr uint32_t kEmitterStateNoCpuStorage = 1u << 6;
constexpr uint32_t kEmitterStateGrowGeneral = 1u << 7;  // further blocks from the general allocator
constexpr uint32_t kEmitterStateGrowPool = 1u << 8;     // further blocks from the work pool
constexpr uint32_t kEmitterFlagGpu = 1u << 9;           // simulated by the GPU particle path
constexpr uint32_t kEmitterStateGpuBufferDirty = 1u << 11;

// Attribute slots of the offset table that the particle core reads.
constexpr int32_t kAttributeSlotCount = 80;
constexpr int32_t kAttributeHookValue = 3;
constexpr int32_t kAttributeOrientation = 5;
constexpr int32_t kAttributePosition = 6;
constexpr int32_t kAttributeResource = 27;
constexpr int32_t kAttributeFloatAlpha = 39;
constexpr int32_t kAttributeSerial = 57;
constexpr int32_t kAttributeModelHandle = 58;
// Not attributes: the fixed part of the particle record (where the template
// has its gap) and the reduction applied to offsets beyond it.
constexpr int32_t kAttributeFixedSize = 76;
constexpr int32_t kAttributeFixedReduction = 77;

// The per-type part starts here; the largest type's fields end before 608.
constexpr uint32_t kParticleEmitterCommonBytes = 512;
constexpr uint32_t kParticleEmitterTypeBytes = 96;

using ParticleHook = uint32_t (*)(void* emitter, void* particle, float value);

struct ParticleEmitter {
    int32_t recordSize;
    int32_t typeIndex;  // row of ParticleTypeTable, 0-14
    uint32_t flags;     // the state word: kEmitterState* bits
    uint32_t capacity;
    uint32_t capacityFactor;
    int32_t paramsOffset;        // s-r: parameter block (stride first, the 32-byte template)
    int32_t effectHeaderOffset;  // s-r: header of the effect data holding the record
    int32_t initialiserOffset;   // s-r: count, then the initialiser kinds
    int32_t attributeOffsets[kAttributeSlotCount];
    S_PARTICLE_POOL_BLOCK* workPool;
    S_PARTICLE_CHUNK* firstBlock;
    S_PARTICLE_CHUNK* currentBlock;
    uint64_t counter;
    ParticleHook hook;
    void* hookContext;
    ParticleHook hook2;
    void* hookContext2;
    void* modelOwner;
    void* linkA;
    void* linkB;
    void* gpuManager;
    void* gpuBuffers[2];
    uint8_t reserved464[16];
    int32_t spawnSourceOffset;   // s-r
    int32_t factoryLinkOffset;   // s-r
    float spawnAccumulator;
    uint32_t pendingSpawns;
    uint32_t createCount;
    uint32_t ringPosition;
    int32_t parentTransformOffset;  // s-r, types 10 and 11
    // s-r: the locator of the generator that feeds the emitter, written by
    // that generator's reset.
    int32_t generatorLocatorOffset;
    uint8_t typeFields[kParticleEmitterTypeBytes];

    // A self-relative field resolved, or null when it is 0.
    template <typename T>
    T* Resolve(const int32_t& field) const
    {
        if (field == 0)
            return nullptr;
        return reinterpret_cast<T*>(SelfRelative(&field, field));
    }
    uint8_t* Params() const { return Resolve<uint8_t>(paramsOffset); }
    // The particle stride: the parameter block's first word (0 without one).
    uint32_t Stride() const
    {
        const uint8_t* params = Params();
        uint32_t stride = 0;
        if (params != nullptr)
            std::memcpy(&stride, params, sizeof(stride));
        return stride;
    }
    // A field of the type's own part, by its byte offset in the record.
    template <typename T>
    T TypeField(uint32_t offset) const
    {
        T value;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(this) + offset, sizeof(T));
        return value;
    }
    template <typename T>
    void SetTypeField(uint32_t offset, T value)
    {
        std::memcpy(reinterpret_cast<uint8_t*>(this) + offset, &value, sizeof(T));
    }

    // Draw-side queries (particle_emitter_draw_queries.cpp). Drawable unless
    // the emitter fades with its instance and the owner's intensity is below
    // the floor.
    bool IsDrawable() const;
    // The 32-byte mesh part (an EffectModelPart) a type-7 emitter draws: null
    // when its mesh flag is 0, it has no mesh, or the part index is not below
    // the mesh's part count.
    const void* GetMeshPart() const;
};
static_assert(offsetof(ParticleEmitter, attributeOffsets) == 32, "attribute table at 32");
static_assert(offsetof(ParticleEmitter, workPool) == 352, "runtime part at 352");
static_assert(offsetof(ParticleEmitter, hook) == 384, "hooks at 384");
static_assert(offsetof(ParticleEmitter, modelOwner) == 416, "model owner at 416");
static_assert(offsetof(ParticleEmitter, gpuBuffers) == 448, "GPU buffers at 448");
static_assert(offsetof(ParticleEmitter, spawnSourceOffset) == 480, "spawn links at 480");
static_assert(offsetof(ParticleEmitter, parentTransformOffset) == 504, "parent transform at 504");
static_assert(offsetof(ParticleEmitter, generatorLocatorOffset) == 508, "generator-locator link at 508");
static_assert(offsetof(ParticleEmitter, typeFields) == kParticleEmitterCommonBytes, "type part at 512");

// Emitter-particles (types 3 and 8) own child emitters: a count and an s-r
// table of s-r offsets to the child records.
constexpr uint32_t kCompositeChildCountOffset = 544;
constexpr uint32_t kCompositeChildTableOffset = 560;
bool IsCompositeEmitterType(int32_t type);
// Type 7 (mesh particles): the mesh flag (uint16), the s-r int32 to the
// mesh-part index, and the effect model drawn (a run-time pointer: a file's
// bytes there are cleared before use).
constexpr int32_t kMeshEmitterType = 7;
constexpr int32_t kMeshElementEmitterType = 14;  // type 7 with per-particle elements
constexpr uint32_t kMeshEmitterFlagAt = 578;
constexpr uint32_t kMeshEmitterPartIndexAt = 584;
constexpr uint32_t kMeshEmitterModelAt = 592;
// Type 9 (ribbons): the 16 bytes at 560 that a type-8 owner writes at run
// time (the vertex routine's context first).
constexpr int32_t kRibbonEmitterType = 9;
constexpr uint32_t kRibbonEmitterContextAt = 560;
constexpr uint32_t kRibbonEmitterContextBytes = 16;
// Type 8 keeps its point list's pointer at this byte of its parameter block.
constexpr uint32_t kType8PointListParamsAt = 56;
// Clears the type's run-time pointers of the per-type part (types 7, 9 and
// 14) and type 8's point-list pointer, which effect data cannot hold: the
// file's bytes there mean nothing.
void ClearEmitterRunTimeWords(ParticleEmitter* emitter);
// Whether the emitter is drawn at its owner's intensity (IsDrawable).
inline bool IsDrawnAtIntensity(const ParticleEmitter* emitter)
{
    return emitter->IsDrawable();
}

// The number of child emitters (0 for other types) and child `index`
// (null past the count or for an absent entry).
uint32_t GetChildEmitterCount(const ParticleEmitter* emitter);
ParticleEmitter* GetChildEmitter(const ParticleEmitter* emitter, uint32_t index);

}  // namespace qmgl
