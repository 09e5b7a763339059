#include "qmgl/effect/gpu/gpu_particle_passes.h"

#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {
namespace {

// Positions in the emit record.
constexpr uint32_t kEmitMaxParticleNum = 0, kEmitCreateNum = 1, kEmitStartIndex = 2, kEmitSourceAddress = 3,
                   kEmitFactoryAddress = 4, kEmitManagerAddress = 5, kEmitRandomNumber = 6;
constexpr uint32_t kCounterAfterRecords = 20;

uint32_t LoadWord(const void* field)
{
    uint32_t value = 0;
    std::memcpy(&value, field, 4);
    return value;
}

float LoadFloat(const void* field)
{
    float value = 0.0f;
    std::memcpy(&value, field, 4);
    return value;
}

void StoreWord(void* field, uint32_t value) { std::memcpy(field, &value, 4); }
void StoreFloat(void* field, float value) { std::memcpy(field, &value, 4); }

void RecordConstant(CDisplayListContext* device, uint32_t handle, uint32_t count, const void* values)
{
    // A shader that does not take the input has handle 0: nothing is written.
    if (handle == 0)
        return;
    if (uint32_t* words = device->ReserveCommand(2 + count)) {
        words[0] = MakeCommand(DL_SET_CONSTANTS_CS, count);
        words[1] = handle;
        std::memcpy(words + 2, values, 4ull * count);
    }
}

void RecordWord(CDisplayListContext* device, uint32_t handle, uint32_t value) { RecordConstant(device, handle, 1, &value); }

// `buffer`: an emitter's buffer slot (a CGpuBuffer held as a CResource), or null.
void RecordView(CDisplayListContext* device, const void* buffer)
{
    if (uint32_t* words = device->ReserveCommand(3)) {
        words[0] = MakeCommand(DL_SET_COMPUTE_UAV, 0);
        const auto* gpu = static_cast<const CGpuBuffer*>(static_cast<const CResource*>(buffer));
        StorePointer(words + 1, gpu != nullptr ? gpu->GetUnorderedView() : nullptr);
    }
}

void RecordDispatch(CDisplayListContext* device, uint32_t groups)
{
    if (uint32_t* words = device->ReserveCommand(4)) {
        words[0] = MakeCommand(DL_DISPATCH, 0);
        words[1] = groups;
        words[2] = 1;
        words[3] = 1;
        // The countdown may hand the list over here, before the unbinds.
        device->CountDrawCommand();
    }
}

// The byte offset of a record from the effect header the emitter lives in:
// the address the compute shaders see it at.
uint32_t EffectAddress(const ParticleEmitter* emitter, const void* record)
{
    const auto* header = emitter->Resolve<const uint8_t>(emitter->effectHeaderOffset);
    if (header == nullptr || record == nullptr)
        return 0;
    return static_cast<uint32_t>(static_cast<const uint8_t*>(record) - header);
}

const CGpuParticleManager* ManagerOf(const ParticleEmitter* emitter)
{
    return static_cast<const CGpuParticleManager*>(emitter->gpuManager);
}

bool RunInitialize(ParticleEmitter* emitter, CDisplayListContext* device)
{
    if ((emitter->flags & kEmitterStateGpuBufferDirty) == 0)
        return false;
    if (device != nullptr) {
        const S_GPU_PARTICLE_SHADERS& shaders = ManagerOf(emitter)->GetShaders();
        const uint32_t* handles = shaders.initializeHandles;
        device->RecordStageProgram(kStageCompute, shaders.initializeShader);
        RecordWord(device, handles[0], emitter->capacity);
        RecordWord(device, handles[1], emitter->Stride() * emitter->capacity + kCounterAfterRecords);
        uint32_t prototype[8];
        BuildGpuParticlePrototype(emitter, prototype);
        RecordConstant(device, handles[2], 8, prototype);
        RecordView(device, emitter->gpuBuffers[0]);
        RecordDispatch(device, GpuParticleGroups(emitter->capacity));
        RecordView(device, nullptr);
    }
    emitter->flags &= ~kEmitterStateGpuBufferDirty;
    return true;
}

bool RunEmit(ParticleEmitter* emitter, CDisplayListContext* device)
{
    const void* source = emitter->Resolve<const void>(emitter->spawnSourceOffset);
    const void* factory = emitter->Resolve<const void>(emitter->factoryLinkOffset);
    if (source == nullptr || factory == nullptr || emitter->createCount == 0 || emitter->capacity == 0)
        return false;
    const S_GPU_PARTICLE_SHADERS& shaders = ManagerOf(emitter)->GetShaders();
    const int32_t type = emitter->typeIndex;
    CComputeProgram* shader = type >= 0 && type < kGpuParticleTypes ? shaders.emitShaders[type] : nullptr;
    if (shader == nullptr)
        return false;
    const uint32_t* handles = shaders.emitHandles[type];
    if (device != nullptr) {
        device->RecordStageProgram(kStageCompute, shader);
        RecordWord(device, handles[kEmitMaxParticleNum], emitter->capacity);
        RecordWord(device, handles[kEmitCreateNum], emitter->createCount);
        RecordWord(device, handles[kEmitStartIndex], emitter->ringPosition);
        RecordWord(device, handles[kEmitSourceAddress], EffectAddress(emitter, source));
        RecordWord(device, handles[kEmitFactoryAddress], EffectAddress(emitter, factory));
        RecordWord(device, handles[kEmitManagerAddress], EffectAddress(emitter, emitter));
        RecordWord(device, handles[kEmitRandomNumber], NextEffectRandom());
        RecordView(device, emitter->gpuBuffers[0]);
        RecordDispatch(device, GpuParticleGroups(emitter->createCount));
        RecordView(device, nullptr);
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

bool RunPass(ParticleEmitter* emitter, CDisplayListContext* device, int32_t pass)
{
    if (emitter == nullptr)
        return false;
    if (emitter->gpuManager == nullptr)
        return true;
    if ((emitter->flags & kEmitterFlagGpu) == 0)
        return false;
    bool worked = false;
    switch (pass) {
    case kGpuPassInitialize: worked = RunInitialize(emitter, device); break;
    case kGpuPassEmit: worked = RunEmit(emitter, device); break;
    default: break;
    }
    if (device != nullptr && device->GetRecordedProgram(kStageCompute) != nullptr)
        device->RecordStageProgram(kStageCompute, nullptr);
    return worked;
}

void LinkTo(int32_t* field, const void* target)
{
    *field = target != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(target) -
                                                      reinterpret_cast<const uint8_t*>(field))
                               : 0;
}

}  // namespace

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
    (void)dt;
    (void)volumeField;
    return device != nullptr && RunPass(emitter, device, pass);
}

