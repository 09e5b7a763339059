#include "qmgl/effect/gpu/gpu_particle_passes.h"

#include <cstring>

#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/gpu/gpu_particle_buffers.h"
#include "qmgl/effect/gpu/gpu_pass_commands.h"
#include "qmgl/effect/gpu/gpu_particle_pass_steps.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {
namespace {

// Positions in the emit record.
constexpr uint32_t kEmitMaxParticleNum = 0, kEmitCreateNum = 1, kEmitStartIndex = 2, kEmitSourceAddress = 3,
                   kEmitFactoryAddress = 4, kEmitManagerAddress = 5, kEmitRandomNumber = 6;
constexpr uint32_t kCounterAfterRecords = 20;
// The last word of the attribute table holds the linked emitter's s-r link.
constexpr int32_t kLinkedEmitterSlot = kAttributeSlotCount - 1;
constexpr int32_t kAbsentAttribute = -1;

uint32_t PassLoadWord(const void* field)
{
    uint32_t value = 0;
    std::memcpy(&value, field, 4);
    return value;
}

float PassLoadFloat(const void* field)
{
    float value = 0.0f;
    std::memcpy(&value, field, 4);
    return value;
}

void PassStoreWord(void* field, uint32_t value) { std::memcpy(field, &value, 4); }
void PassStoreFloat(void* field, float value) { std::memcpy(field, &value, 4); }

bool RunInitialize(ParticleEmitter* emitter, CDisplayListContext* list)
{
    if ((emitter->flags & kEmitterStateGpuBufferDirty) == 0)
        return false;
    if (list != nullptr) {
        const S_GPU_PARTICLE_SHADERS& shaders = GpuPassManager(emitter)->GetShaders();
        const uint32_t* handles = shaders.initializeHandles;
        list->RecordStageProgram(kStageCompute, shaders.initializeShader);
        RecordGpuWord(list, handles[0], emitter->capacity);
        RecordGpuWord(list, handles[1], GpuParticleStateOffset(emitter, kCounterAfterRecords));
        uint32_t prototype[8];
        BuildGpuParticlePrototype(emitter, prototype);
        RecordGpuConstants(list, handles[2], 8, prototype);
        RecordGpuUnorderedView(list, 0, emitter->gpuBuffers[0]);
        RecordGpuDispatch(list, GpuParticleGroups(emitter->capacity));
        RecordGpuUnorderedView(list, 0, nullptr);
    }
    emitter->flags &= ~kEmitterStateGpuBufferDirty;
    return true;
}

bool RunEmit(ParticleEmitter* emitter, CDisplayListContext* list)
{
    const void* source = emitter->Resolve<const void>(emitter->spawnSourceOffset);
    const void* factory = emitter->Resolve<const void>(emitter->factoryLinkOffset);
    if (source == nullptr || factory == nullptr)
        return false;
    if (IsGpuScreenSource(emitter))
        return RunGpuScreenEmit(emitter, list);
    if (emitter->createCount == 0 || emitter->capacity == 0)
        return false;
    const S_GPU_PARTICLE_SHADERS& shaders = GpuPassManager(emitter)->GetShaders();
    const int32_t type = emitter->typeIndex;
    CComputeProgram* shader = type >= 0 && type < kGpuParticleTypes ? shaders.emitShaders[type] : nullptr;
    if (shader == nullptr)
        return false;
    const uint32_t* handles = shaders.emitHandles[type];
    if (list != nullptr) {
        list->RecordStageProgram(kStageCompute, shader);
        RecordGpuWord(list, handles[kEmitMaxParticleNum], emitter->capacity);
        RecordGpuWord(list, handles[kEmitCreateNum], emitter->createCount);
        RecordGpuWord(list, handles[kEmitStartIndex], emitter->ringPosition);
        RecordGpuWord(list, handles[kEmitSourceAddress], GpuEffectAddress(emitter, source));
        RecordGpuWord(list, handles[kEmitFactoryAddress], GpuEffectAddress(emitter, factory));
        RecordGpuWord(list, handles[kEmitManagerAddress], GpuEffectAddress(emitter, emitter));
        // A value is drawn only for a shader that takes it, recorded or not.
        if (handles[kEmitRandomNumber] != 0)
            RecordGpuWord(list, handles[kEmitRandomNumber], NextEffectRandom());
        RecordGpuUnorderedView(list, 0, emitter->gpuBuffers[0]);
        RecordGpuDispatch(list, GpuParticleGroups(emitter->createCount));
        RecordGpuUnorderedView(list, 0, nullptr);
    } else if (handles[kEmitRandomNumber] != 0) {
        // The value a recorded pass would have drawn, so that the sequence
        // does not depend on which steps were recorded.
        NextEffectRandom();
    }
    emitter->ringPosition =
        static_cast<uint32_t>((uint64_t{emitter->ringPosition} + emitter->createCount) % emitter->capacity);
    emitter->createCount = 0;
    return true;
}

bool RunPass(ParticleEmitter* emitter, CDisplayListContext* list, float dt, int32_t pass, const void* volumeField)
{
    if (emitter == nullptr)
        return false;
    if (emitter->gpuManager == nullptr)
        return true;
    if ((emitter->flags & kEmitterFlagGpu) == 0)
        return false;
    bool worked = false;
    switch (pass) {
    case kGpuPassInitialize: worked = RunInitialize(emitter, list); break;
    case kGpuPassEmit: worked = RunEmit(emitter, list); break;
    case kGpuPassUpdateFirst:
    case kGpuPassUpdateFirst + 1:
    case kGpuPassUpdateLast:
        worked = RunGpuUpdatePass(emitter, list, dt, pass - kGpuPassUpdateFirst,
                                  static_cast<const S_GPU_VOLUME_FIELD*>(volumeField));
        break;
    case kGpuPassDepthCollision: worked = RunGpuDepthCollision(emitter, list, dt); break;
    default: break;
    }
    if (list != nullptr)
        ResetGpuComputeShader(list);
    return worked;
}

void LinkTo(int32_t* field, const void* target)
{
    *field = target != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(target) -
                                                      reinterpret_cast<const uint8_t*>(field))
                               : 0;
}

