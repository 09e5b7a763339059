// The effect render queue's creation, its slot ring and the frame hand-off,
// drawing and the GPU pass walk.
#include "qmgl/effect/draw/effect_render_queue.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/logger.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/shader/effect_shader.h"
#include "qmgl/effect/effect_tags.h"
#include "qmgl/model/camera_parameters.h"

namespace qmgl {

// What Draw hands each layer's GPU particle draws.
struct S_EFFECT_LAYER_DRAW {
    CEffectDrawContext* context;
    S_EFFECT_DRAW_SLOT* slot;
    IEffectShader* shader;
    const void* lights;
    void* attachment;
    const int32_t* blendTable;
    const float* cameraOverride;
    int32_t passType;
};

static_assert(sizeof(S_CAMERA) == kEffectCameraRecordRows * 16, "the camera record is 21 rows");

namespace {

constexpr uint64_t kQueueAlignment = 16;  // the arrays after the queue object
static_assert(alignof(CEffectRenderQueue) >= kQueueAlignment, "the block is aligned for the queue object");
// Nothing a frame pipeline asks for comes near this; larger requests are refused
// before any size arithmetic could wrap.
constexpr uint64_t kQueueMaxBytes = 1ull << 36;
constexpr uint32_t kEnvironmentModeWord = 4;       // row 1, word 0
constexpr uint32_t kCameraViewRow = 7;             // the rolled view rows
constexpr uint32_t kNoiseFirstSlot = 125;          // compute resources 125-127: the noise tables
constexpr uint32_t kNoiseTables = 3;
constexpr int32_t kGpuPasses = 9;
constexpr uint32_t kDirectionalNibble = 0xF;        // the 32-byte lights' count in the light-set words
constexpr int32_t kGpuPhases = 2;
constexpr uint32_t kBusyFilling = 1u << kEffectSlotFilling;
constexpr uint32_t kBusyFillingOrDrawing = 1u << kEffectSlotFilling | 1u << kEffectSlotDrawing;

std::atomic<uint32_t> g_watchdogMilliseconds{0};
std::atomic<EffectQueueWaitReport> g_watchdogReport{nullptr};

uint64_t RoundUp(uint64_t value) { return (value + kQueueAlignment - 1) & ~(kQueueAlignment - 1); }

// Checked and debug builds report a long wait; others only count it.
#if defined(QM_CHECKED) || !defined(NDEBUG)
#define QM_EFFECT_QUEUE_REPORTS 1
void DefaultWaitReport(const CEffectRenderQueue* queue, uint32_t slot, int32_t state)
{
    DebugPrint("effect render queue %p: slot %u still in state %d after the watchdog time\n",
               static_cast<const void*>(queue), slot, state);
}
#endif

void RecordComputeResource(CDisplayListContext* list, uint32_t slot, const void* view)
{
    uint32_t* words = list->ReserveCommand(3);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_SHADER_RESOURCE, kStageCompute | slot << 8);
    StorePointer(words + 1, view);
}

const void* NoiseView(uint32_t index)
{
    CGpuBuffer* buffer = index == 0   ? GetNoisePermutationBuffer()
                         : index == 1 ? GetNoiseValueBuffer()
                                      : GetNoiseVectorBuffer();
    return buffer != nullptr ? buffer->GetShaderView() : nullptr;
}

// The instances of a handle that take part in the GPU draws of a layer.
bool DrawsGpu(const CEffectInstance* instance)
{
    return instance->IsStarted() && (instance->GetDrawLatch() & 1) != 0;
}

}  // namespace

void SetEffectQueueWatchdog(uint32_t milliseconds, EffectQueueWaitReport report)
{
    g_watchdogReport.store(report, std::memory_order_relaxed);
    g_watchdogMilliseconds.store(milliseconds, std::memory_order_release);
}

// --- creation and destruction -------------------------------------------------------------------

