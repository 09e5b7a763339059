#include "qmgl/effect/particle/particle_update.h"

#include <cmath>
#include <cstring>

#include "qmgl/effect/emitter/particle_spawn_block.h"
#include "qmgl/effect/particle/types/particle_box_types.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/types/particle_composite_types.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/models/particle_model_service.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/types/particle_mesh_types.h"
#include "qmgl/effect/particle/trail/particle_trail_types.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/module/texture_anim_controller.h"

namespace qmgl {

namespace {

constexpr S_PARTICLE_LAYOUT kNoParticleLayout = {-1, -1, -1, -1, -1};
constexpr S_PARTICLE_LAYOUT kParticleLayouts[kParticleTypeCount] = {
    {96, 108, 104, 51, 64},    // 0 billboard
    {96, 108, 104, 51, 64},    // 1 billboard with the turn margin
    {144, 156, 152, 51, 64},   // 2 oriented quad
    {-1, 320, 324, -1, -1},    // 3 emitter-particle: float alpha, age before life
    {96, 108, 104, 87, -1},    // 4 trail
    {-1, 108, 104, 87, -1},    // 5 trail without UV animation
    {160, 172, 168, 135, -1},  // 6 two-row trail
    {160, 172, 168, 51, 64},   // 7 mesh
    {128, 140, 136, 51, -1},   // 8 emitter-particle
    {-1, 220, 216, 67, -1},    // 9 ribbon
    kNoParticleLayout,                 // 10 GPU sub-particles
    kNoParticleLayout,                 // 11
    {176, 188, 184, -1, 80},   // 12 box: float alpha
    {192, 204, 200, -1, 96},   // 13 box: float alpha
    {176, 188, 184, 51, 64},   // 14 mesh with elements
};

// Per-type part of the emitter record for the two update shapes.
constexpr uint32_t kUpdateUvAnimationAt = 512;
constexpr uint32_t kUpdateMotionAt = 516;
constexpr uint32_t kUpdatePreCountAt = 520;
constexpr uint32_t kUpdateDataFlagsAt = 528;
constexpr uint32_t kUpdatePostCountAt = 532;
constexpr uint32_t kUpdateSpawnBlockAt = 540;
constexpr uint32_t kCompositeMotionAt = 512;
constexpr uint32_t kCompositeCountAt = 516;
constexpr uint32_t kCompositeDataFlagsAt = 524;
constexpr uint32_t kType8UvAnimationAt = 580;
// The GPU sub-particle types keep only their one module list (count, s-r
// table) among these fields; their 512 is the main emitter link and their
// 536-551 hold floats of their own.
constexpr int32_t kSubParticleTypeFirst = 10;
constexpr int32_t kSubParticleTypeLast = 11;
constexpr uint32_t kSubParticleCountAt = 516;

// Matrix and transform state of the emitter-particles.
constexpr int32_t kType3MatrixAt = 32;
constexpr int32_t kType3TransformAt = 96;
constexpr int32_t kType8MatrixAt = 64;
constexpr int32_t kType8TransformAt = 144;
constexpr int32_t kType8TimeStateAt = 128;

// Particle record fields that hold pointers.
constexpr uint32_t kResourceUseCountAt = 8;
constexpr uint32_t kGpuBlockTransformAt = 16;

template <typename T>
T* UpdateAt(void* base, int32_t offset)
{
    return reinterpret_cast<T*>(static_cast<uint8_t*>(base) + offset);
}

uint16_t& UpdateFlagsOf(void* particle)
{
    return static_cast<S_PARTICLE_RECORD_LINKS*>(particle)->flags;
}

// An s-r field of the per-type part, resolved.
void* UpdateTypeBlock(const ParticleEmitter* emitter, uint32_t at)
{
    const auto* field = reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(emitter) + at);
    return emitter->Resolve<void>(*field);
}

// An attribute's offset when `bytes` bytes of it fit the stride, else -1.
int32_t UpdateAttributeOf(const ParticleEmitter* emitter, int32_t slot, uint32_t bytes)
{
    const int32_t offset = emitter->attributeOffsets[slot];
    if (offset < 0 || uint64_t{static_cast<uint32_t>(offset)} + bytes > emitter->Stride())
        return -1;
    return offset;
}

bool UsesFloatAlpha(int32_t type)
{
    return type == 3 || type == 12 || type == 13;
}

// 1: transparent, 0: not, -1: the type's alpha is a float with no attribute.
int32_t Transparency(const ParticleEmitter* emitter, const void* particle)
{
    if (UsesFloatAlpha(emitter->typeIndex)) {
        const int32_t at = UpdateAttributeOf(emitter, kAttributeFloatAlpha, sizeof(float));
        if (at < 0)
            return -1;
        return LoadField<float>(particle, at) < kParticleAlphaFloatThreshold ? 1 : 0;
    }
    const int32_t at = ParticleLayoutOf(emitter->typeIndex).alphaByte;
    if (at < 0)
        return -1;
    return LoadField<uint8_t>(particle, at) < kParticleAlphaByteThreshold ? 1 : 0;
}

void RunModules(uint32_t count, const int32_t* table, void* particle, float dt)
{
    for (uint32_t i = 0; i < count; ++i) {
        // Module tables need not be aligned in the data.
        const void* at = reinterpret_cast<const uint8_t*>(table) + 4 * uint64_t{i};
        const auto entry = LoadField<int32_t>(at, 0);
        if (entry == 0)
            continue;
        auto* modifier = reinterpret_cast<S_PARTICLE_MODIFIER*>(SelfRelative(at, entry));
        const auto kind = static_cast<uint32_t>(modifier->kind);
        if (kind < kParticleModifierKindCount)
            ParticleModifierTable[kind].Apply(modifier, particle, particle, dt);
    }
}

void RunMotion(ParticleEmitter* emitter, void* motion, void* particle, float dt)
{
    if (motion == nullptr)
        return;
    if ((UpdateFlagsOf(particle) & kParticleMotionFrozen) == 0) {
        const auto* row = LoadField<const S_PARTICLE_MOVER_OPERATIONS*>(motion, kParticleMotionRowAt);
        // The row word comes with the data: only a mover row or one code
        // registered runs.
        if (IsParticleMotionRow(row) && row->apply != nullptr)
            row->apply(motion, emitter, particle, dt);
    }
    SyncParticleModel(emitter, particle);
}

bool DiesOfAge(float age, float life)
{
    return age * kParticleLifeFactor >= life;
}

void UpdateComposite(ParticleEmitter* emitter, void* particle, float dt)
{
    const S_PARTICLE_LAYOUT& layout = ParticleLayoutOf(emitter->typeIndex);
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    if ((UpdateFlagsOf(particle) & kParticleRunning) == 0) {
        dt = 0.0f;
    } else {
        const float age = LoadField<float>(particle, layout.age);
        const float life = LoadField<float>(particle, layout.life);
        if ((fields.dataFlags & kParticleDataDieAtLife) != 0 && DiesOfAge(age + dt, life)) {
            KillParticle(emitter, particle, emitter->currentBlock);
            return;
        }
        if (fields.preCount != 0) {
            RunModules(fields.preCount, fields.preTable, particle, dt);
            if ((fields.dataFlags & kParticleDataDieTransparent) != 0 && Transparency(emitter, particle) == 1) {
                KillParticle(emitter, particle, emitter->currentBlock);
                return;
            }
        }
    }
    RunMotion(emitter, fields.motion, particle, dt);
    const bool type3 = emitter->typeIndex == 3;
    UpdateChildEmitterTransform(UpdateAt<uint8_t>(particle, type3 ? kType3TransformAt : kType8TransformAt),
                                UpdateAt<float>(particle, type3 ? kType3MatrixAt : kType8MatrixAt), dt);
    if (!type3) {
        if (const S_TEXTURE_ANIM_OPERATIONS* uv = TextureAnimOperations(fields.uvAnimation))
            uv->advance(fields.uvAnimation, UpdateAt<float>(particle, kType8TimeStateAt));
    }
    if (fields.spawnBlock != nullptr)
        ParticleSpawnAtParticle(fields.spawnBlock, emitter, particle);
    StoreField(particle, layout.age, LoadField<float>(particle, layout.age) + dt);
}

}  // namespace

