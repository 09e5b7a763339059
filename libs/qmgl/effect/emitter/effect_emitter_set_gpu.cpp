// The emitter set's GPU operations: attaching the GPU emitters to the GPU
// particle manager, the per-frame flip (upload of the block, read-back of
// the particle counter two frames late), the commands around the emitters'
// compute stages and the light collection of the sub-particle types.
#include <algorithm>
#include <cstring>

#include "qmgl/core/resource.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/effect/draw/effect_view_camera.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/gpu/gpu_pass_commands.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/gpu/gpu_sub_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"

namespace qmgl {
namespace emitter_set_gpu {
namespace {

constexpr int32_t kColumnAllocateStorage = 16;
constexpr int32_t kColumnRecordGpuPass = 26;
constexpr int32_t kColumnPrepareGpuPass = 27;
constexpr int32_t kColumnGpuSimulate = 28;
constexpr int32_t kColumnGpuSimulateFrame = 29;
constexpr int32_t kColumnRecordGpuInstances = 30;
constexpr int32_t kColumnCollectGpuInstances = 31;
constexpr int32_t kLightTypeA = 10;
constexpr int32_t kLightTypeB = 11;
// The counter and staging buffers hold one R32_UINT element.
constexpr int32_t kCounterElementType = 24;
constexpr uint64_t kCounterBytes = 4;
constexpr int32_t kAccessDefault = 0;
constexpr int32_t kAccessDynamic = 2;
constexpr int32_t kAccessStaging = 3;
constexpr uint32_t kBindShaderResource = 0x8;
constexpr uint32_t kBindUnorderedAccess = 0x80;
// Unordered slots of the counter: cleared at 0, counted into at 1.
constexpr uint32_t kCounterClearSlot = 0;
constexpr uint32_t kCounterCountSlot = 1;
// Compute shader resource 0: the block's data buffer the stages read.
constexpr uint32_t kBlockResourceSlot = 0;
constexpr int32_t kStageClear = 0;
constexpr int32_t kStageCount = 3;

template <typename Visit>
void ForEachEmitter(const S_EMITTER_SET_BLOCK* block, Visit visit)
{
    for (uint32_t i = 0; i < block->counts[kListEmitters]; ++i) {
        if (auto* emitter = static_cast<ParticleEmitter*>(GetEmitterSetComponent(block, kListEmitters, i)))
            visit(emitter);
    }
}

bool IsGpuEmitter(const ParticleEmitter* emitter) { return (emitter->flags & kEmitterFlagGpu) != 0; }

template <typename Column>
Column ColumnOf(const ParticleEmitter* emitter, int32_t column)
{
    return reinterpret_cast<Column>(FindParticleTypeOperation(emitter, column));
}

void ReleaseManager(ParticleEmitter* emitter)
{
    if (emitter->gpuManager != nullptr)
        CSafeResource::Release(static_cast<CGpuParticleManager*>(emitter->gpuManager));
    emitter->gpuManager = nullptr;
}

template <typename T>
void ReleaseHeld(T** slot)
{
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = nullptr;
}

void RecordCounterCopy(CDisplayListContext* list, CGpuBuffer* staging, CGpuBuffer* counter)
{
    if (uint32_t* words = list->ReserveCommand(5)) {
        words[0] = MakeCommand(DL_COPY_TARGET, kCopyTargetBuffers);
        StorePointer(words + 1, static_cast<CBufferObject*>(staging));
        StorePointer(words + 3, static_cast<CBufferObject*>(counter));
    }
}

// The light count of an emitter of a light type: its capacity.
uint32_t LightCount(const ParticleEmitter* emitter) { return emitter->capacity; }

}  // namespace
}  // namespace emitter_set_gpu

bool CEffectEmitterSet::AttachToSystem(CEffectSystem* system)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    return AttachToManager(system != nullptr ? system->GetGpuParticleManager() : nullptr);
}

bool CEffectEmitterSet::AttachToManager(CGpuParticleManager* manager)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    bool attached = false;
    ForEachEmitter(m_block, [manager, &attached](ParticleEmitter* emitter) {
        if (manager == nullptr) {
            ReleaseManager(emitter);
            return;
        }
        if (!IsGpuEmitter(emitter))
            return;
        // The new reference first: the manager may be the one held.
        CSafeResource::AddRef(manager);
        ReleaseManager(emitter);
        emitter->gpuManager = manager;
        attached = true;
    });
    if (!attached) {
        m_gpuCount = -3;
        m_pending = 0;
        return true;
    }
    // The emitters' GPU storage needs the manager's device, which binding at
    // load did not have yet.
    bool bound = true;
    IMemoryAllocator* allocator = m_allocator;
    ForEachEmitter(m_block, [allocator, &bound](ParticleEmitter* emitter) {
        if (!bound || !IsGpuEmitter(emitter))
            return;
        const auto bind = ColumnOf<particle_columns::AllocateStorage>(emitter, kColumnAllocateStorage);
        bound = bind == nullptr || bind(emitter, allocator);
    });
    return bound && CreateGpuBuffers(manager);
}

