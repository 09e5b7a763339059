#include "qmgl/effect/effect_system.h"

#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/draw/particle_trail_draw.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/effect_tags.h"
#include "qmgl/effect/shader/effect_technique_categories.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/models/particle_model_service.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/effect/physics/particle_collider.h"
#include "qmgl/effect/physics/particle_collision_provider.h"

namespace qmgl {
namespace {

// Changed only inside the reference-count lock.
int32_t g_liveEffectSystems = 0;
S_EFFECT_SYSTEM_SERVICES g_effectSystemServices;
// Filled while a system is made, read by the handles' draw-kind tests.
uint32_t g_drawKindMasks[kDrawKindMaskCount][kDrawKindMaskWords] = {};

// The instance attachment slot that carries the system camera.
constexpr int32_t kEffectCameraSlot = 1;
// The mode of BeginDrawQueue.
constexpr int32_t kEffectQueueDefaultMode = 1;
// Render-target flag bits the ForTargets masks test.
constexpr int32_t kTargetFlagMain = 0x80;
constexpr int32_t kTargetFlagSecond = 0x08;
constexpr int32_t kTargetFlagsBoth = 3;

}  // namespace

void SetEffectSystemServices(const S_EFFECT_SYSTEM_SERVICES* services)
{
    g_effectSystemServices = services != nullptr ? *services : S_EFFECT_SYSTEM_SERVICES{};
}

const uint32_t* GetDrawKindCategoryMask(uint32_t category)
{
    return g_drawKindMasks[category];
}

const S_EFFECT_SYSTEM_SERVICES& GetEffectSystemServices()
{
    return g_effectSystemServices;
}

S_EFFECT_TARGET_MASK BuildEffectTargetMask(int32_t selector, int32_t flags, bool extra)
{
    S_EFFECT_TARGET_MASK record{0, static_cast<uint32_t>(flags)};
    if (selector != 0 && selector != 1)
        return record;
    if (flags == 0 || (flags & kTargetFlagMain) != 0)
        record.mask |= 1u;
    if (flags == kTargetFlagsBoth || ((flags & kTargetFlagMain) != 0 && (flags & kTargetFlagSecond) != 0))
        record.mask |= 4u;
    if (extra)
        record.mask |= 2u;
    return record;
}

int32_t CEffectSystem::GetLiveCount()
{
    EnterReferenceCountLock();
    const int32_t count = g_liveEffectSystems;
    LeaveReferenceCountLock();
    return count;
}

CEffectSystem::CEffectSystem()
{
    m_drawContext.Construct(nullptr);
}

CEffectSystem* CEffectSystem::Create(CGraphicsDevice* device, const CEffectSystemDesc* desc,
                                     IMemoryAllocator* allocator)
{
    if (device == nullptr || desc == nullptr)
        return nullptr;
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    void* block = allocator->AllocateAlignedCleared(sizeof(CEffectSystem), alignof(CEffectSystem), &kEffectTag);
    if (block == nullptr)
        return nullptr;
    auto* system = new (block) CEffectSystem();
    system->m_device = device;
    system->m_allocator = allocator;
    // Effect files hold emitter sets (object kind 1): a system can load them
    // without its owner registering anything.
    RegisterEffectEmitterSetIfUnset();
    // Trail particles draw through their own vertex routines, which their
    // draw items name as callbacks.
    RegisterTrailDrawRoutines();
    EnterReferenceCountLock();
    const bool first = g_liveEffectSystems++ == 0;
    LeaveReferenceCountLock();
    CSafeResource::AddRef(system);
    // The first system brings the particle model service; the last gives it back.
    if (first)
        ParticleModelService::Acquire(allocator);

    const S_EFFECT_SYSTEM_SERVICES& services = g_effectSystemServices;
    if (services.createDefaultShader != nullptr) {
        IEffectDefaultShader* shader = services.createDefaultShader(allocator);
        if (shader == nullptr) {
            CSafeResource::Release(system);
            return nullptr;
        }
        system->m_drawContext.Construct(shader);
    }
    if (!system->m_drawContext.Initialize(device)) {
        CSafeResource::Release(system);
        return nullptr;
    }
    if (desc->particleWorkPoolSize != 0) {
        system->m_workPool = CParticleWorkPool::Create(allocator, desc->particleWorkPoolSize);
        if (system->m_workPool == nullptr) {
            CSafeResource::Release(system);
            return nullptr;
        }
    }
    system->m_holdsEffectLock = AcquireEffectLock();
    if (desc->useGpuParticles != 0) {
        system->m_gpuManager = CGpuParticleManager::Create(device, allocator);
        if (system->m_gpuManager == nullptr) {
            CSafeResource::Release(system);
            return nullptr;
        }
        system->m_holdsNoise = InitEffectNoise(device);
        if (!system->m_holdsNoise) {
            CSafeResource::Release(system);
            return nullptr;
        }
    }
    InitTechniqueCategories();
    FillDrawKindMasks(g_drawKindMasks);
    const Math::Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    const Math::Vector4 target{0.0f, 0.0f, 1.0f, 1.0f};
    const Math::Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    system->m_camera.Setup(eye, target, up, 0.0f, kEffectCameraFieldOfView, kEffectCameraNear, kEffectCameraFar, 1.0f,
                           1.0f);
    return system;
}

void CEffectSystem::Destroy()
{
    EnterReferenceCountLock();
    const bool last = --g_liveEffectSystems == 0;
    LeaveReferenceCountLock();
    if (last) {
        if (CGpuEmitterRegistry* registry = CGpuEmitterRegistry::Get())
            CSafeResource::Release(registry);
        ParticleModelService* service = ParticleModelService::Get();
        // The global goes whether or not this was the service's last reference.
        ParticleModelService::ClearGlobal();
        if (service != nullptr)
            CSafeResource::Release(service);
    }
    SetParticleCollisionProvider(nullptr);
    if (m_workPool != nullptr)
        CParticleWorkPool::DestroyPool(m_workPool);
    m_workPool = nullptr;
    if (m_gpuManager != nullptr) {
        CSafeResource::Release(m_gpuManager);
        m_gpuManager = nullptr;
        if (m_holdsNoise)
            ReleaseEffectNoise();
        m_holdsNoise = false;
    }
    if (m_holdsEffectLock)
        ReleaseEffectLock();
    m_holdsEffectLock = false;
    // Its device objects, then the default shader's end.
    m_drawContext.Destroy();
    IMemoryAllocator* allocator = m_allocator;
    this->~CEffectSystem();
    allocator->Free(this);
}

// --- particle collision provider ---------------------------------------------------------

void CEffectSystem::SetParticleCollisionProvider(IParticleCollisionProvider* provider)
{
    if (provider == m_collisionProvider)
        return;
    if (provider != nullptr)
        provider->AddReference();
    IParticleCollisionProvider* previous = m_collisionProvider;
    m_collisionProvider = provider;
    if (previous != nullptr)
        previous->ReleaseReference();
}

void* CEffectSystem::CreateCollisionObject(const uint8_t* collider)
{
    return CreateColliderObject(collider, m_collisionProvider);
}

void CEffectSystem::ReleaseCollisionObject(void* object)
{
    if (object != nullptr && m_collisionProvider != nullptr)
        m_collisionProvider->ReleaseObject(object);
}

// --- render queues ---------------------------------------------------------------------------

CEffectRenderQueue* CEffectSystem::CreateDrawQueue(uint32_t bucketCount, uint32_t itemCapacity,
                                                   uint32_t slotCount, IMemoryAllocator* allocator,
                                                   uint32_t vertexCapacity, const void* options)
{
    if (allocator == nullptr)
        allocator = m_allocator;
    if (vertexCapacity == 0)
        vertexCapacity = itemCapacity * 4;
    if (g_effectSystemServices.createQueue == nullptr)
        return CEffectRenderQueue::Create(m_device, bucketCount, itemCapacity, vertexCapacity, slotCount, allocator,
                                          static_cast<const S_EFFECT_RENDER_QUEUE_PARAMS*>(options));
    return g_effectSystemServices.createQueue(m_device, bucketCount, itemCapacity, vertexCapacity, slotCount,
                                              allocator, options);
}

bool CEffectSystem::BeginDrawQueue(CEffectRenderQueue* queue, const void* cameraRecord, const void* extraRows,
                                   const void* light)
{
    if (queue == nullptr || cameraRecord == nullptr)
        return false;
    // A queue with a frame still open reports false, and so does this begin.
    if (!queue->BeginFrame(kEffectQueueDefaultMode, static_cast<const S_CAMERA*>(cameraRecord),
                           static_cast<const float*>(extraRows), light))
        return false;
    m_currentQueue = queue;
    queue->AddReference();
    return true;
}

CEffectRenderQueue* CEffectSystem::BeginDrawQueueMode(int32_t mode, CEffectRenderQueue* queue,
                                                      const void* cameraRecord, const void* extraRows,
                                                      const void* light)
{
    if (queue == nullptr || cameraRecord == nullptr ||
        !queue->BeginFrame(mode, static_cast<const S_CAMERA*>(cameraRecord), static_cast<const float*>(extraRows),
                           light))
        return nullptr;
    return queue;
}

void CEffectSystem::Draw(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2)
{
    DrawPhases(queue, context, a0, a1, a2, true, true, true, 0);
}

void CEffectSystem::DrawPhases(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2, bool phase1,
                               bool phase2, bool phase3, int32_t phaseArgument)
{
    if (queue != nullptr)
        queue->Draw(&m_drawContext, static_cast<IEffectShader*>(context), a0, a1, static_cast<const float*>(a2),
                    phase1, phase2, phase3, phaseArgument);
}

void CEffectSystem::DrawPhase1(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2,
                               int32_t phaseArgument)
{
    DrawPhases(queue, context, a0, a1, a2, true, false, false, phaseArgument);
}

void CEffectSystem::DrawPhase2(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2)
{
    DrawPhases(queue, context, a0, a1, a2, false, true, false, 0);
}

void CEffectSystem::DrawPhase3(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2)
{
    DrawPhases(queue, context, a0, a1, a2, false, false, true, 0);
}

// --- GPU emitter lists -----------------------------------------------------------------------

uint32_t CEffectSystem::SubmitGpuPassA(void* context, CEffectRenderQueue* queue, const S_EFFECT_TARGET_MASK* mask,
                                       uint32_t base)
{
    return queue != nullptr ? queue->CollectGpuItems(context, mask, base, false) : 0;
}

uint32_t CEffectSystem::SubmitGpuPassB(void* context, CEffectRenderQueue* queue, const S_EFFECT_TARGET_MASK* mask,
                                       uint32_t base)
{
    return queue != nullptr ? queue->CollectGpuItems(context, mask, base, true) : 0;
}

uint32_t CEffectSystem::DrawGpuPassA(CDisplayListContext* list, CEffectRenderQueue* queue, void* t0, void* t1,
                                     void* t2, const S_EFFECT_TARGET_MASK* mask, uint32_t base, void* t3)
{
    // No binding slot is defined for the four textures of this form and no
    // caller passes any: the list is recorded without binding them.
    (void)t0, (void)t1, (void)t2, (void)t3;
    return queue != nullptr ? queue->RecordGpuItems(list, mask, base, false) : 0;
}

uint32_t CEffectSystem::DrawGpuPassB(CDisplayListContext* list, CEffectRenderQueue* queue, void* t0, void* t1,
                                     void* t2, const S_EFFECT_TARGET_MASK* mask, uint32_t base, void* t3)
{
    // No binding slot is defined for the four textures of this form and no
    // caller passes any: the list is recorded without binding them.
    (void)t0, (void)t1, (void)t2, (void)t3;
    return queue != nullptr ? queue->RecordGpuItems(list, mask, base, true) : 0;
}

uint32_t CEffectSystem::SubmitGpuPassAForTargets(void* context, CEffectRenderQueue* queue, int32_t selector,
                                                 int32_t flags, bool extra, uint32_t base)
{
    const S_EFFECT_TARGET_MASK mask = BuildEffectTargetMask(selector, flags, extra);
    return SubmitGpuPassA(context, queue, &mask, base);
}

uint32_t CEffectSystem::SubmitGpuPassBForTargets(void* context, CEffectRenderQueue* queue, int32_t selector,
                                                 int32_t flags, bool extra, uint32_t base)
{
    const S_EFFECT_TARGET_MASK mask = BuildEffectTargetMask(selector, flags, extra);
    return SubmitGpuPassB(context, queue, &mask, base);
}

uint32_t CEffectSystem::DrawGpuPassAForTargets(CDisplayListContext* list, CEffectRenderQueue* queue, void* t0,
                                               void* t1, void* t2, int32_t selector, int32_t flags, bool extra,
                                               uint32_t base, void* t3)
{
    const S_EFFECT_TARGET_MASK mask = BuildEffectTargetMask(selector, flags, extra);
    return DrawGpuPassA(list, queue, t0, t1, t2, &mask, base, t3);
}

uint32_t CEffectSystem::DrawGpuPassBForTargets(CDisplayListContext* list, CEffectRenderQueue* queue, void* t0,
                                               void* t1, void* t2, int32_t selector, int32_t flags, bool extra,
                                               uint32_t base, void* t3)
{
    const S_EFFECT_TARGET_MASK mask = BuildEffectTargetMask(selector, flags, extra);
    return DrawGpuPassB(list, queue, t0, t1, t2, &mask, base, t3);
}

// --- GPU particle manager and decals ----------------------------------------------------------

void CEffectSystem::SetGpuParticleSceneTextures(CResource* depth, CResource* normal, uint32_t depthFormat,
                                                int32_t normalFormat)
{
    if (m_gpuManager != nullptr)
        m_gpuManager->SetSceneTextures(depth, normal, depthFormat, normalFormat);
}

void CEffectSystem::SetGpuParticleView(const void* cameraRecord)
{
    if (m_gpuManager != nullptr)
        m_gpuManager->SetView(cameraRecord);
}

uint32_t CEffectSystem::CollectDecals(CEffectRenderQueue* queue, void* decalList)
{
    return queue != nullptr ? queue->CollectDecals(decalList) : 0;
}

uint32_t CEffectSystem::CollectProjectedDecals(CEffectRenderQueue* queue, void* decalList)
{
    return queue != nullptr ? queue->CollectProjectedDecals(decalList) : 0;
}

// --- effect handles ----------------------------------------------------------------------------

bool CEffectSystem::AttachInstances(CEffectHandle* handle)
{
    for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i) {
        CEffectInstance* instance = handle->GetInstance(i);
        instance->SetContext(kEffectCameraSlot, static_cast<IModelAttachment*>(&m_camera));
        if (!instance->AttachToSystem(this))
            return false;
    }
    return true;
}

CEffectHandle* CEffectSystem::Attached(CEffectHandle* handle, CTextureSet* texturePack)
{
    if (handle == nullptr)
        return nullptr;
    if (!AttachInstances(handle)) {
        handle->ReleaseReference();
        return nullptr;
    }
    if (texturePack != nullptr)
        handle->SetTexturePack(texturePack);
    return handle;
}

CEffectHandle* CEffectSystem::CreateEffectHandle(const CEffectHandle* prototype, IMemoryAllocator* allocator)
{
    return Attached(CEffectHandle::Clone(prototype, allocator, m_workPool), nullptr);
}

CEffectHandle* CEffectSystem::CreateEffectHandleFromStream(CInputStream* stream, CTextureSet* texturePack,
                                                           IMemoryAllocator* allocator)
{
    return Attached(CEffectHandle::Read(stream, allocator, m_workPool), texturePack);
}

CEffectHandle* CEffectSystem::CreateEffectHandleFromData(const CEffectFile* file, CTextureSet* texturePack,
                                                         IMemoryAllocator* allocator)
{
    return Attached(CEffectHandle::Build(file, allocator, m_workPool), texturePack);
}

}  // namespace qmgl
