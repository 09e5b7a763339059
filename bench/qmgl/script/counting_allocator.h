// A heap allocator for the script benchmarks that counts its allocations,
// so that a benchmark can show how many one warmed run takes.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "qmgl/core/memory_allocator.h"

namespace benchsupport {

// A heap allocator that counts its allocations.
class CountingAllocator final : public qmgl::IMemoryAllocator {
public:
    int64_t GetMaxFreeBlockSize() override { return INT64_MAX; }
    int64_t GetUsedSizeOfCategory(uint16_t) override { return 0; }
    int64_t GetUsedSize() override { return 0; }
    int64_t GetTotalSize() override { return INT64_MAX; }
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override { return AllocateAligned(size, 16, tag); }
    void* AllocateAligned(uint64_t size, uint64_t alignment, const qmgl::S_ALLOCATION_TAG*) override
    {
        ++allocations;
        return std::aligned_alloc(alignment, (size + alignment) / alignment * alignment);
    }
    void* Reallocate(void*, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return nullptr; }
    void* ReallocateAligned(void*, uint64_t, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return nullptr; }
    void Free(void* pointer) override { std::free(pointer); }
    int32_t GetAllocationCount() override { return 0; }
    int64_t GetPeakUsedSize() override { return 0; }
    int64_t ResetPeakUsedSize() override { return 0; }
    int64_t GetAllocationSize(void*) override { return 0; }
    bool IsThreadSafe() override { return false; }
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void*) override { return nullptr; }

    int64_t allocations = 0;
};

}  // namespace benchsupport
