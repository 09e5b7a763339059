#include "qmgl/collision/collision_system.h"

#include <atomic>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

std::atomic<CCollisionSystem*> g_system{nullptr};
std::atomic<HeightMapHook> g_heightMapHook{nullptr};

}  // namespace

CCollisionSystem* CCollisionSystem::GetInstance()
{
    return g_system.load(std::memory_order_acquire);
}

void CCollisionSystem::Destroy()
{
    CCollisionSystem* self = this;
    g_system.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    IMemoryAllocator* allocator = m_allocator;
    this->~CCollisionSystem();
    allocator->Free(this);
}

CCollisionSystem* CreateCollisionSystem(IMemoryAllocator* allocator, int32_t objectKinds,
                                        const void* /*parameters*/, int32_t objectCapacity,
                                        uint32_t /*flags*/, IMemoryAllocator* /*secondAllocator*/)
{
    if (CCollisionSystem* live = CCollisionSystem::GetInstance()) {
        CSafeResource::AddRef(live);
        return live;
    }
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->Allocate(sizeof(CCollisionSystem), &kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    auto* system = ::new (memory) CCollisionSystem();
    system->m_allocator = allocator;
    system->m_objectKinds = objectKinds;
    system->m_objectCapacity = objectCapacity;
    system->SetReferenceCount(1);
    g_system.store(system, std::memory_order_release);
    return system;
}

void SetHeightMapHook(HeightMapHook hook)
{
    g_heightMapHook.store(hook, std::memory_order_release);
}

HeightMapHook GetHeightMapHook()
{
    return g_heightMapHook.load(std::memory_order_acquire);
}

}  // namespace qmgl
