// Row 0 of the particle type table: the camera-facing quad, whose bodies
// are the default of every column.
#include <cmath>
#include <cstring>
#include <limits>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"
#include "qmgl/effect/emitter/particle_spawn_block.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/types/particle_cull.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_initialisers.h"
#include "qmgl/effect/gpu/gpu_particle_buffers.h"
#include "qmgl/effect/gpu/gpu_particle_dispatch.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/models/particle_model_service.h"
#include "qmgl/effect/particle/models/particle_models.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/module/particle_module_program.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/module/particle_template_ops.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_module_lists.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/effect/physics/particle_mover.h"

namespace qmgl {

namespace {

constexpr uint32_t kDefaultSpawnBlockAt = 540;
constexpr uint32_t kDefaultGpuBlockAt = 544;
constexpr uint32_t kDefaultColourAt = 48;           // parameter block: B, G, R, A bytes
// A resource reference record: 16-bit state at 4 (2 and above: released).
constexpr uint32_t kResourceStateAt = 4;
// Module kinds that fade with the emitter object's intensity.
constexpr uint32_t kFadingModuleFirst = 34;
constexpr uint32_t kFadingModuleLast = 37;

void* DefaultFieldBlock(const ParticleEmitter* emitter, uint32_t at)
{
    const auto* field = reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(emitter) + at);
    return emitter->Resolve<void>(*field);
}

// Calls visit(module, kind) for every module of the pre list, then the post
// list, with the kind checked against the module table.
template <typename Visit>
void ForEachDefaultModule(const ParticleEmitter* emitter, Visit visit)
{
    ForEachUpdateListModule(emitter, [&visit](void* module) {
        const auto kind = LoadField<uint32_t>(module, 4);
        if (kind < kParticleModuleKindCount)
            visit(module, kind);
    });
}

// Calls visit(particle) for every live particle of every chunk, the chunk
// made current first and the next particle read before the visit (which
// may kill the particle).
template <typename Visit>
void ForEachDefaultLiveParticle(ParticleEmitter* emitter, Visit visit)
{
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        S_PARTICLE_RECORD_LINKS* particle = block->liveHead;
        while (particle != nullptr) {
            S_PARTICLE_RECORD_LINKS* next = particle->next;
            visit(particle);
            particle = next;
        }
    }
}

}  // namespace

float GetEmitterIntensity(const ParticleEmitter* emitter)
{
    const uint8_t* header = emitter->Resolve<uint8_t>(emitter->effectHeaderOffset);
    if (header == nullptr)
        return 1.0f;
    const auto* object = LoadField<const CEffectObject*>(header, kEmitterSetOwnerAt);
    return object != nullptr ? object->GetIntensity() : 1.0f;
}

void DefaultRestartModules(ParticleEmitter* emitter)
{
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    // The UV animations have nothing to restart: their state lives in the
    // particles.
    if (fields.motion != nullptr) {
        BindMover(fields.motion);
        SetMoverHook(fields.motion, emitter->hook != nullptr);
    }
    if (fields.spawnBlock != nullptr)
        ResetParticleSpawner(fields.spawnBlock, EmitterOwnerMatrix(emitter));
    // The GPU block holds only data words (its id, the model words and the
    // transform object); the emission it drives is counted in the emitter
    // (spawn accumulator, pending spawns), which the copy reset clears, so
    // it has no state of its own to reset.
    ForEachDefaultModule(emitter, [emitter](void* module, uint32_t kind) {
        auto* modifier = static_cast<S_PARTICLE_MODIFIER*>(module);
        BeginParticleModifier(modifier);
        ParticleModifierTable[kind].BindEmitter(modifier, emitter);
    });
}

void DefaultUpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    if (spawn)
        DefaultAdvanceSpawners(emitter, dt);
    if ((emitter->flags & kEmitterFlagGpu) != 0)
        return;
    // The emitter's fields are read once for all its particles.
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    const bool composite = IsCompositeEmitterType(emitter->typeIndex);
    if (MovesParticlesInRuns(emitter, fields)) {
        UpdateParticlesInRuns(emitter, fields, dt);
        return;
    }
    ForEachDefaultLiveParticle(emitter, [emitter, dt, &fields, composite](S_PARTICLE_RECORD_LINKS* particle) {
        if ((particle->flags & kParticleActive) == 0)
            KillParticle(emitter, particle, emitter->currentBlock);
        else if (composite)
            UpdateParticle(emitter, particle, dt);
        else
            UpdateParticleWith(emitter, fields, particle, dt);
    });
}

void DefaultSubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    if ((emitter->flags & kEmitterFlagGpu) != 0)
        return;
    SubmitQuadParticles(emitter, sink, view, false);
}

void DefaultKillOrphans(ParticleEmitter* emitter)
{
    const int32_t at = emitter->attributeOffsets[kAttributeResource];
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    if ((fields.dataFlags & kParticleDataKillOrphans) == 0 && at == -1)
        return;
    if (at < 0 || uint64_t{static_cast<uint32_t>(at)} + sizeof(void*) > emitter->Stride())
        return;  // no resource reference: never an orphan
    ForEachDefaultLiveParticle(emitter, [emitter, at](S_PARTICLE_RECORD_LINKS* particle) {
        const auto* record = LoadField<const uint8_t*>(particle, static_cast<uint32_t>(at));
        if (record != nullptr && LoadField<uint16_t>(record, kResourceStateAt) > 1)
            KillParticle(emitter, particle, emitter->currentBlock);
    });
}

void DefaultSetParticleHook(ParticleEmitter* emitter, void* payload)
{
    (void)payload;
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    if ((emitter->flags & kEmitterStateResetDone) != 0 && fields.motion != nullptr)
        SetMoverHook(fields.motion, emitter->hook != nullptr);
}

void DefaultUnhookParticle(ParticleEmitter* emitter, void* particle)
{
    ReleaseParticleInitialisers(emitter->Resolve<uint8_t>(emitter->initialiserOffset), emitter, particle);
}

uintptr_t DefaultHookParticle(ParticleEmitter* emitter, void* particle)
{
    (void)emitter;
    static_cast<S_PARTICLE_RECORD_LINKS*>(particle)->flags |= kParticleRunning;
    return 1;
}

bool DefaultHasLiveParticles(ParticleEmitter* emitter)
{
    for (const S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        if (block->liveCount > 0)
            return true;
    }
    return false;
}

uint32_t DefaultVerticesPerParticle(ParticleEmitter* emitter)
{
    (void)emitter;
    return 4;
}

uint8_t* DefaultGetColour(ParticleEmitter* emitter, uint8_t* params)
{
    (void)emitter;
    return params != nullptr ? params + kDefaultColourAt : nullptr;
}

void* DefaultGetChildSpawner(ParticleEmitter* emitter)
{
    // The address even when the block is absent (offset 0: the field itself).
    auto* field = reinterpret_cast<uint8_t*>(emitter) + kDefaultSpawnBlockAt;
    return SelfRelative(field, LoadField<int32_t>(field, 0));
}

void* DefaultGetGpuBlock(ParticleEmitter* emitter)
{
    return DefaultFieldBlock(emitter, kDefaultGpuBlockAt);
}

uint32_t DefaultGetGpuBlockId(ParticleEmitter* emitter)
{
    const void* block = DefaultGetGpuBlock(emitter);
    return block != nullptr ? LoadField<uint32_t>(block, 4) : 0xFFFFFFFFu;
}

uint32_t DefaultGetGpuMemorySize(ParticleEmitter* emitter)
{
    if ((emitter->flags & kEmitterFlagGpu) == 0)
        return 0;
    const uint32_t vertexBytes = emitter->typeIndex == 7 ? kGpuVertexBytesMesh : kGpuVertexBytesQuad;
    // In 64 bits: stride x capacity passes 32 bits for large emitters.
    const uint64_t bytes = (uint64_t{emitter->Stride()} + vertexBytes) * emitter->capacity + kGpuStateBufferTailBytes;
    return bytes > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(bytes);
}

