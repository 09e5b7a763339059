#include "qmgl/effect/gpu/gpu_sub_particle_passes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"
#include "qmgl/effect/gpu/gpu_pass_commands.h"
#include "qmgl/effect/gpu/gpu_particle_buffers.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"

namespace qmgl {
namespace {

// Positions in the emit record and its continuation for the sub types.
constexpr uint32_t kSubEmitMax = 0, kSubEmitCreate = 1, kSubEmitStart = 2, kSubEmitSource = 3, kSubEmitFactory = 4,
                   kSubEmitManager = 5, kSubEmitRandom = 6;
constexpr uint32_t kSubMainMax = 0, kSubMainAddress = 1, kSubMainCounter = 2, kSubMainProbability = 3;
// Positions in the light record.
constexpr uint32_t kLightMax = 0, kLightManager = 1, kLightMainMax = 2, kLightMainAddress = 3, kLightExFlags = 4,
                   kLightExNum = 5, kLightAttType = 6, kLightOccRate = 7, kLightScatter = 8, kLightExposure = 9,
                   kLightStart = 10;
constexpr uint32_t kSubCounterAfterRecords = 20;
constexpr uint32_t kSubBufferBind = 0x88;  // shader and unordered views
// Shader-resource slots of the compute stage: passes 7 and 8 read the main
// particles at 1; the light output reads its own at 1 and the main ones at 2.
constexpr uint32_t kPassMainParticlesSlot = 1;
constexpr uint32_t kLightOwnParticlesSlot = 1;
constexpr uint32_t kLightMainParticlesSlot = 2;
constexpr uint32_t kSourceShapeLinkAt = 128;
constexpr uint32_t kShapeKindFieldAt = 4;
constexpr int32_t kScreenSourceKind = 11;

const CGpuParticleManager* SubManagerOf(const ParticleEmitter* emitter)
{
    return static_cast<const CGpuParticleManager*>(emitter->gpuManager);
}

const CGpuBuffer* SubBufferOf(const ParticleEmitter* emitter)
{
    return static_cast<const CGpuBuffer*>(static_cast<const CResource*>(emitter->gpuBuffers[0]));
}

uint32_t SubCounterOffset(const ParticleEmitter* emitter)
{
    return GpuParticleStateOffset(emitter, kSubCounterAfterRecords);
}

float SubExposure(const ParticleEmitter* emitter)
{
    const uint8_t* header = emitter->Resolve<uint8_t>(emitter->effectHeaderOffset);
    const auto* object = header != nullptr ? LoadField<const CEffectObject*>(header, kEmitterSetOwnerAt) : nullptr;
    return object != nullptr ? object->GetAutoHdrScaleExposure() : 1.0f;
}

// What every pass starts with: no manager is nothing to do (true); a main
// emitter that is not on the GPU leaves nothing to follow (false).
enum class SubStart { kNothing, kRefused, kRun };
SubStart StartSubPass(const ParticleEmitter* emitter)
{
    if (emitter == nullptr)
        return SubStart::kRefused;
    if (emitter->gpuManager == nullptr)
        return SubStart::kNothing;
    const ParticleEmitter* main = GetSubParticleMainEmitter(emitter);
    return main != nullptr && (main->flags & kEmitterFlagGpu) != 0 ? SubStart::kRun : SubStart::kRefused;
}

bool CanEmit(const ParticleEmitter* emitter)
{
    return emitter->Resolve<const void>(emitter->spawnSourceOffset) != nullptr &&
           emitter->Resolve<const void>(emitter->factoryLinkOffset) != nullptr && !IsScreenSpawnSource(emitter) &&
           emitter->createCount > 0;
}

void AdvanceSubRing(ParticleEmitter* emitter, const ParticleEmitter* main)
{
    // The main capacity is at least 1: effect data naming a main emitter
    // that is not a validated GPU emitter is refused at load.
    emitter->ringPosition =
        static_cast<uint32_t>((uint64_t{emitter->ringPosition} + emitter->createCount) % main->capacity);
    emitter->createCount = 0;
}

int32_t SubType(const ParticleEmitter* emitter)
{
    return emitter->typeIndex >= 0 && emitter->typeIndex < kGpuParticleTypes ? emitter->typeIndex : 0;
}

bool RecordSubInitialize(ParticleEmitter* emitter, CDisplayListContext* list)
{
    if ((emitter->flags & kEmitterStateGpuBufferDirty) == 0)
        return false;
    const S_GPU_PARTICLE_SHADERS& shaders = SubManagerOf(emitter)->GetShaders();
    list->RecordStageProgram(kStageCompute, shaders.initializeShader);
    RecordGpuWord(list, shaders.initializeHandles[0], emitter->capacity);
    RecordGpuWord(list, shaders.initializeHandles[1], SubCounterOffset(emitter));
    uint32_t prototype[8];
    BuildGpuParticlePrototype(emitter, prototype);
    RecordGpuConstants(list, shaders.initializeHandles[2], 8, prototype);
    RecordGpuBufferUnorderedView(list, 0, SubBufferOf(emitter));
    RecordGpuDispatch(list, GpuParticleGroups(emitter->capacity), 1, 1);
    RecordGpuBufferUnorderedView(list, 0, nullptr);
    emitter->flags &= ~kEmitterStateGpuBufferDirty;
    return true;
}

void RecordMainParticles(const ParticleEmitter* emitter, CDisplayListContext* list, uint32_t maxHandle,
                         uint32_t addressHandle)
{
    const ParticleEmitter* main = GetSubParticleMainEmitter(emitter);
    RecordGpuWord(list, maxHandle, main->capacity);
    RecordGpuWord(list, addressHandle, GpuEffectAddress(emitter, main));
}

bool RecordSubEmit(ParticleEmitter* emitter, CDisplayListContext* list)
{
    if (!CanEmit(emitter))
        return false;
    const S_GPU_PARTICLE_SHADERS& shaders = SubManagerOf(emitter)->GetShaders();
    const int32_t type = SubType(emitter);
    const uint32_t* handles = shaders.emitHandles[type];
    const uint32_t* mainHandles = shaders.emitMainHandles[type];
    const ParticleEmitter* main = GetSubParticleMainEmitter(emitter);
    list->RecordStageProgram(kStageCompute, shaders.emitShaders[type]);
    RecordGpuWord(list, handles[kSubEmitMax], emitter->capacity);
    RecordGpuWord(list, handles[kSubEmitCreate], emitter->createCount);
    RecordGpuWord(list, handles[kSubEmitStart], emitter->ringPosition);
    RecordGpuWord(list, handles[kSubEmitSource], GpuEffectAddress(emitter, emitter->Resolve<const void>(emitter->spawnSourceOffset)));
    RecordGpuWord(list, handles[kSubEmitFactory], GpuEffectAddress(emitter, emitter->Resolve<const void>(emitter->factoryLinkOffset)));
    RecordGpuWord(list, handles[kSubEmitManager], GpuEffectAddress(emitter, emitter));
    RecordGpuWord(list, handles[kSubEmitRandom], NextEffectRandom());
    RecordMainParticles(emitter, list, mainHandles[kSubMainMax], mainHandles[kSubMainAddress]);
    RecordGpuWord(list, mainHandles[kSubMainCounter], SubCounterOffset(emitter));
    RecordGpuFloat(list, mainHandles[kSubMainProbability], emitter->TypeField<float>(kSubParticleProbabilityAt));
    RecordGpuBufferUnorderedView(list, 0, SubBufferOf(emitter));
    RecordGpuBufferResource(list, kPassMainParticlesSlot, SubBufferOf(main));
    RecordGpuDispatch(list, GpuParticleGroups(emitter->createCount), 1, 1);
    RecordGpuBufferUnorderedView(list, 0, nullptr);
    RecordGpuBufferResource(list, kPassMainParticlesSlot, nullptr);
    AdvanceSubRing(emitter, main);
    return true;
}

bool RecordSubUpdate(ParticleEmitter* emitter, CDisplayListContext* list, float dt)
{
    const S_GPU_PARTICLE_SHADERS& shaders = SubManagerOf(emitter)->GetShaders();
    const int32_t type = SubType(emitter);
    const uint32_t* handles = shaders.mainUpdateHandles[type];
    list->RecordStageProgram(kStageCompute, shaders.mainUpdateShaders[type]);
    RecordGpuWord(list, handles[kGpuUpdateMaxParticleNum], emitter->capacity);
    RecordGpuFloat(list, handles[kGpuUpdateDt], dt);
    RecordGpuWord(list, handles[kGpuUpdateParticleManagerAddress], GpuEffectAddress(emitter, emitter));
    if (const uint8_t* parent = GetSubParticleParentTransform(emitter)) {
        RecordGpuConstants(list, handles[kGpuUpdateMatP2W], 16, parent + kParentToWorldAt);
        RecordGpuConstants(list, handles[kGpuUpdateMatW2P], 16, parent + kWorldToParentAt);
        RecordGpuConstants(list, handles[kGpuUpdateMatVelocity], 16, parent + kParentVelocityAt);
        RecordGpuConstants(list, handles[kGpuUpdateSubDistance], 1, parent + kParentSubDistanceAt);
    }
    const uint32_t* extra = shaders.mainUpdateExtraHandles[type];
    RecordMainParticles(emitter, list, extra[0], extra[1]);
    RecordGpuBufferUnorderedView(list, 0, SubBufferOf(emitter));
    RecordGpuBufferResource(list, kPassMainParticlesSlot, SubBufferOf(GetSubParticleMainEmitter(emitter)));
    RecordGpuDispatch(list, GpuParticleGroups(emitter->capacity), 1, 1);
    RecordGpuBufferUnorderedView(list, 0, nullptr);
    RecordGpuBufferResource(list, kPassMainParticlesSlot, nullptr);
    return true;
}

}  // namespace

const ParticleEmitter* GetSubParticleMainEmitter(const ParticleEmitter* emitter)
{
    const auto* field = reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(emitter) +
                                                         kSubParticleMainLinkAt);
    return emitter->Resolve<const ParticleEmitter>(*field);
}

