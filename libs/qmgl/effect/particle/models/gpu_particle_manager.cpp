#include "qmgl/effect/particle/models/gpu_particle_manager.h"

#include <atomic>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_tags.h"
#include "qmgl/model/camera_parameters.h"

namespace qmgl {
namespace {

// Set while a registry exists; changed inside the reference-count lock.
std::atomic<CGpuEmitterRegistry*> g_gpuEmitterRegistry{nullptr};

void SwapTextureReference(CResource** slot, CResource* texture)
{
    if (texture != nullptr)
        texture->AddReference();
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = texture;
}

}  // namespace

CGpuParticleManager::CGpuParticleManager(CGraphicsDevice* device, IMemoryAllocator* allocator)
    : m_device(device), m_allocator(allocator), m_matW2V(Math::IdentityMatrix()), m_matV2W(Math::IdentityMatrix()),
      m_matW2C(Math::IdentityMatrix())
{
}

CGpuParticleManager::~CGpuParticleManager()
{
    ReleaseShaders();
    SwapTextureReference(&m_depth, nullptr);
    SwapTextureReference(&m_normal, nullptr);
}

CGpuParticleManager* CGpuParticleManager::Create(CGraphicsDevice* device, IMemoryAllocator* allocator)
{
    if (device == nullptr)
        return nullptr;
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    void* block = allocator->AllocateCleared(sizeof(CGpuParticleManager), &kEffectTag);
    if (block == nullptr)
        return nullptr;
    auto* manager = new (block) CGpuParticleManager(device, allocator);
    CSafeResource::AddRef(manager);
    if (!manager->Initialize()) {
        CSafeResource::Release(manager);
        return nullptr;
    }
    return manager;
}

void CGpuParticleManager::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CGpuParticleManager();
    allocator->Free(this);
}

void CGpuParticleManager::SetSceneTextures(CResource* depth, CResource* normal, uint32_t depthFormat,
                                           int32_t normalFormat)
{
    SwapTextureReference(&m_depth, depth);
    SwapTextureReference(&m_normal, normal);
    m_depthFormat = depthFormat;
    m_normalFormat = normalFormat;
}

void CGpuParticleManager::SetView(const void* cameraRecord)
{
    if (cameraRecord == nullptr)
        return;
    // The record is a CCamera: its camera parameters follow the attachment's table pointer.
    SetCamera(reinterpret_cast<const S_CAMERA*>(static_cast<const uint8_t*>(cameraRecord) + kCameraRecordEyeOffset));
}

CGpuEmitterRegistry* CGpuEmitterRegistry::Acquire()
{
    return GetOrCreate(nullptr);
}

CGpuEmitterRegistry* CGpuEmitterRegistry::GetOrCreate(IMemoryAllocator* allocator)
{
    EnterReferenceCountLock();
    CGpuEmitterRegistry* registry = g_gpuEmitterRegistry.load(std::memory_order_acquire);
    // A registry at 0 is being destroyed (its Destroy runs outside the lock):
    // it is replaced, never revived.
    if (registry == nullptr || registry->m_referenceCount == 0) {
        registry = nullptr;
        if (allocator == nullptr) {
            CEngineContext* context = GetEngineContext();
            allocator = context != nullptr ? context->GetAllocator() : nullptr;
        }
        void* block = allocator != nullptr ? allocator->AllocateCleared(sizeof(CGpuEmitterRegistry), &kEffectTag)
                                           : nullptr;
        if (block != nullptr) {
            registry = new (block) CGpuEmitterRegistry(allocator);
            g_gpuEmitterRegistry.store(registry, std::memory_order_release);
        }
    }
    // Counted inside the same lock, so that no release can see it at 0.
    if (registry != nullptr)
        ++registry->m_referenceCount;
    LeaveReferenceCountLock();
    return registry;
}