bool PrepareGpuParticlePass(ParticleEmitter* emitter, CDisplayListContext* device, float dt, int32_t pass,
                            const void* volumeField)
{
    (void)device;
    (void)dt;
    (void)volumeField;
    return RunPass(emitter, nullptr, pass);
}

void LinkGpuSpawnSource(ParticleEmitter* emitter, const void* source, const void* factory, uint32_t count)
{
    if (emitter == nullptr)
        return;
    LinkTo(&emitter->spawnSourceOffset, source);
    LinkTo(&emitter->factoryLinkOffset, factory);
    StoreWord(&emitter->spawnAccumulator, LoadWord(&emitter->spawnAccumulator) + count);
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
        StoreFloat(&emitter->pendingSpawns, LoadFloat(&emitter->pendingSpawns) + emitter->spawnAccumulator);
    else
        emitter->pendingSpawns += LoadWord(&emitter->spawnAccumulator);
    StoreWord(&emitter->spawnAccumulator, 0);
}

void TakePendingGpuSpawns(ParticleEmitter* emitter, bool floatCounts)
{
    if (floatCounts)
        StoreFloat(&emitter->createCount, LoadFloat(&emitter->createCount) + LoadFloat(&emitter->pendingSpawns));
    else
        emitter->createCount += emitter->pendingSpawns;
    emitter->pendingSpawns = 0;
}

}  // namespace qmgl
