// Placement of device objects in blocks of the device allocator (category 5).
#pragma once
#include <cstdint>
#include <new>
#include <utility>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"

namespace qmgl {

// Builds a T in a cleared block of `bytes` (at least sizeof(T)); null when
// the allocator is out of memory.
template <class T, class... Args>
T* MakeDeviceObject(IMemoryAllocator* allocator, uint64_t bytes, Args&&... args)
{
    if (bytes < sizeof(T))
        bytes = sizeof(T);
    void* block = allocator->AllocateAlignedCleared(bytes, 16, &kDeviceTag);
    if (block == nullptr)
        return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}

}  // namespace qmgl
