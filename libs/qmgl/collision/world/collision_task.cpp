#include "qmgl/collision/world/collision_task.h"

#include <new>

namespace qmgl {
namespace {

uint64_t AcceptEveryPair(void*, void*, void*, void*)
{
    return 1;
}

}  // namespace

void* CCollisionFunctionCallable::GetArgumentSlot(uint32_t which, uint64_t* size)
{
    if (which == 0) {
        *size = sizeof(m_userValue);
        return &m_userValue;
    }
    *size = 0;
    return nullptr;
}

CCollisionCallback* CCollisionFunctionCallable::CopyTo(void* storage) const
{
    return ::new (storage) CCollisionFunctionCallable(m_function, m_userValue);
}

CCollisionFunctionCallable* CCollisionFunctionCallable::AcceptAll()
{
    static CCollisionFunctionCallable callable(&AcceptEveryPair, nullptr);
    return &callable;
}

}  // namespace qmgl
