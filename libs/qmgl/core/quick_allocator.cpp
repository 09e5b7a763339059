#include "qmgl/core/quick_allocator.h"

#include <cstdint>

namespace qmgl {

void CQuickAllocator::SetBuffer(void* base, uint64_t capacity)
{
    m_base = static_cast<unsigned char*>(base);
    m_capacity = base != nullptr ? capacity : 0;
    m_used = 0;
}

}  // namespace qmgl
