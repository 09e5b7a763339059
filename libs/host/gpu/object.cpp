#include "host/gpu/object.h"

namespace host::gpu {

uint32_t Object::AddRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t Object::Release()
{
    const uint32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

}  // namespace host::gpu