const S_PARTICLE_LAYOUT& ParticleLayoutOf(int32_t type)
{
    if (type < 0 || type >= kParticleTypeCount)
        return kNoParticleLayout;
    return kParticleLayouts[type];
}

S_PARTICLE_UPDATE_FIELDS GetParticleUpdateFields(const ParticleEmitter* emitter)
{
    S_PARTICLE_UPDATE_FIELDS fields{};
    auto count = [emitter](uint32_t at) {
        const int32_t value = emitter->TypeField<int32_t>(at);
        return value > 0 ? static_cast<uint32_t>(value) : 0u;
    };
    auto table = [emitter](uint32_t at) { return static_cast<const int32_t*>(UpdateTypeBlock(emitter, at)); };
    if (emitter->typeIndex >= kSubParticleTypeFirst && emitter->typeIndex <= kSubParticleTypeLast) {
        fields.preCount = count(kSubParticleCountAt);
        fields.preTable = table(kSubParticleCountAt + 4);
    } else if (IsCompositeEmitterType(emitter->typeIndex)) {
        fields.motion = UpdateTypeBlock(emitter, kCompositeMotionAt);
        fields.preCount = count(kCompositeCountAt);
        fields.preTable = table(kCompositeCountAt + 4);
        fields.dataFlags = emitter->TypeField<uint32_t>(kCompositeDataFlagsAt);
        fields.spawnBlock = UpdateTypeBlock(emitter, kCompositeSpawnBlockAt);
        if (emitter->typeIndex == 8)
            fields.uvAnimation = UpdateTypeBlock(emitter, kType8UvAnimationAt);
    } else {
        fields.uvAnimation = UpdateTypeBlock(emitter, kUpdateUvAnimationAt);
        fields.motion = UpdateTypeBlock(emitter, kUpdateMotionAt);
        fields.preCount = count(kUpdatePreCountAt);
        fields.preTable = table(kUpdatePreCountAt + 4);
        fields.dataFlags = emitter->TypeField<uint32_t>(kUpdateDataFlagsAt);
        fields.postCount = count(kUpdatePostCountAt);
        fields.postTable = table(kUpdatePostCountAt + 4);
        fields.spawnBlock = UpdateTypeBlock(emitter, kUpdateSpawnBlockAt);
    }
    if (fields.preTable == nullptr)
        fields.preCount = 0;
    if (fields.postTable == nullptr)
        fields.postCount = 0;
    return fields;
}

void UpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    if (IsCompositeEmitterType(emitter->typeIndex)) {
        UpdateComposite(emitter, particle, dt);
        return;
    }
    if (ParticleLayoutOf(emitter->typeIndex).age < 0)
        return;  // GPU types: nothing on the CPU
    UpdateParticleWith(emitter, GetParticleUpdateFields(emitter), particle, dt);
}

namespace {

// Steps 1-6: false when the particle died or the type has no CPU update.
bool UpdateBeforeMotion(ParticleEmitter* emitter, const S_PARTICLE_UPDATE_FIELDS& fields, void* particle, float dt)
{
    const S_PARTICLE_LAYOUT& layout = ParticleLayoutOf(emitter->typeIndex);
    if (layout.age < 0)
        return false;
    const float age = LoadField<float>(particle, layout.age) + dt;
    StoreField(particle, layout.age, age);
    if ((fields.dataFlags & kParticleDataDieAtLife) != 0 && DiesOfAge(age, LoadField<float>(particle, layout.life))) {
        KillParticle(emitter, particle, emitter->currentBlock);
        return false;
    }
    if (fields.preCount != 0) {
        RunModules(fields.preCount, fields.preTable, particle, dt);
        if ((fields.dataFlags & kParticleDataDieTransparent) != 0 && Transparency(emitter, particle) == 1) {
            KillParticle(emitter, particle, emitter->currentBlock);
            return false;
        }
    }
    RunModules(fields.postCount, fields.postTable, particle, dt);
    if ((fields.dataFlags & kParticleDataVisibleFollowsAlpha) != 0 && fields.preCount + fields.postCount != 0) {
        const int32_t transparent = Transparency(emitter, particle);
        if (transparent == 1)
            UpdateFlagsOf(particle) &= static_cast<uint16_t>(~kParticleVisible);
        else if (transparent == 0)
            UpdateFlagsOf(particle) |= kParticleVisible;
    }
    if (emitter->typeIndex == kBoxEmitterType || emitter->typeIndex == kWideBoxEmitterType) {
        const int32_t alpha = UpdateAttributeOf(emitter, kAttributeFloatAlpha, sizeof(float));
        if (alpha >= 0)
            ApplyBoxParticleColour(emitter, particle, LoadField<float>(particle, alpha));
    }
    return true;
}

// Steps 8-10 and the type's tail.
void UpdateAfterMotion(ParticleEmitter* emitter, const S_PARTICLE_UPDATE_FIELDS& fields, void* particle, float dt)
{
    const S_PARTICLE_LAYOUT& layout = ParticleLayoutOf(emitter->typeIndex);
    if (layout.timeState >= 0) {
        if (const S_TEXTURE_ANIM_OPERATIONS* uv = TextureAnimOperations(fields.uvAnimation)) {
            auto* timeState = UpdateAt<float>(particle, layout.timeState);
            uv->advance(fields.uvAnimation, timeState);
            if (layout.uvRectangle >= 0)
                uv->getCell(fields.uvAnimation, UpdateAt<float>(particle, layout.uvRectangle),
                            TextureAnimCellIndex(LoadField<float>(particle, layout.timeState + 4)),
                            LoadField<float>(particle, layout.age));
        }
    }
    if (fields.spawnBlock != nullptr)
        ParticleSpawnAtParticle(fields.spawnBlock, emitter, particle);
    // The types' own tails.
    if (emitter->typeIndex >= 4 && emitter->typeIndex <= 6)
        UpdateTrailTail(emitter, particle, dt);
    else if (emitter->typeIndex == kMeshElementEmitterType)
        UpdateMeshElements(emitter, particle);
}

// Step 7 for particles[0, count) (count at most kParticleMotionRunMax): the
// motion of those not frozen in one call of the row's run, then the model
// sync of each.
void MoveParticleRun(ParticleEmitter* emitter, void* motion, void* const* particles, uint32_t count, float dt)
{
    if (motion == nullptr)
        return;
    void* moving[kParticleMotionRunMax];
    uint32_t n = 0;
    for (uint32_t i = 0; i < count && i < kParticleMotionRunMax; ++i) {
        if ((UpdateFlagsOf(particles[i]) & kParticleMotionFrozen) == 0)
            moving[n++] = particles[i];
    }
    const auto* row = LoadField<const S_PARTICLE_MOVER_OPERATIONS*>(motion, kParticleMotionRowAt);
    if (IsParticleMotionRow(row) && row->applyRun != nullptr)
        row->applyRun(motion, emitter, moving, n, dt);
    else if (IsParticleMotionRow(row) && row->apply != nullptr) {
        for (uint32_t i = 0; i < n; ++i)
            row->apply(motion, emitter, moving[i], dt);
    }
    for (uint32_t i = 0; i < count && i < kParticleMotionRunMax; ++i)
        SyncParticleModel(emitter, particles[i]);
}

}  // namespace