const uint8_t* GetSubParticleParentTransform(const ParticleEmitter* emitter)
{
    int32_t attribute = emitter->attributeOffsets[kAttributeResource];
    const int32_t fixed = emitter->attributeOffsets[kAttributeFixedSize];
    if (fixed >= 0 && attribute > fixed)
        attribute -= emitter->attributeOffsets[kAttributeFixedReduction];
    return attribute >= 0 ? emitter->Resolve<const uint8_t>(emitter->parentTransformOffset) : nullptr;
}

bool IsScreenSpawnSource(const ParticleEmitter* emitter)
{
    const auto* source = emitter->Resolve<const uint8_t>(emitter->spawnSourceOffset);
    if (source == nullptr)
        return false;
    const auto link = LoadField<int32_t>(source, kSourceShapeLinkAt);
    if (link == 0)
        return false;
    const auto* shape = static_cast<const uint8_t*>(SelfRelative(source + kSourceShapeLinkAt, link));
    return LoadField<int32_t>(shape, kShapeKindFieldAt) == kScreenSourceKind;
}

uint32_t GpuSubParticleBufferSize(ParticleEmitter* emitter)
{
    return GpuParticleStateOffset(emitter, kGpuStateBufferTailBytes);
}

bool CreateGpuSubParticleBuffer(ParticleEmitter* emitter, void* context)
{
    (void)context;
    const CGpuParticleManager* manager = SubManagerOf(emitter);
    CGraphicsDevice* device = manager != nullptr ? manager->GetDevice() : nullptr;
    if (device == nullptr || emitter->gpuBuffers[0] != nullptr)
        return true;
    const uint64_t bytes = uint64_t{emitter->Stride()} * emitter->capacity + kGpuStateBufferTailBytes;
    CGpuBuffer* buffer = device->CreateRawBuffer(nullptr, bytes, 0, kSubBufferBind, false);
    if (buffer == nullptr) {
        for (void*& held : emitter->gpuBuffers) {
            if (held != nullptr)
                static_cast<CResource*>(held)->ReleaseReference();
            held = nullptr;
        }
        return false;
    }
    emitter->gpuBuffers[0] = static_cast<CResource*>(buffer);
    emitter->flags |= kEmitterStateGpuBufferDirty;
    emitter->spawnAccumulator = 0.0f;
    emitter->ringPosition = 0;
    return true;
}