CEffectRenderQueue* CEffectRenderQueue::Create(CGraphicsDevice* device, uint32_t bucketCount, uint32_t itemCapacity,
                                               uint32_t vertexCapacity, uint32_t slotCount,
                                               IMemoryAllocator* allocator, const S_EFFECT_RENDER_QUEUE_PARAMS* params)
{
    if (device == nullptr || bucketCount == 0 || itemCapacity == 0 || slotCount == 0 || allocator == nullptr)
        return nullptr;
    const S_EFFECT_RENDER_QUEUE_PARAMS options = params != nullptr ? *params : S_EFFECT_RENDER_QUEUE_PARAMS{};
    const uint64_t n = slotCount;
    // One block: queue, slots, shared items, batch arrays, bucket heads,
    // vertex memory, handle counts and arrays, record counts and arrays.
    uint64_t size = RoundUp(sizeof(CEffectRenderQueue));
    const uint64_t slotsAt = size;
    size += RoundUp(n * sizeof(S_EFFECT_QUEUE_SLOT));
    const uint64_t itemsAt = size;
    size += RoundUp(uint64_t{itemCapacity} * sizeof(S_EFFECT_SORTED_ITEM));
    const uint64_t batchBytes = RoundUp(uint64_t{itemCapacity} * kEffectQueueBatchBytes);
    const uint64_t batchesAt = size;
    size += n * batchBytes;
    const uint64_t headsAt = size;
    size += RoundUp(uint64_t{bucketCount} * sizeof(S_EFFECT_SORTED_ITEM*));
    const uint64_t vertexBytes = uint64_t{vertexCapacity} * kEffectQueueVertexBytes;
    const uint64_t verticesAt = size;
    size += RoundUp(n * vertexBytes);
    const uint64_t handleCountsAt = size;
    const uint64_t handlesAt = handleCountsAt + RoundUp(n * sizeof(uint32_t));
    if (options.handleCapacity != 0)
        size = handlesAt + RoundUp(n * options.handleCapacity * sizeof(CEffectHandle*));
    const uint64_t recordCountsAt = size;
    const uint64_t recordsAt = recordCountsAt + RoundUp(n * sizeof(uint32_t));
    if (options.recordCapacity != 0)
        size = recordsAt + RoundUp(n * options.recordCapacity * kEffectRecordBytes);
    if (n > 0xFFFF || size > kQueueMaxBytes || vertexBytes > 0xFFFFFFFFull)
        return nullptr;
    auto* block =
        static_cast<uint8_t*>(allocator->AllocateAlignedCleared(size, alignof(CEffectRenderQueue), &kEffectTag));
    if (block == nullptr)
        return nullptr;

    auto* queue = new (block) CEffectRenderQueue();
    queue->SetReferenceCount(1);
    queue->m_allocator = allocator;
    queue->m_device = device;
    queue->m_itemCapacity = itemCapacity;
    queue->m_vertexCapacity = vertexCapacity;
    queue->m_slotCount = slotCount;
    queue->m_slots = reinterpret_cast<S_EFFECT_QUEUE_SLOT*>(block + slotsAt);
    InitEffectStateWords(&queue->m_stateWords);
    queue->m_buckets.items = reinterpret_cast<S_EFFECT_SORTED_ITEM*>(block + itemsAt);
    queue->m_buckets.capacity = itemCapacity;
    queue->m_buckets.heads = reinterpret_cast<S_EFFECT_SORTED_ITEM**>(block + headsAt);
    queue->m_buckets.bucketCount = bucketCount;
    queue->m_buckets.scale = 1.0f;
    queue->m_drawSlotMode = options.drawSlotMode;
    queue->m_handleCapacity = options.handleCapacity;
    queue->m_holdReferences = options.holdReferences;
    queue->m_recordCapacity = options.recordCapacity;
    if (options.handleCapacity != 0) {
        queue->m_handleCounts = reinterpret_cast<uint32_t*>(block + handleCountsAt);
        queue->m_handles = reinterpret_cast<CEffectHandle**>(block + handlesAt);
    }
    if (options.recordCapacity != 0) {
        queue->m_recordCounts = reinterpret_cast<uint32_t*>(block + recordCountsAt);
        queue->m_records = block + recordsAt;
    }
    for (uint32_t i = 0; i < slotCount; ++i) {
        S_EFFECT_QUEUE_SLOT* slot = new (&queue->m_slots[i]) S_EFFECT_QUEUE_SLOT{};
        slot->recorder.vertexMemory = block + verticesAt + i * vertexBytes;
        slot->recorder.batches = reinterpret_cast<S_EFFECT_DRAW_BATCH*>(block + batchesAt + i * batchBytes);
        slot->recorder.batchCapacity = itemCapacity;
        slot->recorder.vertexContext.InitTables();
        slot->stencilMask = queue->m_stencilMask;
    }
    // One device buffer, shared by the slots: only one slot is drawn at a time.
    CVertexBuffer* buffer = device->CreateVertexBuffer(nullptr, vertexBytes, 1);
    if (buffer == nullptr) {
        queue->Destroy();
        return nullptr;
    }
    for (uint32_t i = 0; i < slotCount; ++i) {
        buffer->AddReference();
        queue->m_slots[i].vertexBuffer = buffer;
    }
    buffer->ReleaseReference();
    return queue;
}

