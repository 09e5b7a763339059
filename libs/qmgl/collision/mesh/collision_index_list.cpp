#include "qmgl/collision/mesh/collision_index_list.h"

#include <cstring>

#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

constexpr S_ALLOCATION_TAG kIndexListTag{kTagCategoryCollisionData, 0};

}  // namespace

CCollisionIndexList::~CCollisionIndexList()
{
    if (m_elements != nullptr)
        m_allocator->Free(m_elements);
}

bool CCollisionIndexList::Insert(uint16_t value, uint64_t* position)
{
    uint64_t low = 0;
    uint64_t high = m_count;
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (m_elements[middle] < value)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_count && m_elements[low] == value) {
        *position = low;
        return false;
    }
    if (m_count == m_capacity) {
        const uint64_t capacity = m_capacity + kGrowth;
        const uint64_t bytes = capacity * sizeof(uint16_t);
        void* grown = m_elements == nullptr ? m_allocator->AllocateAligned(bytes, 16, &kIndexListTag)
                                            : m_allocator->ReallocateAligned(m_elements, bytes, 16, &kIndexListTag);
        if (grown == nullptr) {
            m_failed = true;
            *position = UINT64_MAX;
            return false;
        }
        m_elements = static_cast<uint16_t*>(grown);
        m_capacity = capacity;
    }
    std::memmove(m_elements + low + 1, m_elements + low, (m_count - low) * sizeof(uint16_t));
    m_elements[low] = value;
    ++m_count;
    *position = low;
    return true;
}

}  // namespace qmgl
