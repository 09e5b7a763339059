#include "character/collision_data.h"

#include <new>

#include "system/package_image.h"

namespace Collision {

const uint8_t kEmptyCollisionSection[16] = {};

CollisionData::CollisionData(const uint8_t* data, uint64_t bytes)
    : sections{kEmptyCollisionSection, kEmptyCollisionSection, kEmptyCollisionSection}, image(data), size(bytes)
{
}

}  // namespace Collision

namespace System {

template <>
void FileDataResource<Collision::CollisionData>::DestroyProduct()
{
    if (m_product == nullptr)
        return;
    static_cast<Collision::CollisionData*>(m_product)->~CollisionData();
    m_productAllocator->Free(m_product);
    m_product = nullptr;
}

template <>
void FileDataResource<Collision::CollisionData>::ParseProduct()
{
    DestroyProduct();
    static constexpr qmgl::S_ALLOCATION_TAG kTag{kPackageTagCategory, 0};
    // A failed allocation leaves no object; the allocator is still recorded.
    void* memory = m_allocator != nullptr
                       ? m_allocator->AllocateAligned(sizeof(Collision::CollisionData),
                                                      alignof(Collision::CollisionData), &kTag)
                       : nullptr;
    m_productAllocator = m_allocator;
    if (memory != nullptr)
        m_product = ::new (memory) Collision::CollisionData(image, size);
}

template <>
Collision::CollisionData* FileDataResource<Collision::CollisionData>::GetProduct() const
{
    return IsSetUp() ? static_cast<Collision::CollisionData*>(m_product) : nullptr;
}

}  // namespace System
