// The counted list of external collision objects that a cloth set shares
// between its solver-object parts and strand objects. Entries are counted
// references to resources (the collision objects); the list takes one
// reference per entry and drops it on removal. Not thread-safe.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;

class CClothColliderList final : public CResource {
public:
    // A list with room for `capacity` entries from `allocator` (null: the
    // engine's), reference count 1; null when the record cannot be had. A
    // failed array leaves a list without room, which grows on the first Add.
    static CClothColliderList* Create(uint32_t capacity, IMemoryAllocator* allocator);

    // Appends with one reference, doubling the array when full; false when
    // the growth fails (nothing changes then).
    bool Add(CResource* object);
    // Removes (and releases) every entry equal to `object`; true when one was.
    bool Remove(CResource* object);
    // Releases every entry; count 0.
    void Clear();
    void Destroy() override;

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    CResource* Get(uint32_t index) const { return index < m_count ? m_items[index] : nullptr; }

private:
    CClothColliderList() = default;
    ~CClothColliderList() override = default;

    IMemoryAllocator* m_allocator = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    CResource** m_items = nullptr;
};

}  // namespace qmgl