namespace {

// The particle state buffer (records, five words, the live counter) and the
// vertex buffer the compute passes write. Without a device (no GPU particle
// manager) there is nothing to make and the emitter is still usable.
bool AllocateEmitterGpuBuffers(ParticleEmitter* emitter)
{
    auto* manager = static_cast<CGpuParticleManager*>(emitter->gpuManager);
    CGraphicsDevice* device = manager != nullptr ? manager->GetDevice() : nullptr;
    if (device == nullptr)
        return true;
    // A type without compute shaders would be dispatched with none bound:
    // such an emitter is refused on the GPU path instead.
    if (!GpuParticleTypeHasShaders(emitter->typeIndex))
        return false;
    const uint64_t capacity = emitter->capacity;
    if (emitter->gpuBuffers[0] == nullptr) {
        const uint64_t bytes = uint64_t{emitter->Stride()} * capacity + kGpuStateBufferTailBytes;
        CGpuBuffer* state = device->CreateRawBuffer(nullptr, bytes, 0, kGpuStateBufferBind, true);
        emitter->gpuBuffers[0] = state != nullptr ? static_cast<CResource*>(state) : nullptr;
        if (state != nullptr) {
            emitter->flags |= kEmitterStateGpuBufferDirty;
            emitter->spawnAccumulator = 0.0f;
            emitter->createCount = 0;
        }
    }
    if (emitter->gpuBuffers[0] != nullptr && emitter->gpuBuffers[1] == nullptr) {
        const uint64_t vertexBytes = emitter->typeIndex == 7 ? kGpuVertexBytesMesh : kGpuVertexBytesQuad;
        CGpuBuffer* vertices = device->CreateRawBuffer(nullptr, vertexBytes * capacity, 0, kGpuVertexBufferBind, false);
        emitter->gpuBuffers[1] = vertices != nullptr ? static_cast<CResource*>(vertices) : nullptr;
    }
    if (emitter->gpuBuffers[0] == nullptr || emitter->gpuBuffers[1] == nullptr) {
        ReleaseGpuParticleBuffers(emitter);
        return false;
    }
    return true;
}

}  // namespace

bool DefaultAllocateStorage(ParticleEmitter* emitter, void* context)
{
    if ((emitter->flags & kEmitterFlagGpu) != 0)
        return AllocateEmitterGpuBuffers(emitter);
    const uint64_t records = uint64_t{emitter->capacity} * emitter->capacityFactor;
    if (emitter->firstBlock != nullptr || records == 0 || (emitter->flags & kEmitterStateNoCpuStorage) != 0)
        return true;
    if (records > kParticleChunkMaxCapacity)
        return false;
    auto* allocator = static_cast<IMemoryAllocator*>(context);
    emitter->firstBlock = CreateStandaloneChunk(allocator, emitter->Params(), static_cast<uint32_t>(records));
    emitter->currentBlock = emitter->firstBlock;
    return emitter->firstBlock != nullptr;
}

void DefaultReleaseStorage(ParticleEmitter* emitter, void* context)
{
    (void)context;
    FreeChunkChain(emitter->firstBlock);
    emitter->firstBlock = nullptr;
    emitter->currentBlock = nullptr;
    emitter->spawnSourceOffset = 0;
    emitter->factoryLinkOffset = 0;
    emitter->spawnAccumulator = 0.0f;
    emitter->pendingSpawns = 0;
    emitter->createCount = 0;
    emitter->ringPosition = 0;
    ReleaseGpuParticleBuffers(emitter);
}

void DefaultBindDrawCallback(ParticleEmitter*, void*) {}

void DefaultAdvanceSpawners(ParticleEmitter* emitter, float dt)
{
    if (void* block = GetParticleUpdateFields(emitter).spawnBlock)
        AdvanceParticleSpawner(block, EmitterOwnerMatrix(emitter), dt);
}

void DefaultSetModel(ParticleEmitter*, void*) {}

void DefaultResetAfterCopy(ParticleEmitter* emitter)
{
    // The copy holds the template's stale runtime pointers.
    emitter->workPool = nullptr;
    emitter->firstBlock = nullptr;
    emitter->currentBlock = nullptr;
    emitter->counter = 0;
    emitter->gpuManager = nullptr;
    emitter->spawnSourceOffset = 0;
    emitter->factoryLinkOffset = 0;
    emitter->spawnAccumulator = 0.0f;
    emitter->pendingSpawns = 0;
    emitter->createCount = 0;
    emitter->ringPosition = 0;
    emitter->gpuBuffers[0] = nullptr;
    emitter->gpuBuffers[1] = nullptr;
    if (void* block = GetParticleUpdateFields(emitter).spawnBlock)
        BindParticleSpawnBlock(block);
}