void UpdateParticleWith(ParticleEmitter* emitter, const S_PARTICLE_UPDATE_FIELDS& fields, void* particle, float dt)
{
    if (!UpdateBeforeMotion(emitter, fields, particle, dt))
        return;
    RunMotion(emitter, fields.motion, particle, dt);
    UpdateAfterMotion(emitter, fields, particle, dt);
}

bool MovesParticlesInRuns(const ParticleEmitter* emitter, const S_PARTICLE_UPDATE_FIELDS& fields)
{
    if (fields.motion == nullptr || fields.spawnBlock != nullptr || emitter->modelOwner != nullptr ||
        (emitter->typeIndex >= 4 && emitter->typeIndex <= 6) || IsCompositeEmitterType(emitter->typeIndex))
        return false;
    const auto* row = LoadField<const S_PARTICLE_MOVER_OPERATIONS*>(fields.motion, kParticleMotionRowAt);
    return IsParticleMotionRow(row) && row->applyRun != nullptr && row->runsAlike != nullptr &&
           row->runsAlike(fields.motion);
}

void UpdateParticlesInRuns(ParticleEmitter* emitter, const S_PARTICLE_UPDATE_FIELDS& fields, float dt)
{
    void* run[kParticleMotionRunMax];
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        uint32_t n = 0;
        auto finish = [&]() {
            MoveParticleRun(emitter, fields.motion, run, n, dt);
            for (uint32_t i = 0; i < n; ++i)
                UpdateAfterMotion(emitter, fields, run[i], dt);
            n = 0;
        };
        S_PARTICLE_RECORD_LINKS* particle = block->liveHead;
        while (particle != nullptr) {
            S_PARTICLE_RECORD_LINKS* next = particle->next;
            if ((particle->flags & kParticleActive) == 0)
                KillParticle(emitter, particle, block);
            else if (UpdateBeforeMotion(emitter, fields, particle, dt)) {
                run[n++] = particle;
                if (n == kParticleMotionRunMax)
                    finish();
            }
            particle = next;
        }
        finish();
    }
}