void CEffectRenderQueue::Destroy()
{
    // A frame still open when the last reference goes can never be closed:
    // waiting for it would hang the destroying thread for good.
    bool frameOpen = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        frameOpen = m_openCount != 0;
    }
    for (uint32_t i = 0; i < m_slotCount; ++i) {
        S_EFFECT_QUEUE_SLOT& slot = m_slots[i];
        if (!frameOpen)
            WaitAndSet(slot, kBusyFilling, -1);
        if (slot.vertexBuffer != nullptr) {
            if (m_device->GetRecordedVertexStream(0).buffer == slot.vertexBuffer->GetBuffer())
                m_device->RestoreVertexStream(0, CGraphicsDevice::S_VERTEX_STREAM_BINDING{});
            slot.vertexBuffer->ReleaseReference();
            slot.vertexBuffer = nullptr;
        }
        slot.recorder.vertexMemory = nullptr;
    }
    ClearAllHandleLists();
    IMemoryAllocator* allocator = m_allocator;
    for (uint32_t i = 0; i < m_slotCount; ++i)
        m_slots[i].~S_EFFECT_QUEUE_SLOT();
    this->~CEffectRenderQueue();
    allocator->Free(this);
}

// --- slot states ---------------------------------------------------------------------------------

int32_t CEffectRenderQueue::WaitAndSet(S_EFFECT_QUEUE_SLOT& slot, uint32_t busyMask, int32_t next)
{
    std::unique_lock<std::mutex> lock(m_stateLock);
    int32_t state = slot.state.load(std::memory_order_acquire);
    bool reported = false;
    while ((busyMask >> state & 1u) != 0) {
        const uint32_t limit = g_watchdogMilliseconds.load(std::memory_order_acquire);
        if (limit == 0) {
            m_stateChanged.wait(lock);
        } else if (m_stateChanged.wait_for(lock, std::chrono::milliseconds(limit)) == std::cv_status::timeout &&
                   !reported) {
            // Reported once per wait: a slot held this long means the other
            // side stopped or the frame pipeline lost an EndFrame.
            reported = true;
            m_longWaits.fetch_add(1, std::memory_order_relaxed);
#if defined(QM_EFFECT_QUEUE_REPORTS)
            EffectQueueWaitReport report = g_watchdogReport.load(std::memory_order_relaxed);
            (report != nullptr ? report : &DefaultWaitReport)(this, static_cast<uint32_t>(&slot - m_slots), state);
#endif
        }
        state = slot.state.load(std::memory_order_acquire);
    }
    if (next >= 0)
        slot.state.store(next, std::memory_order_release);
    lock.unlock();
    if (next >= 0)
        m_stateChanged.notify_all();
    return state;
}

void CEffectRenderQueue::SetState(S_EFFECT_QUEUE_SLOT& slot, int32_t state)
{
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        slot.state.store(state, std::memory_order_release);
    }
    m_stateChanged.notify_all();
}

// --- frames --------------------------------------------------------------------------------------

