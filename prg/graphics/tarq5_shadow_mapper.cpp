#include "graphics/tarq5_shadow_mapper.h"

#include <atomic>
#include <new>

#include "qmgl/core/memory_allocator.h"

namespace Graphics {

namespace {

std::atomic<int32_t> g_liveMappers{0};

}  // namespace

Tarq5ShadowMapper* Tarq5ShadowMapper::Create(qmgl::IMemoryAllocator* allocator)
{
    static constexpr qmgl::S_ALLOCATION_TAG kTag{kShadowMapperTagCategory, 0};
    void* memory = allocator != nullptr
                       ? allocator->AllocateAlignedCleared(sizeof(Tarq5ShadowMapper), alignof(Tarq5ShadowMapper), &kTag)
                       : nullptr;
    if (memory == nullptr)
        return nullptr;
    auto* mapper = ::new (memory) Tarq5ShadowMapper(allocator);
    mapper->SetReferenceCount(1);
    return mapper;
}

Tarq5ShadowMapper::Tarq5ShadowMapper(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator)
{
    g_liveMappers.fetch_add(1, std::memory_order_relaxed);
}

Tarq5ShadowMapper::~Tarq5ShadowMapper()
{
    g_liveMappers.fetch_sub(1, std::memory_order_relaxed);
}

void Tarq5ShadowMapper::Destroy()
{
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~Tarq5ShadowMapper();
    allocator->Free(this);
}

int32_t Tarq5ShadowMapper::GetLiveCount()
{
    return g_liveMappers.load(std::memory_order_relaxed);
}

}  // namespace Graphics
