// The allocator interface behind every container, loader and object creation
// of the engine and the game. A failed allocation returns null after telling
// the process-wide failure handler; nothing here throws.
//
// Sizes are payload sizes in bytes. Whether an implementation may be called
// from several threads at once is what IsThreadSafe answers.
#pragma once
#include <cstdint>

#include "qmgl/core/allocation_tag.h"

namespace qmgl {

class CMemoryAllocator;

class IMemoryAllocator {
public:
    virtual ~IMemoryAllocator() = default;

    // Largest block that could be allocated now.
    virtual int64_t GetMaxFreeBlockSize() = 0;
    virtual int64_t GetUsedSizeOfCategory(uint16_t category) = 0;
    virtual int64_t GetUsedSize() = 0;
    virtual int64_t GetTotalSize() = 0;
    virtual void* Allocate(uint64_t size, const S_ALLOCATION_TAG* tag) = 0;
    virtual void* AllocateCleared(uint64_t size, const S_ALLOCATION_TAG* tag);
    // `alignment` is a power of two.
    virtual void* AllocateAligned(uint64_t size, uint64_t alignment, const S_ALLOCATION_TAG* tag) = 0;
    virtual void* AllocateAlignedCleared(uint64_t size, uint64_t alignment,
                                         const S_ALLOCATION_TAG* tag);
    virtual void* Reallocate(void* pointer, uint64_t size, const S_ALLOCATION_TAG* tag) = 0;
    virtual void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                                    const S_ALLOCATION_TAG* tag) = 0;
    // Null is ignored.
    virtual void Free(void* pointer) = 0;
    virtual int32_t GetAllocationCount() = 0;
    virtual int64_t GetPeakUsedSize() = 0;
    // Sets the peak to the current used size and returns it.
    virtual int64_t ResetPeakUsedSize() = 0;
    virtual int64_t GetAllocationSize(void* pointer) = 0;
    virtual bool IsThreadSafe() = 0;
    virtual const S_ALLOCATION_TAG* GetAllocationTag(void* pointer) = 0;
    // The free-list allocator doing the work, if any.
    virtual CMemoryAllocator* GetMemoryAllocator() { return nullptr; }
    virtual bool SupportsContains() { return false; }
    virtual bool Contains(const void* /*pointer*/) { return false; }
};

// Told of every failed allocation. One process-wide handler serves the engine
// allocators; the XML allocator has its own.
class IAllocationFailureHandler {
public:
    virtual ~IAllocationFailureHandler() = default;
    virtual void OnAllocateFailed(uint64_t size, const S_ALLOCATION_TAG* tag,
                                  IMemoryAllocator* allocator) = 0;
    virtual void OnAllocateAlignedFailed(uint64_t size, uint64_t alignment,
                                         const S_ALLOCATION_TAG* tag) = 0;
    virtual void OnReallocateFailed(void* pointer, uint64_t size, const S_ALLOCATION_TAG* tag) = 0;
    virtual void OnReallocateAlignedFailed(void* pointer, uint64_t size, uint64_t alignment,
                                           const S_ALLOCATION_TAG* tag) = 0;
};

// With getOnly false installs `handler` and returns it; with getOnly true
// returns the installed handler unchanged.
IAllocationFailureHandler* SetAllocationFailureHandler(IAllocationFailureHandler* handler,
                                                       bool getOnly);

}  // namespace qmgl