float EffectDepthLog2(float depth)
{
    if (!(depth > 0.0f) || !std::isfinite(depth))
        return kEffectNoDepthRange;
    int32_t e = 0;
    const float m = std::frexp(depth, &e);
    return 2.0f * m + static_cast<float>(e) - 2.0f;
}

float EffectDepthRange(float nearDistance, float farDistance)
{
    // A ratio of 0, infinity or NaN (near 0, equal planes) would give an
    // infinite scale and NaN keys: such a camera sorts as the non-positive case.
    const float ratio = farDistance / nearDistance;
    const float range = EffectDepthLog2(ratio);
    return range == 0.0f ? kEffectNoDepthRange : range;
}

void CEffectRenderQueue::FillSlotView(S_EFFECT_QUEUE_SLOT& slot, const S_CAMERA* camera, const float* environment,
                                      const void* lights)
{
    slot.itemCount = 0;
    slot.vertexCount = 0;
    slot.upload.store(0, std::memory_order_relaxed);
    CEffectVertexContext& head = slot.recorder.vertexContext;
    head.mainLight = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const S_EFFECT_LIGHT_SET set = lights != nullptr ? EffectLightSetOf(*static_cast<const CLightSet*>(lights))
                                                     : S_EFFECT_LIGHT_SET{nullptr, 0, 0};
    if (set.records != nullptr && (set.active & kDirectionalNibble) != 0 && (set.layout & kDirectionalNibble) != 0) {
        const auto* row = reinterpret_cast<const float*>(set.records);
        head.mainLight = Math::Vector4{row[0], row[1], row[2], row[3]};
    }
    std::memcpy(slot.camera, camera, sizeof(slot.camera));
    if (environment != nullptr)
        std::memcpy(slot.environment, environment, sizeof(slot.environment));
    else
        reinterpret_cast<float*>(slot.environment)[kEnvironmentModeWord] = 0.0f;
    slot.stencilSplit = m_stencilSplit;
    slot.stencilMask = m_stencilMask;
    // The inverse of the rolled view: rows right, up, forward, position.
    const float* f = slot.camera[kCameraViewRow];
    const float* g = slot.camera[kCameraViewRow + 1];
    const float* h = slot.camera[kCameraViewRow + 2];
    const float* e = slot.camera[kCameraViewRow + 3];
    auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const float view[16] = {f[0], g[0], h[0], 0, f[1], g[1], h[1], 0, f[2], g[2], h[2], 0,
                            -dot(e, f), -dot(e, g), -dot(e, h), 1};
    std::memcpy(slot.viewMatrix, view, sizeof(view));
    std::memcpy(&head.camera, view, sizeof(view));
    head.UpdateViewVectors();
}

bool CEffectRenderQueue::BeginFrame(int32_t openCount, const S_CAMERA* camera, const float* environment,
                                    const void* lights)
{
    if (camera == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_openCount != 0)
            return false;
    }
    WaitAndSet(m_slots[ListSlot()], kBusyFilling, -1);
    const uint32_t next = (ListSlot() + 1) % m_slotCount;
    S_EFFECT_QUEUE_SLOT& slot = m_slots[next];
    WaitAndSet(slot, kBusyFillingOrDrawing, kEffectSlotFilling);
    m_updateSlot.store(next, std::memory_order_release);
    if (m_drawSlotMode == 0)
        m_drawSlot.store(static_cast<int32_t>(next), std::memory_order_release);
    FillSlotView(slot, camera, environment, lights);
    const CCamera frameCamera(*camera);
    m_camera.SetFromView(&frameCamera);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_openCount = openCount;
        m_buckets.scale = 1.0f / EffectDepthRange(camera->nearPlane, camera->farPlane);
        m_keyScale.store(m_buckets.scale, std::memory_order_relaxed);
        m_buckets.Reset();
        // Batches left by a frame that never ended are dropped with it.
        for (S_EFFECT_SUBMIT_BATCH& batch : m_batches) {
            batch.count = 0;
            batch.owner.store(nullptr, std::memory_order_relaxed);
        }
        ++m_frameStamp;
    }
    ClearHandleList(next);
    return true;
}

