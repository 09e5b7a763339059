#include "qmgl/cloth/collision/cloth_collider_list.h"

#include <cstring>
#include <new>

#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

// n pointers rounded up to a multiple of 16 bytes, cleared.
CResource** AllocatePointerArray(IMemoryAllocator* allocator, uint32_t n)
{
    const uint64_t bytes = (uint64_t{n} * sizeof(CResource*) + 15) / 16 * 16;
    return static_cast<CResource**>(allocator->AllocateCleared(bytes, &kClothTag));
}

}  // namespace

CClothColliderList* CClothColliderList::Create(uint32_t capacity, IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    void* block = allocator->AllocateCleared(sizeof(CClothColliderList), &kClothTag);
    if (block == nullptr)
        return nullptr;
    auto* list = new (block) CClothColliderList();
    list->m_allocator = allocator;
    list->SetReferenceCount(1);
    if (capacity != 0) {
        list->m_items = AllocatePointerArray(allocator, capacity);
        list->m_capacity = list->m_items != nullptr ? capacity : 0;
    }
    return list;
}

bool CClothColliderList::Add(CResource* object)
{
    if (m_count == m_capacity) {
        const uint32_t capacity = m_capacity != 0 ? m_capacity * 2 : 1;
        CResource** items = AllocatePointerArray(m_allocator, capacity);
        if (items == nullptr)
            return false;
        if (m_count != 0)
            std::memcpy(items, m_items, sizeof(CResource*) * m_count);
        m_allocator->Free(m_items);
        m_items = items;
        m_capacity = capacity;
    }
    if (object != nullptr)
        object->AddReference();
    m_items[m_count++] = object;
    return true;
}

bool CClothColliderList::Remove(CResource* object)
{
    bool removed = false;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_items[i] == object) {
            if (object != nullptr)
                object->ReleaseReference();
            removed = true;
        } else {
            m_items[kept++] = m_items[i];
        }
    }
    m_count = kept;
    return removed;
}

void CClothColliderList::Clear()
{
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_items[i] != nullptr)
            m_items[i]->ReleaseReference();
    }
    m_count = 0;
}

void CClothColliderList::Destroy()
{
    Clear();
    IMemoryAllocator* allocator = m_allocator;
    allocator->Free(m_items);
    this->~CClothColliderList();
    allocator->Free(this);
}

}  // namespace qmgl
