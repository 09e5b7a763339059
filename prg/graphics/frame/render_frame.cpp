#include "graphics/frame/render_frame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "graphics/frame/draw_callback.h"
#include "graphics/frame/layout_draw_context.h"
#include "graphics/shader/shader_extension_state.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "system/memory/arenas.h"

namespace Graphics {

namespace {

// Each effect buffer: effect handles, items (by buffer) and frame slots.
constexpr uint32_t kEffectBufferHandles = 4096;
constexpr uint32_t kEffectBufferItems[kEffectListCount] = {9216, 512, 256, 256, 256, 256};
constexpr uint32_t kEffectBufferSlots = 2;

// Empties a queue and gives its storage back.
template <class Queue>
void EmptyQueue(Queue& queue)
{
    Queue().swap(queue);
}

qmgl::CLightSet* CreateFrameLightSet(qmgl::IMemoryAllocator* arena)
{
    const uint32_t descriptor = kFrameLightSetDescriptor;
    qmgl::CLightSet* set = qmgl::CLightSet::Create(&descriptor, arena);
    if (set != nullptr)
        set->SetMode(0);  // the draw-context mode bits start clear
    return set;
}

void SetUpFrameCamera(qmgl::CCamera* camera)
{
    camera->Setup(Math::Vector4{0.0f, 200.0f, -500.0f, 1.0f}, Math::Vector4{0.0f, 130.0f, 0.0f, 1.0f},
                  Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.7330383f, 5.0f, 100000.0f, 16.0f / 9.0f, 1.0f);
}

void ReleaseLightSet(qmgl::CLightSet*& set)
{
    if (set != nullptr)
        set->ReleaseReference();
    set = nullptr;
}

}  // namespace

void RenderFrame::DropEffectList(std::vector<void*>& list)
{
    if (effectItemRelease != nullptr)
        for (void* item : list)
            effectItemRelease(item);
    EmptyQueue(list);
}

uint64_t ScratchStackBytes(const uint64_t queueCounts[kModelQueueCount], uint64_t terrainPieces)
{
    // Sizes are kept in 64 bits: no queue length can wrap them.
    const uint64_t* q = queueCounts;
    const uint64_t terrainBytes = (terrainPieces * 128 + 147) & ~uint64_t{3};
    // The shadow pass sorts the stage shadow queue for a parallel light and
    // the stage, extra shadow and mirror queues for the flashlight; the main
    // pass sorts the deferred, stage and mirror queues.
    const uint64_t casters = std::max({q[kStageShadowQueue], q[kDeferredQueue] + q[kStageQueue] + q[kMirrorQueue],
                                       q[kStageQueue] + q[kExtraShadowQueue] + q[kMirrorQueue]});
    const uint64_t listBytes = ((casters + terrainPieces) * 1536 + 19) & ~uint64_t{3};
    uint64_t models = 0;
    for (int32_t n = 0; n < kModelQueueCount; ++n)
        models += q[n];
    return std::max(terrainBytes, listBytes) + 96 * models + 16;
}

RenderFrame::RenderFrame()
{
    fog.colour = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    qmgl::IMemoryAllocator* arena = System::get_graphics_allocator();
    if (arena != nullptr)
        m_memoryBlock = arena->Allocate(kFrameBlockSize, &qmgl::kDefaultTag);
    if (m_memoryBlock != nullptr) {
        m_memoryOwner = arena;
        auto* block = static_cast<unsigned char*>(m_memoryBlock);
        m_allocator.SetBuffer(block, kFrameFirstAllocatorSize);
        m_secondAllocator.SetBuffer(block + kFrameFirstAllocatorSize, kFrameSecondAllocatorSize);
    }
    if (arena != nullptr) {
        effectLightSet = CreateFrameLightSet(arena);
        lightSet = CreateFrameLightSet(arena);
    }
    SetUpFrameCamera(&mainCamera);
    SetUpFrameCamera(&secondCamera);
}

RenderFrame::~RenderFrame()
{
    // A record that goes without another reset still discards what its
    // callbacks hold (draw copies, capture targets), before its memory goes.
    DiscardDrawCallbacks();
    // A frame that goes undrawn takes its fog from the extended shaders.
    if (ShaderExtensionState::GetFog() == &m_extensionFog)
        ShaderExtensionState::ClearFog();
    ReleaseFlashlightMapper();
    for (auto& list : effectLists)
        DropEffectList(list);
    ReleaseEffectBuffers();
    ReleaseLightSet(effectLightSet);
    ReleaseLightSet(lightSet);
    m_allocator.SetBuffer(nullptr, 0);
    m_secondAllocator.SetBuffer(nullptr, 0);
    if (m_memoryBlock != nullptr && m_memoryOwner != nullptr)
        m_memoryOwner->Free(m_memoryBlock);
    m_memoryBlock = nullptr;
    m_memoryOwner = nullptr;
}

void RenderFrame::CreateEffectBuffers(qmgl::CEffectSystem* system, qmgl::IMemoryAllocator* allocator)
{
    ReleaseEffectBuffers();
    if (system == nullptr)
        return;
    for (int32_t i = 0; i < kEffectListCount; ++i)
        m_effectBuffers[i] = system->CreateRenderQueue(kEffectBufferHandles, kEffectBufferItems[i],
                                                       kEffectBufferSlots, allocator, 0, nullptr);
}

void RenderFrame::ReleaseEffectBuffers()
{
    for (qmgl::CEffectRenderQueue*& buffer : m_effectBuffers) {
        if (buffer != nullptr)
            qmgl::CSafeResource::Release(buffer);
        buffer = nullptr;
    }
}

void RenderFrame::ReleaseFlashlightMapper()
{
    // The flashlight's mapper is made for one step in this record's
    // allocator and nobody else keeps it: the record lets it go.
    if (flashlight.shadowMapper != nullptr)
        flashlight.shadowMapper->ReleaseReference();
    flashlight.shadowMapper = nullptr;
}

void RenderFrame::DiscardDrawCallbacks()
{
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnDiscard();
    EmptyQueue(m_drawCallbacks);
}

void RenderFrame::Reset()
{
    DiscardDrawCallbacks();
    ReleaseFlashlightMapper();
    EmptyQueue(parallelLights);
    EmptyQueue(pointLights);
    EmptyQueue(spotLights);
    EmptyQueue(pendingPointLights);
    EmptyQueue(ghostTraceQueue);
    EmptyQueue(auxiliaryModelQueue);
    flashlightValid = 0;
    flashlightTextures = nullptr;
    EmptyQueue(terrainQueue);
    for (auto& list : effectLists)
        DropEffectList(list);
    EmptyQueue(layoutQueue);
    for (auto& queue : modelQueues)
        EmptyQueue(queue);
    EmptyQueue(postEffectPasses);
    EmptyQueue(m_frameRecords);

    finalCopy = 0;
    secondScreenContext = SubScreenDrawContext::GetDefault();
    layoutContext = LayoutDrawContext::GetDefault();
    std::fill(std::begin(shaders), std::end(shaders), nullptr);
    mirrorColourTarget = nullptr;
    mirrorDepthTarget = nullptr;
    translucencyTargets[0] = nullptr;
    translucencyTargets[1] = nullptr;
    rainState = nullptr;
    backgroundColour[0] = 0.0f;
    backgroundColour[1] = 0.0f;
    backgroundColour[2] = 0.0f;
    backgroundColour[3] = 1.0f;
    mirrorModel = nullptr;
    ResetFogAndRange();
    m_allocator.Reset();
    m_secondAllocator.Reset();
    // The stack lived in the allocator just emptied.
    m_scratchTop = nullptr;
    m_scratchUsed = 0;
    m_scratchCapacity = 0;
    m_dt = 0.0f;
}

void RenderFrame::DropQueuedModels()
{
    for (auto& queue : modelQueues)
        EmptyQueue(queue);
    EmptyQueue(auxiliaryModelQueue);
    EmptyQueue(m_frameRecords);
    mirrorModel = nullptr;
}

void RenderFrame::ResetFogAndRange()
{
    fog.colour = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    fog.kind = 0;
    fog.p1 = FLT_MAX;
    fog.p2 = FLT_MAX;
    scenePoint[0] = 0.0f;
    scenePoint[1] = 0.0f;
    scenePoint[2] = 0.0f;
    scenePoint[3] = 0.0f;
    sceneRangeMin = INFINITY;
    sceneRangeMax = -INFINITY;
}

void RenderFrame::EndUpdate()
{
    // Point lights added during the update join the frame's list after the ones it had.
    pointLights.insert(pointLights.end(), pendingPointLights.begin(), pendingPointLights.end());
    EmptyQueue(pendingPointLights);
    ChooseMirrorView();
    RecordEffectLists();
}

bool RenderFrame::BuildScratchStack(uint64_t bytes)
{
    m_scratchTop = nullptr;
    m_scratchUsed = 0;
    m_scratchCapacity = 0;
    const uint64_t words = bytes / 4;
    if (words < 2)
        return false;
    auto* base = static_cast<uint32_t*>(m_allocator.Allocate(words * 4, &qmgl::kDefaultTag));
    if (base == nullptr)
        return false;
    base[0] = 0;
    base[1] = 0;
    m_scratchTop = base + 1;
    m_scratchUsed = 1;
    m_scratchCapacity = words;
    return true;
}

uint32_t* RenderFrame::TakeScratch(uint64_t words)
{
    // The top word sits at index scratchUsed; after the take it moves n words
    // on and must still lie inside the stack.
    if (m_scratchUsed == 0 || words >= m_scratchCapacity || m_scratchUsed + words >= m_scratchCapacity)
        return nullptr;
    uint32_t* block = m_scratchTop;
    const uint32_t count = *m_scratchTop;
    m_scratchTop += words;
    m_scratchUsed += words;
    *m_scratchTop = count + static_cast<uint32_t>(words);
    return block;
}

void RenderFrame::RewindScratch()
{
    if (m_scratchUsed <= 1)
        return;
    m_scratchTop -= m_scratchUsed - 1;
    m_scratchUsed = 1;
    *m_scratchTop = 0;
}

void RenderFrame::AddDrawCallback(DrawCallback* callback)
{
    if (callback != nullptr)
        m_drawCallbacks.push_back(callback);
}

}  // namespace Graphics