void CEffectRenderQueue::EndFrame(CEffectDrawContext* drawContext)
{
    S_EFFECT_SORTED_ITEM* list = nullptr;
    uint32_t items = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_openCount <= 0 || --m_openCount != 0)
            return;
        for (S_EFFECT_SUBMIT_BATCH& batch : m_batches) {
            FlushLocked(batch);
            batch.owner.store(nullptr, std::memory_order_relaxed);
        }
        list = m_buckets.Chain();
        items = m_buckets.used;
        if (items > m_statistics.highestItems)
            m_statistics.highestItems = items;
    }
    const uint32_t index = ListSlot();
    S_EFFECT_QUEUE_SLOT& slot = m_slots[index];
    slot.itemCount = items;
    if (drawContext != nullptr) {
        CEffectPrimitiveRecorder& recorder = drawContext->Recorder();
        recorder.SetQueueFlags(m_crossFade != 0, m_thirdFlag != 0);
        recorder.Record(list != nullptr ? &list->node : nullptr, &slot.recorder, m_itemCapacity, m_vertexCapacity);
        const uint32_t used = recorder.GetUsed();
        slot.vertexCount = used < m_vertexCapacity ? used : m_vertexCapacity;
    }
    slot.upload.store(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (slot.vertexCount > m_statistics.highestVertices)
            m_statistics.highestVertices = slot.vertexCount;
    }
    m_newFrame.store(1, std::memory_order_release);
    m_lastCompleted.store(static_cast<int32_t>(index), std::memory_order_release);
    if (m_drawSlotMode == 1)
        m_drawSlot.store(static_cast<int32_t>(index), std::memory_order_release);
    SetState(slot, kEffectSlotReady);
}

void CEffectRenderQueue::Draw(CEffectDrawContext* drawContext, IEffectShader* shader, const void* lights,
                              void* attachment, const float* cameraOverride, bool first, bool second, bool third,
                              int32_t passType)
{
    const int32_t index = m_drawSlot.load(std::memory_order_acquire);
    if (index < 0 || static_cast<uint32_t>(index) >= m_slotCount || drawContext == nullptr)
        return;
    S_EFFECT_QUEUE_SLOT& slot = m_slots[index];
    // Filling -> wait; then the slot is ours until it goes back to idle.
    WaitAndSet(slot, kBusyFilling, kEffectSlotDrawing);
    if (slot.upload.load(std::memory_order_relaxed) != 0 && slot.vertexBuffer != nullptr) {
        if (uint8_t* mapped = slot.vertexBuffer->Lock(kLockWriteDiscard)) {
            const uint64_t wanted = uint64_t{slot.vertexCount} * kEffectQueueVertexBytes;
            const uint64_t bytes = wanted < slot.vertexBuffer->GetSize() ? wanted : slot.vertexBuffer->GetSize();
            std::memcpy(mapped, slot.recorder.vertexMemory, bytes);
            slot.vertexBuffer->Unlock();
            slot.upload.store(0, std::memory_order_relaxed);
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_statistics.uploads;
        }
    }
    S_EFFECT_DRAW_SLOT drawSlot{&slot.recorder, slot.vertexBuffer, 1, slot.stencilSplit, slot.stencilMask,
                                slot.camera[0], slot.environment[0]};
    // One shader draw takes the layers in order (the pass type goes to the
    // first); each layer's GPU passes follow.
    const bool layers[3] = {first, second, third};
    if (first || second || third)
        drawContext->DrawSlot(&drawSlot, shader, lights, attachment,
                              reinterpret_cast<const int32_t*>(m_stateWords.words), cameraOverride,
                              S_EFFECT_DRAW_LAYERS{first, second, third}, passType);
    const S_EFFECT_LAYER_DRAW draw{drawContext, &drawSlot, shader, lights, attachment,
                                   reinterpret_cast<const int32_t*>(m_stateWords.words), cameraOverride, passType};
    for (int32_t layer = 0; layer < 3; ++layer)
        if (layers[layer])
            DrawLayer(slot, static_cast<uint32_t>(index), layer, draw);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_statistics.draws;
        for (int32_t layer = 0; layer < 3; ++layer)
            m_statistics.layerDraws[layer] += layers[layer] ? 1 : 0;
        m_statistics.lastPassType = passType;
    }
    SetState(slot, kEffectSlotIdle);
}