void DefaultSetModelOwner(ParticleEmitter* emitter, void* owner)
{
    // The particles' models go back with the old owner, and so does the
    // registration; whatever else the word held is not an id of ours.
    ReleaseParticleModels(emitter, true);
    emitter->attributeOffsets[kEmitterGpuRegistrationSlot] = -1;
    auto* next = static_cast<IParticleModelOwner*>(owner);
    if (next != nullptr)
        next->AddReference();
    if (auto* old = static_cast<IParticleModelOwner*>(emitter->modelOwner))
        old->ReleaseReference();
    emitter->modelOwner = next;
    if (next != nullptr && DefaultGetGpuBlock(emitter) != nullptr)
        emitter->attributeOffsets[kEmitterGpuRegistrationSlot] = CGpuEmitterRegistry::RegisterEmitter(emitter);
}

bool DefaultIsGpuActive(ParticleEmitter* emitter)
{
    return emitter->modelOwner != nullptr && DefaultGetGpuBlock(emitter) != nullptr;
}

void DefaultSetLinkA(ParticleEmitter* emitter, void* pointer)
{
    emitter->linkA = pointer;
}

void DefaultSetLinkB(ParticleEmitter* emitter, void* pointer)
{
    emitter->linkB = pointer;
}

bool DefaultRecordGpuPass(ParticleEmitter* emitter, void* list, float dt, int32_t pass, void* volume)
{
    return RecordGpuParticlePass(emitter, static_cast<CDisplayListContext*>(list), dt, pass, volume);
}

bool DefaultPrepareGpuPass(ParticleEmitter* emitter, void* list, float dt, int32_t pass, void* volume)
{
    return PrepareGpuParticlePass(emitter, static_cast<CDisplayListContext*>(list), dt, pass, volume);
}

bool DefaultGpuSimulate(ParticleEmitter* emitter, const EffectViewRecord* view, int32_t mode)
{
    return GpuSimulateParticles(emitter, view, mode);
}

void DefaultGpuSimulateFrame(ParticleEmitter* emitter, const EffectViewRecord* view)
{
    GpuSimulateParticlesFrame(emitter, view);
}

void DefaultRecordGpuInstances(ParticleEmitter*, void*, uint32_t, void*) {}

void DefaultFinishGpuInstances(ParticleEmitter*, void*, uint32_t, void*) {}

void DefaultSyncStamp(ParticleEmitter*, uint32_t) {}

// Columns 33-35 reach the template's render-state setters and column 36
// its colour preparation (once per loaded copy: the handle guards it).
void DefaultNotifyParamsA(ParticleEmitter* emitter, uint8_t flag)
{
    if (uint8_t* image = emitter->Params())
        ParticleTemplateSetRenderStateByte(image, ParticleTemplateImageBytes(emitter), flag);
}

void DefaultNotifyParamsB(ParticleEmitter* emitter, uint32_t word)
{
    // The render-state byte adds the word's low byte.
    if (uint8_t* image = emitter->Params())
        ParticleTemplateAddRenderStateByte(image, ParticleTemplateImageBytes(emitter), static_cast<uint8_t>(word));
}

void DefaultNotifyParamsC(ParticleEmitter* emitter, uint8_t flag)
{
    if (uint8_t* image = emitter->Params())
        ParticleTemplateSetDrawFlag0800(image, ParticleTemplateImageBytes(emitter), flag != 0);
}

void DefaultNotifyModules(ParticleEmitter* emitter)
{
    if (uint8_t* image = emitter->Params())
        ParticleTemplatePrepare(image, ParticleTemplateImageBytes(emitter));
    ForEachDefaultModule(emitter, [](void* module, uint32_t kind) { 
        ParticleModifierTable[kind].Prepare(static_cast<S_PARTICLE_MODIFIER*>(module));
    });
}

bool DefaultFadesWithInstance(ParticleEmitter* emitter)
{
    bool fades = false;
    ForEachDefaultModule(emitter, [&fades](void*, uint32_t kind) {
        fades = fades || (kind >= kFadingModuleFirst && kind <= kFadingModuleLast);
    });
    return fades;
}

}  // namespace qmgl
