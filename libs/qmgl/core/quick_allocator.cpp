#include "qmgl/core/quick_allocator.h"

#include <cstdint>

namespace qmgl {

void CQuickAllocator::SetBuffer(void* base, uint64_t capacity)
{
    m_base = static_cast<unsigned char*>(base);
    m_capacity = base != nullptr ? capacity : 0;
    m_used = 0;
}

void* CQuickAllocator::Bump(uint64_t size, uint64_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    const uintptr_t position = reinterpret_cast<uintptr_t>(m_base) + m_used;
    const uint64_t misalignment = position % alignment;
    const uint64_t gap = misalignment == 0 ? 0 : alignment - misalignment;
    // Compared as "what is left" so that huge sizes cannot wrap around.
    if (gap > m_capacity - m_used)
        return nullptr;
    m_used += gap;
    if (size > m_capacity - m_used)
        return nullptr;
    void* block = m_base + m_used;
    m_used += size;
    return block;
}

}  // namespace qmgl