void CEffectRenderQueue::DrawLayer(S_EFFECT_QUEUE_SLOT& slot, uint32_t slotIndex, int32_t layer,
                                   const S_EFFECT_LAYER_DRAW& draw)
{
    if (GetHandleCount(slotIndex) == 0)
        return;
    CEffectViewCamera camera;
    // The slot keeps the record as plain floats, without the record's alignment.
    S_CAMERA record;
    std::memcpy(static_cast<void*>(&record), slot.camera, sizeof(record));
    const CCamera slotCamera(record);
    camera.SetFromView(&slotCamera);
    m_device->RecordBeginPassGroup();
    WalkGpuPasses(m_device, nullptr);
    if (m_gpuPhasePending != 0) {
        m_gpuPhasePending = 0;
        const uint32_t count = GetHandleCount(slotIndex);
        for (int32_t phase = 0; phase < kGpuPhases; ++phase)
            for (uint32_t h = 0; h < count; ++h) {
                CEffectHandle* handle = GetHandle(slotIndex, h);
                for (uint32_t i = 0; handle != nullptr && i < handle->GetInstanceCount(); ++i) {
                    CEffectInstance* instance = handle->GetInstance(i);
                    if (DrawsGpu(instance))
                        instance->ProcessGpu(&camera, phase);
                }
            }
    }
    m_device->RecordEndPassGroup();
    const S_EFFECT_DRAW_LAYERS switches{layer == 0, layer == 1, layer == 2};
    const uint32_t count = GetHandleCount(slotIndex);
    for (uint32_t h = 0; h < count; ++h) {
        CEffectHandle* handle = GetHandle(slotIndex, h);
        // The handle's texture pack is the texture list of its GPU draws
        // (none: the shader's default texture).
        const CTextureSet* pack = handle != nullptr ? handle->GetTexturePack() : nullptr;
        const S_EFFECT_TEXTURE_LIST textures{pack != nullptr ? pack->GetCount() : 0,
                                             pack != nullptr ? pack->GetTextures() : nullptr};
        for (uint32_t i = 0; handle != nullptr && i < handle->GetInstanceCount(); ++i) {
            CEffectInstance* instance = handle->GetInstance(i);
            if (DrawsGpu(instance))
                draw.context->DrawInstanceGpuParticles(instance, pack != nullptr ? &textures : nullptr, draw.slot,
                                                       draw.shader, draw.lights, draw.attachment, draw.blendTable,
                                                       draw.cameraOverride, switches, draw.passType);
        }
    }
}

// --- the GPU pass walk -----------------------------------------------------------------------

void CEffectRenderQueue::WalkGpuPasses(CDisplayListContext* list, void* context)
{
    if (m_newFrame.exchange(0, std::memory_order_acq_rel) == 0)
        return;
    m_gpuPhasePending = 1;
    const int32_t index = m_drawSlot.load(std::memory_order_acquire);
    if (index < 0)
        return;
    const uint32_t slotIndex = static_cast<uint32_t>(index);
    if (list != nullptr)
        for (uint32_t t = 0; t < kNoiseTables; ++t)
            RecordComputeResource(list, kNoiseFirstSlot + t, NoiseView(t));
    const uint32_t count = GetHandleCount(slotIndex);
    uint32_t steps = 0;
    for (uint32_t h = 0; h < count; ++h) {
        CEffectHandle* handle = GetHandle(slotIndex, h);
        if (handle == nullptr)
            continue;
        handle->TakeTimeSteps();
        if (handle->GetTakenCount() > steps)
            steps = handle->GetTakenCount();
    }
    for (uint32_t step = 0; step < steps; ++step)
        for (int32_t pass = 0; pass < kGpuPasses; ++pass)
            for (uint32_t h = 0; h < count; ++h) {
                CEffectHandle* handle = GetHandle(slotIndex, h);
                if (handle == nullptr || handle->GetTakenCount() <= step ||
                    (handle->GetFlags() & kEffectHandleFlagGpuSimulated) == 0)
                    continue;
                const float value = handle->GetTakenStep(step);
                for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i) {
                    CEffectInstance* instance = handle->GetInstance(i);
                    if (list != nullptr)
                        instance->DrawGpu(list, value, context, pass, nullptr);
                    else
                        instance->DispatchGpu(context, value, pass, pass, nullptr);
                }
            }
    for (uint32_t h = 0; h < count; ++h)
        if (CEffectHandle* handle = GetHandle(slotIndex, h))
            handle->ClearTakenSteps();
    if (list != nullptr)
        for (uint32_t t = 0; t < kNoiseTables; ++t)
            RecordComputeResource(list, kNoiseFirstSlot + t, nullptr);
}

