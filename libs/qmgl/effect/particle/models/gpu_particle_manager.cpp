#include "qmgl/effect/particle/models/gpu_particle_manager.h"

#include <atomic>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_tags.h"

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
    : m_device(device), m_allocator(allocator)
{
}

CGpuParticleManager::~CGpuParticleManager()
{
    SwapTextureReference(&m_depth, nullptr);
    SwapTextureReference(&m_normal, nullptr);
}

CGpuParticleManager* CGpuParticleManager::Create(CGraphicsDevice* device, IMemoryAllocator* allocator)
{
    if (device == nullptr || allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateCleared(sizeof(CGpuParticleManager), &kEffectTag);
    if (block == nullptr)
        return nullptr;
    auto* manager = new (block) CGpuParticleManager(device, allocator);
    CSafeResource::AddRef(manager);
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
    if (m_depth == nullptr || cameraRecord == nullptr)
        return;
    const auto* bytes = static_cast<const uint8_t*>(cameraRecord);
    std::memcpy(m_eye, bytes + kCameraRecordEyeOffset, sizeof(m_eye));
    std::memcpy(&m_near, bytes + kCameraRecordNearOffset, 4);
    std::memcpy(&m_far, bytes + kCameraRecordFarOffset, 4);
}

CGpuEmitterRegistry* CGpuEmitterRegistry::Acquire()
{
    EnterReferenceCountLock();
    CGpuEmitterRegistry* registry = g_gpuEmitterRegistry.load(std::memory_order_acquire);
    // A registry at 0 is being destroyed (its Destroy runs outside the lock):
    // it is replaced, never revived.
    if (registry == nullptr || registry->m_referenceCount == 0) {
        registry = nullptr;
        CEngineContext* context = GetEngineContext();
        IMemoryAllocator* allocator = context != nullptr ? context->GetAllocator() : nullptr;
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
    int32_t id = -1;
    EnterReferenceCountLock();
    if (CGpuEmitterRegistry* registry = g_gpuEmitterRegistry.load(std::memory_order_acquire)) {
        for (int32_t i = 0; i < kGpuEmitterRegistrySlots && id < 0; ++i) {
            if (registry->m_emitters[i] == nullptr) {
                registry->m_emitters[i] = emitter;
                id = i;
            }
        }
    }
    LeaveReferenceCountLock();
    return id;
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