bool CEffectEmitterSet::CreateGpuBuffers(CGpuParticleManager* manager)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    CGraphicsDevice* device = manager->GetDevice();
    if (device == nullptr)
        return false;
    const uint32_t zero = 0;
    for (uint32_t i = 0; i < 2; ++i) {
        if (m_dataBuffers[i] != nullptr && m_dataBuffers[i]->GetSize() < m_block->size)
            ReleaseHeld(&m_dataBuffers[i]);
        if (m_dataBuffers[i] == nullptr) {
            m_dataBuffers[i] = device->CreateRawBuffer(nullptr, m_block->size, kAccessDynamic, kBindShaderResource, false);
            if (m_dataBuffers[i] == nullptr)
                return false;
        }
        if (m_stagingBuffers[i] == nullptr) {
            m_stagingBuffers[i] = device->CreateTypedBuffer(&zero, kCounterBytes, kCounterElementType, kAccessStaging, 0,
                                                            false);
            if (m_stagingBuffers[i] == nullptr)
                return false;
        }
    }
    if (m_counterBuffer == nullptr) {
        m_counterBuffer = device->CreateTypedBuffer(&zero, kCounterBytes, kCounterElementType, kAccessDefault,
                                                    kBindUnorderedAccess, false);
        if (m_counterBuffer == nullptr)
            return false;
    }
    CComputeProgram* shader = manager->GetShaders().countClearShader;
    if (shader != nullptr)
        shader->AddReference();
    ReleaseHeld(&m_counterShader);
    m_counterShader = shader;
    return true;
}

void CEffectEmitterSet::ReleaseGpuResources()
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    for (uint32_t i = 0; i < 2; ++i) {
        ReleaseHeld(&m_dataBuffers[i]);
        ReleaseHeld(&m_stagingBuffers[i]);
    }
    ReleaseHeld(&m_counterBuffer);
    ReleaseHeld(&m_counterShader);
    if (m_block != nullptr)
        ForEachEmitter(m_block, [](ParticleEmitter* emitter) { ReleaseManager(emitter); });
}

void CEffectEmitterSet::FlipGpu()
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    m_bufferIndex = static_cast<uint8_t>(1 - m_bufferIndex);
    if (m_gpuCount == -3) {
        m_gpuCount = -2;
    } else if (m_gpuCount == -2) {
        m_gpuCount = -1;
    } else if (CGpuBuffer* staging = m_stagingBuffers[m_bufferIndex]) {
        // The copy into this staging buffer was recorded two flips ago; a
        // failed lock keeps the last count.
        uint8_t* data = nullptr;
        if (staging->Lock(&data, kLockRead) >= kCounterBytes) {
            std::memcpy(&m_gpuCount, data, sizeof(m_gpuCount));
            staging->Unlock();
        }
    }
    if (m_pending != 0)
        --m_pending;
    if (CGpuBuffer* upload = m_dataBuffers[m_bufferIndex]) {
        uint8_t* data = nullptr;
        if (upload->Lock(&data, kLockWriteDiscard) >= m_block->size) {
            std::memcpy(data, m_block, m_block->size);
            upload->Unlock();
        }
    }
}

uint32_t CEffectEmitterSet::GetGpuParticleCount()
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    return static_cast<uint32_t>(std::max(m_gpuCount, 0));
}

void CEffectEmitterSet::LatchGpuUpdate()
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    ForEachEmitter(m_block, [](ParticleEmitter* emitter) {
        if (IsGpuEmitter(emitter))
            MovePendingGpuSpawns(emitter, IsScreenSpawnSource(emitter));
    });
}

void CEffectEmitterSet::LatchGpuDraw()
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    ForEachEmitter(m_block, [](ParticleEmitter* emitter) {
        if (IsGpuEmitter(emitter))
            TakePendingGpuSpawns(emitter, IsScreenSpawnSource(emitter));
    });
}

bool CEffectEmitterSet::DispatchGpu(void* a, float time, int32_t pass, int32_t stage, void* out)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    if (m_dataBuffers[0] == nullptr)
        return false;
    if (stage == kStageClear && pass == 0)
        FlipGpu();
    bool any = false;
    ForEachEmitter(m_block, [&](ParticleEmitter* emitter) {
        const auto prepare = ColumnOf<particle_columns::RecordGpuPass>(emitter, kColumnPrepareGpuPass);
        if (IsGpuEmitter(emitter) && prepare != nullptr)
            any = prepare(emitter, a, time, stage, out) || any;
    });
    return any;
}