int32_t CGpuEmitterRegistry::Register(const void* emitter)
{
    // A null emitter is never stored, so it owns no slot either.
    if (emitter == nullptr)
        return -1;
    int32_t id = -1;
    int32_t firstFree = -1;
    // The table changes inside the reference-count lock, which every
    // registration and lookup takes.
    EnterReferenceCountLock();
    for (int32_t i = 0; i < kGpuEmitterRegistrySlots && id < 0; ++i) {
        if (m_emitters[i] == emitter)
            id = i;
        else if (m_emitters[i] == nullptr && firstFree < 0)
            firstFree = i;
    }
    if (id < 0 && firstFree >= 0) {
        m_emitters[firstFree] = emitter;
        id = firstFree;
    }
    LeaveReferenceCountLock();
    return id;
}

void CGpuEmitterRegistry::Unregister(const void* emitter)
{
    if (emitter == nullptr)
        return;
    EnterReferenceCountLock();
    for (const void*& slot : m_emitters) {
        if (slot == emitter)
            slot = nullptr;
    }
    LeaveReferenceCountLock();
}

int32_t CGpuEmitterRegistry::IndexOf(const void* emitter) const
{
    if (emitter == nullptr)
        return -1;
    int32_t id = -1;
    EnterReferenceCountLock();
    for (int32_t i = 0; i < kGpuEmitterRegistrySlots && id < 0; ++i) {
        if (m_emitters[i] == emitter)
            id = i;
    }
    LeaveReferenceCountLock();
    return id;
}

const void* CGpuEmitterRegistry::Get(const void* record) const
{
    if (record == nullptr)
        return nullptr;
    const uint8_t slot = static_cast<const uint8_t*>(record)[7];
    EnterReferenceCountLock();
    const void* emitter = m_emitters[slot];
    LeaveReferenceCountLock();
    return emitter;
}

void CGpuEmitterRegistry::BeginUse()
{
    m_busy.fetch_add(1, std::memory_order_acq_rel);
}

void CGpuEmitterRegistry::EndUse()
{
    if (m_busy.fetch_sub(1, std::memory_order_acq_rel) <= 1)
        m_busy.notify_all();
}

void CGpuEmitterRegistry::WaitIdle() const
{
    // Blocks on the count itself rather than yielding in a loop.
    for (int32_t busy = m_busy.load(std::memory_order_acquire); busy > 0;
         busy = m_busy.load(std::memory_order_acquire))
        m_busy.wait(busy, std::memory_order_acquire);
}

CGpuEmitterRegistry* CGpuEmitterRegistry::Get()
{
    return g_gpuEmitterRegistry.load(std::memory_order_acquire);
}

int32_t CGpuEmitterRegistry::RegisterEmitter(const void* emitter)
{
    if (emitter == nullptr)
        return -1;
    // The first registration makes the registry; that reference is the one
    // the last effect system gives back.
    if (Get() == nullptr && Acquire() == nullptr)
        return -1;
    CGpuEmitterRegistry* registry = Get();
    return registry != nullptr ? registry->Register(emitter) : -1;
}

void CGpuEmitterRegistry::UnregisterEmitter(int32_t id, const void* emitter)
{
    if (id < 0 || id >= kGpuEmitterRegistrySlots)
        return;
    EnterReferenceCountLock();
    CGpuEmitterRegistry* registry = g_gpuEmitterRegistry.load(std::memory_order_acquire);
    if (registry != nullptr && registry->m_emitters[id] == emitter)
        registry->m_emitters[id] = nullptr;
    LeaveReferenceCountLock();
}

const void* CGpuEmitterRegistry::GetRegisteredEmitter(int32_t id)
{
    if (id < 0 || id >= kGpuEmitterRegistrySlots)
        return nullptr;
    EnterReferenceCountLock();
    CGpuEmitterRegistry* registry = g_gpuEmitterRegistry.load(std::memory_order_acquire);
    const void* emitter = registry != nullptr ? registry->m_emitters[id] : nullptr;
    LeaveReferenceCountLock();
    return emitter;
}

void CGpuEmitterRegistry::Destroy()
{
    CGpuEmitterRegistry* expected = this;
    g_gpuEmitterRegistry.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    IMemoryAllocator* allocator = m_allocator;
    this->~CGpuEmitterRegistry();
    allocator->Free(this);
}

}  // namespace qmgl