void LinkWhole(ParticleEmitter* emitter, const void* source, const void* factory, uint32_t count, uint32_t depth)
{
    LinkTo(&emitter->spawnSourceOffset, source);
    LinkTo(&emitter->factoryLinkOffset, factory);
    PassStoreWord(&emitter->spawnAccumulator, PassLoadWord(&emitter->spawnAccumulator) + count);
    ParticleEmitter* linked = GetGpuLinkedEmitter(emitter);
    // Links that lead back stop at the depth limit instead of recursing for ever.
    if (linked == nullptr || linked == emitter || depth >= kGpuLinkedEmitterDepth)
        return;
    LinkWhole(linked, source, factory, count, depth + 1);
    linked->ringPosition = emitter->ringPosition;
}

}  // namespace

const CGpuParticleManager* GpuPassManager(const ParticleEmitter* emitter)
{
    return static_cast<const CGpuParticleManager*>(emitter->gpuManager);
}

bool PushGpuPassTarget(const ParticleEmitter* emitter, CDisplayListContext* list)
{
    CGraphicsDevice* device = GpuPassManager(emitter)->GetDevice();
    return device != nullptr && static_cast<CDisplayListContext*>(device) == list && device->PushPlaceholderTarget();
}

void PopGpuPassTarget(const ParticleEmitter* emitter, CDisplayListContext* list, bool pushed)
{
    if (pushed && list != nullptr)
        GpuPassManager(emitter)->GetDevice()->PopRenderTargets(0);
}

void BuildGpuParticlePrototype(const ParticleEmitter* emitter, uint32_t out[8])
{
    std::memset(out, 0, 32);
    const uint8_t* params = emitter->Params();
    if (params == nullptr)
        return;
    // The parameter block starts with the record template (the stride is its first word).
    std::memcpy(out, params, 32);
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    bytes[6] = 0;
    bytes[7] = 0;
}

bool RecordGpuParticlePass(ParticleEmitter* emitter, CDisplayListContext* device, float dt, int32_t pass,
                           const void* volumeField)
{
    return device != nullptr && RunPass(emitter, device, dt, pass, volumeField);
}

bool PrepareGpuParticlePass(ParticleEmitter* emitter, CDisplayListContext* device, float dt, int32_t pass,
                            const void* volumeField)
{
    (void)device;
    return RunPass(emitter, nullptr, dt, pass, volumeField);
}

bool IsGpuScreenSource(const ParticleEmitter* emitter)
{
    const auto* generator = emitter->Resolve<const CParticleGenerator>(emitter->spawnSourceOffset);
    const S_EMITTER_SHAPE* shape = generator != nullptr ? generator->Shape() : nullptr;
    return shape != nullptr && shape->kind == kShapePointWithResources;
}

ParticleEmitter* GetGpuLinkedEmitter(const ParticleEmitter* emitter)
{
    const int32_t& link = emitter->attributeOffsets[kLinkedEmitterSlot];
    if (link == 0 || link == kAbsentAttribute)
        return nullptr;
    return reinterpret_cast<ParticleEmitter*>(SelfRelative(&link, link));
}

void LinkGpuSpawnSource(ParticleEmitter* emitter, const void* source, const void* factory, uint32_t count)
{
    if (emitter != nullptr)
        LinkWhole(emitter, source, factory, count, 0);
}

void LinkGpuSpawnSourceF(ParticleEmitter* emitter, const void* source, const void* factory, float count)
{
    if (emitter == nullptr)
        return;
    LinkTo(&emitter->spawnSourceOffset, source);
    LinkTo(&emitter->factoryLinkOffset, factory);
    emitter->spawnAccumulator += count;
}

void MovePendingGpuSpawns(ParticleEmitter* emitter, bool floatCounts)
{
    if (floatCounts)
        PassStoreFloat(&emitter->pendingSpawns, PassLoadFloat(&emitter->pendingSpawns) + emitter->spawnAccumulator);
    else
        emitter->pendingSpawns += PassLoadWord(&emitter->spawnAccumulator);
    PassStoreWord(&emitter->spawnAccumulator, 0);
}

void TakePendingGpuSpawns(ParticleEmitter* emitter, bool floatCounts)
{
    if (floatCounts)
        PassStoreFloat(&emitter->createCount,
                       PassLoadFloat(&emitter->createCount) + PassLoadFloat(&emitter->pendingSpawns));
    else
        emitter->createCount += emitter->pendingSpawns;
    emitter->pendingSpawns = 0;
}

}  // namespace qmgl
