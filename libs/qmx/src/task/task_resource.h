// Shared by the task system's sources: dropping a held reference.
#pragma once
#include "qmgl/core/resource.h"

namespace qmx::task::detail {

// Releases the reference `resource` holds, if any, and forgets it.
template <typename T>
void ReleaseHeld(T*& resource)
{
    if (resource != nullptr)
        qmgl::CSafeResource::Release(resource);
    resource = nullptr;
}

}  // namespace qmx::task::detail