bool RecordGpuSubParticlePass(ParticleEmitter* emitter, void* list, float dt, int32_t pass, void* ignored)
{
    (void)ignored;
    const SubStart start = StartSubPass(emitter);
    if (start != SubStart::kRun || list == nullptr)
        return start == SubStart::kNothing;
    auto* device = static_cast<CDisplayListContext*>(list);
    bool worked = false;
    switch (pass) {
    case kGpuSubPassInitialize: worked = RecordSubInitialize(emitter, device); break;
    case kGpuSubPassEmit: worked = RecordSubEmit(emitter, device); break;
    case kGpuSubPassUpdate: worked = RecordSubUpdate(emitter, device, dt); break;
    default: break;
    }
    ResetGpuComputeShader(device);
    return worked;
}

bool PrepareGpuSubParticlePass(ParticleEmitter* emitter, void* list, float dt, int32_t pass, void* ignored)
{
    (void)list;
    (void)dt;
    (void)ignored;
    const SubStart start = StartSubPass(emitter);
    if (start != SubStart::kRun)
        return start == SubStart::kNothing;
    switch (pass) {
    case kGpuSubPassInitialize: {
        const bool dirty = (emitter->flags & kEmitterStateGpuBufferDirty) != 0;
        emitter->flags &= ~kEmitterStateGpuBufferDirty;
        return dirty;
    }
    case kGpuSubPassEmit:
        if (!CanEmit(emitter))
            return false;
        // The value a recorded pass would have drawn, so that the sequence
        // does not depend on which steps were recorded.
        if (SubManagerOf(emitter)->GetShaders().emitHandles[SubType(emitter)][kSubEmitRandom] != 0)
            NextEffectRandom();
        AdvanceSubRing(emitter, GetSubParticleMainEmitter(emitter));
        return true;
    case kGpuSubPassUpdate:
        return true;
    default:
        return false;
    }
}