bool CEffectEmitterSet::DrawGpu(CDisplayListContext* list, float time, void* a, int32_t stage, void* out)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    if (m_dataBuffers[0] == nullptr || list == nullptr)
        return false;
    if (stage == kStageClear) {
        if (a == nullptr)
            FlipGpu();
        // The shader cache records 18 only on a change.
        list->RecordStageProgram(kStageCompute, m_counterShader);
        RecordGpuBufferUnorderedView(list, kCounterClearSlot, m_counterBuffer);
        RecordGpuDispatch(list, 1, 1, 1);
        list->RecordStageProgram(kStageCompute, nullptr);
        RecordGpuBufferUnorderedView(list, kCounterClearSlot, nullptr);
    }
    CGpuBuffer* data = m_dataBuffers[m_bufferIndex];
    RecordGpuBufferResource(list, kBlockResourceSlot, data);
    if (stage == kStageCount)
        RecordGpuBufferUnorderedView(list, kCounterCountSlot, m_counterBuffer);
    bool any = false;
    ForEachEmitter(m_block, [&](ParticleEmitter* emitter) {
        const auto record = ColumnOf<particle_columns::RecordGpuPass>(emitter, kColumnRecordGpuPass);
        if (IsGpuEmitter(emitter) && record != nullptr)
            any = record(emitter, list, time, stage, out) || any;
    });
    RecordGpuBufferResource(list, kBlockResourceSlot, nullptr);
    if (stage == kStageCount) {
        RecordGpuBufferUnorderedView(list, kCounterCountSlot, nullptr);
        RecordCounterCopy(list, m_stagingBuffers[m_bufferIndex], m_counterBuffer);
    }
    return any;
}

bool CEffectEmitterSet::ProcessGpu(const CCamera* camera, int32_t phase)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    if (m_dataBuffers[0] == nullptr || camera == nullptr)
        return false;
    EffectViewRecord view;
    FillEffectViewRecord(*camera, &view);
    bool any = false;
    ForEachEmitter(m_block, [&](ParticleEmitter* emitter) {
        const auto simulate = ColumnOf<particle_columns::GpuSimulate>(emitter, kColumnGpuSimulate);
        if (IsGpuEmitter(emitter) && simulate != nullptr)
            any = simulate(emitter, &view, phase) || any;
    });
    return any;
}

void CEffectEmitterSet::NotifyGpu(uint32_t value)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    (void)value;  // the value names no view: column 29 gets none
    if (m_dataBuffers[0] == nullptr)
        return;
    ForEachEmitter(m_block, [](ParticleEmitter* emitter) {
        const auto build = ColumnOf<particle_columns::GpuSimulateFrame>(emitter, kColumnGpuSimulateFrame);
        if (IsGpuEmitter(emitter) && build != nullptr)
            build(emitter, nullptr);
    });
}

uint32_t CEffectEmitterSet::CollectLights(int32_t type, void* a, void* out, uint32_t first)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    if (m_dataBuffers[m_bufferIndex] == nullptr)
        return 0;
    uint32_t sum = 0;
    ForEachEmitter(m_block, [&](ParticleEmitter* emitter) {
        if (emitter->typeIndex != type)
            return;
        if (const auto collect = ColumnOf<particle_columns::GpuInstances>(emitter, kColumnCollectGpuInstances))
            collect(emitter, a, first + sum, out);
        sum += LightCount(emitter);
    });
    return sum;
}

uint32_t CEffectEmitterSet::CollectLightCommands(int32_t type, CDisplayListContext* list, void* out, uint32_t first)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    CGpuBuffer* data = m_dataBuffers[m_bufferIndex];
    if (data == nullptr || list == nullptr)
        return 0;
    RecordGpuBufferResource(list, kBlockResourceSlot, data);
    uint32_t sum = 0;
    ForEachEmitter(m_block, [&](ParticleEmitter* emitter) {
        if (emitter->typeIndex != type)
            return;
        if (const auto record = ColumnOf<particle_columns::GpuInstances>(emitter, kColumnRecordGpuInstances))
            record(emitter, list, first + sum, out);
        sum += LightCount(emitter);
    });
    RecordGpuBufferResource(list, kBlockResourceSlot, nullptr);
    return sum;
}

uint32_t CEffectEmitterSet::CollectType10(void* a, void* out, uint32_t first)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    return CollectLights(kLightTypeA, a, out, first);
}

uint32_t CEffectEmitterSet::CollectType10Commands(CDisplayListContext* list, void* out, uint32_t first)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    return CollectLightCommands(kLightTypeA, list, out, first);
}

uint32_t CEffectEmitterSet::CollectType11(void* a, void* out, uint32_t first)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    return CollectLights(kLightTypeB, a, out, first);
}

uint32_t CEffectEmitterSet::CollectType11Commands(CDisplayListContext* list, void* out, uint32_t first)
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    return CollectLightCommands(kLightTypeB, list, out, first);
}

uint32_t CEffectEmitterSet::CountType10()
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    uint32_t count = 0;
    ForEachEmitter(m_block, [&count](ParticleEmitter* emitter) { count += emitter->typeIndex == kLightTypeA ? 1 : 0; });
    return count;
}

uint32_t CEffectEmitterSet::CountType11()
{
    using namespace emitter_set_gpu;  // NOLINT: this file's helpers
    uint32_t count = 0;
    ForEachEmitter(m_block, [&count](ParticleEmitter* emitter) { count += emitter->typeIndex == kLightTypeB ? 1 : 0; });
    return count;
}

}  // namespace qmgl