void KillParticle(ParticleEmitter* emitter, void* particle, S_PARTICLE_CHUNK* block)
{
    const int32_t resource = UpdateAttributeOf(emitter, kAttributeResource, sizeof(void*));
    if (resource >= 0) {
        if (auto* record = LoadField<uint8_t*>(particle, resource))
            StoreField(record, kResourceUseCountAt, LoadField<int32_t>(record, kResourceUseCountAt) - 1);
    }
    const int32_t model = UpdateAttributeOf(emitter, kAttributeModelHandle, sizeof(void*));
    if (emitter->modelOwner != nullptr && model >= 0) {
        if (void* handle = LoadField<void*>(particle, model)) {
            static_cast<IParticleModelOwner*>(emitter->modelOwner)->Detach(handle);
            ParticleModelService::ReleaseModel(handle);
            StoreField<void*>(particle, model, nullptr);
        }
    }
    ReleaseRecord(block, static_cast<S_PARTICLE_RECORD_LINKS*>(particle));
    UpdateFlagsOf(particle) = 0;
}

void SyncParticleModel(ParticleEmitter* emitter, void* particle)
{
    const int32_t model = UpdateAttributeOf(emitter, kAttributeModelHandle, sizeof(void*));
    if (emitter->modelOwner == nullptr || model < 0)
        return;
    void* handle = LoadField<void*>(particle, model);
    if (handle == nullptr)
        return;
    if ((UpdateFlagsOf(particle) & kParticleReleaseModel) != 0) {
        static_cast<IParticleModelOwner*>(emitter->modelOwner)->Detach(handle);
        ParticleModelService::ReleaseModel(handle);
        StoreField<void*>(particle, model, nullptr);
        return;
    }
    const int32_t orientation = UpdateAttributeOf(emitter, kAttributeOrientation, 16 * sizeof(float));
    if (orientation < 0) {
        const int32_t position = UpdateAttributeOf(emitter, kAttributePosition, 3 * sizeof(float));
        if (position >= 0)
            ParticleModelService::PlaceModel(handle, UpdateAt<float>(particle, position));
        return;
    }
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    using GpuBlockQuery = void* (*)(ParticleEmitter*);
    if (auto query = reinterpret_cast<GpuBlockQuery>(FindParticleTypeOperation(emitter, kParticleTypeGetGpuBlock))) {
        if (void* gpuBlock = query(emitter)) {
            if (auto* source = LoadField<IParticleTransformSource*>(gpuBlock, kGpuBlockTransformAt))
                source->WriteWorldMatrix(world);
        }
    }
    float m[16];
    std::memcpy(m, UpdateAt<uint8_t>(particle, orientation), sizeof(m));
    // Only the translation row of m x world is handed on: row 3 of m times world.
    float position[3];
    for (int c = 0; c < 3; ++c)
        position[c] = m[12] * world[c] + m[13] * world[4 + c] + m[14] * world[8 + c] + m[15] * world[12 + c];
    float rotation[4];
    ParticleOrientationQuaternion(m, rotation);
    ParticleModelService::PlaceModelRotated(handle, position, rotation);
}

void ParticleOrientationQuaternion(const float matrix[16], float out[4])
{
    auto m = [matrix](int r, int c) { return matrix[r * 4 + c]; };
    float q[4];  // x, y, z, w
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        q[3] = s * 0.5f;
        q[0] = (m(1, 2) - m(2, 1)) * 0.5f / s;
        q[1] = (m(2, 0) - m(0, 2)) * 0.5f / s;
        q[2] = (m(0, 1) - m(1, 0)) * 0.5f / s;
    } else {
        int i = m(1, 1) > m(0, 0) ? 1 : 0;
        if (m(2, 2) > m(i, i))
            i = 2;
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const float s = std::sqrt(m(i, i) - (m(j, j) + m(k, k)) + 1.0f);
        q[i] = s * 0.5f;
        q[3] = (m(j, k) - m(k, j)) * 0.5f / s;
        q[j] = (m(i, j) + m(j, i)) * 0.5f / s;
        q[k] = (m(k, i) + m(i, k)) * 0.5f / s;
    }
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int c = 0; c < 4; ++c)
        out[c] = q[c] / length;
}

}  // namespace qmgl