void RecordGpuSubParticleInstances(ParticleEmitter* emitter, void* list, uint32_t first, void* extra)
{
    if (StartSubPass(emitter) != SubStart::kRun || list == nullptr)
        return;
    auto* device = static_cast<CDisplayListContext*>(list);
    const S_GPU_PARTICLE_SHADERS& shaders = SubManagerOf(emitter)->GetShaders();
    const int32_t type = SubType(emitter);
    const uint32_t* handles = shaders.lightHandles[type];
    const ParticleEmitter* main = GetSubParticleMainEmitter(emitter);
    uint32_t words[2] = {};
    if (extra != nullptr)
        std::memcpy(words, extra, sizeof(words));
    device->RecordStageProgram(kStageCompute, shaders.lightShaders[type]);
    RecordGpuWord(device, handles[kLightMax], emitter->capacity);
    RecordGpuWord(device, handles[kLightManager], GpuEffectAddress(emitter, emitter));
    RecordGpuWord(device, handles[kLightMainMax], main->capacity);
    RecordGpuWord(device, handles[kLightMainAddress], GpuEffectAddress(emitter, main));
    RecordGpuWord(device, handles[kLightExFlags], words[0]);
    RecordGpuWord(device, handles[kLightExNum], static_cast<uint32_t>(std::popcount(words[0])));
    RecordGpuWord(device, handles[kLightAttType], words[1]);
    const float occlusion = emitter->TypeField<float>(kSubParticleOcclusionAt);
    RecordGpuFloat(device, handles[kLightOccRate], occlusion > 1.0f ? 1.0f : occlusion > 0.0f ? occlusion : 0.0f);
    const float scatter[2] = {emitter->TypeField<float>(kSubParticleScatterAt),
                              emitter->TypeField<float>(kSubParticleScatterAt + 4)};
    RecordGpuConstants(device, handles[kLightScatter], 2, scatter);
    RecordGpuFloat(device, handles[kLightExposure], SubExposure(emitter));
    RecordGpuWord(device, handles[kLightStart], first);
    RecordGpuBufferResource(device, kLightOwnParticlesSlot, SubBufferOf(emitter));
    RecordGpuBufferResource(device, kLightMainParticlesSlot, SubBufferOf(main));
    RecordGpuDispatch(device, GpuParticleGroups(emitter->capacity), 1, 1);
    RecordGpuBufferResource(device, kLightOwnParticlesSlot, nullptr);
    RecordGpuBufferResource(device, kLightMainParticlesSlot, nullptr);
    ResetGpuComputeShader(device);
}

}  // namespace qmgl
