#include "qmgl/effect/particle/models/particle_model_service.h"

#include <atomic>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_tags.h"

namespace qmgl {
namespace {

std::atomic<ParticleModelService*> g_particleModelService{nullptr};
IParticleModelBackend* g_particleModelBackend = nullptr;

}  // namespace

ParticleModelService* ParticleModelService::Acquire(IMemoryAllocator* allocator)
{
    EnterReferenceCountLock();
    ParticleModelService* service = g_particleModelService.load(std::memory_order_acquire);
    // A service at 0 is being destroyed (its Destroy runs outside the lock):
    // it is replaced, never revived.
    if (service != nullptr && service->m_referenceCount == 0)
        service = nullptr;
    if (service == nullptr && allocator != nullptr) {
        void* block = allocator->AllocateCleared(sizeof(ParticleModelService), &kEffectTag);
        if (block != nullptr) {
            service = new (block) ParticleModelService(allocator);
            g_particleModelService.store(service, std::memory_order_release);
        }
    }
    // Counted inside the same lock, so that no release can see it at 0.
    if (service != nullptr)
        ++service->m_referenceCount;
    LeaveReferenceCountLock();
    return service;
}

ParticleModelService* ParticleModelService::Get()
{
    return g_particleModelService.load(std::memory_order_acquire);
}

void ParticleModelService::ClearGlobal()
{
    g_particleModelService.store(nullptr, std::memory_order_release);
}

void ParticleModelService::Destroy()
{
    ParticleModelService* expected = this;
    g_particleModelService.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    IMemoryAllocator* allocator = m_allocator;
    this->~ParticleModelService();
    allocator->Free(this);
}

void ParticleModelService::SetBackend(IParticleModelBackend* backend)
{
    g_particleModelBackend = backend;
}

void ParticleModelService::ReleaseModel(void* handle)
{
    if (g_particleModelBackend != nullptr)
        g_particleModelBackend->Release(handle);
}

void* ParticleModelService::CreateModel(void* source, void* linkA, void* linkB, void* particle)
{
    if (g_particleModelBackend == nullptr)
        return nullptr;
    return g_particleModelBackend->Create(source, linkA, linkB, particle);
}

void ParticleModelService::PlaceModel(void* handle, const float position[3])
{
    if (g_particleModelBackend != nullptr)
        g_particleModelBackend->Place(handle, position);
}

void ParticleModelService::PlaceModelRotated(void* handle, const float position[3], const float rotation[4])
{
    if (g_particleModelBackend != nullptr)
        g_particleModelBackend->PlaceRotated(handle, position, rotation);
}

}  // namespace qmgl