void CEffectRenderQueue::RecordGpuPasses(CDisplayListContext* list)
{
    if (list != nullptr)
        WalkGpuPasses(list, nullptr);
}

void CEffectRenderQueue::RunGpuPasses(void* context) { WalkGpuPasses(nullptr, context); }

uint32_t CEffectRenderQueue::GatherGpuItems(CDisplayListContext* list, void* context, uint32_t baseIndex,
                                            bool type11)
{
    const int32_t index = m_drawSlot.load(std::memory_order_acquire);
    if (index < 0 || static_cast<uint32_t>(index) >= m_slotCount)
        return 0;
    S_EFFECT_QUEUE_SLOT& slot = m_slots[index];
    WaitAndSet(slot, kBusyFilling, kEffectSlotFilling);
    WalkGpuPasses(list, context);
    const uint32_t flag = type11 ? kEffectHandleFlagType11 : kEffectHandleFlagType10;
    uint32_t sum = 0;
    if (list != nullptr)
        list->RecordBeginPassGroup();
    for (uint32_t h = 0; h < GetHandleCount(static_cast<uint32_t>(index)); ++h) {
        CEffectHandle* handle = GetHandle(static_cast<uint32_t>(index), h);
        if (handle == nullptr || (handle->GetFlags() & flag) == 0)
            continue;
        for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i) {
            CEffectInstance* instance = handle->GetInstance(i);
            const uint32_t at = baseIndex + sum;
            if (list != nullptr)
                sum += type11 ? instance->CollectType11Commands(list, nullptr, at)
                              : instance->CollectType10Commands(list, nullptr, at);
            else
                sum += type11 ? instance->CollectType11(context, nullptr, at)
                              : instance->CollectType10(context, nullptr, at);
        }
    }
    if (list != nullptr)
        list->RecordEndPassGroup();
    SetState(slot, kEffectSlotReady);
    return sum;
}

uint32_t CEffectRenderQueue::CollectGpuItems(void* context, const S_EFFECT_TARGET_MASK* mask, uint32_t baseIndex,
                                             bool type11)
{
    (void)mask;  // the lists differ only in the handle flag tested
    return GatherGpuItems(nullptr, context, baseIndex, type11);
}

uint32_t CEffectRenderQueue::RecordGpuItems(CDisplayListContext* list, const S_EFFECT_TARGET_MASK* mask,
                                            uint32_t baseIndex, bool type11)
{
    (void)mask;
    return list != nullptr ? GatherGpuItems(list, nullptr, baseIndex, type11) : 0;
}

uint32_t CEffectRenderQueue::CollectDecals(void* decalList)
{
    (void)decalList;
    return 0;
}

uint32_t CEffectRenderQueue::CollectProjectedDecals(void* decalList)
{
    (void)decalList;
    return 0;
}

S_EFFECT_QUEUE_STATISTICS CEffectRenderQueue::GetStatistics() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    S_EFFECT_QUEUE_STATISTICS copy = m_statistics;
    copy.droppedKeys = m_droppedKeys.load(std::memory_order_relaxed);
    copy.longWaits = m_longWaits.load(std::memory_order_relaxed);
    return copy;
}

}  // namespace qmgl
