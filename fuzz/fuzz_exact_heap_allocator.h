// A heap allocator whose every block is exactly the size asked for (aligned
// as asked, at least 16), its own allocation: the address sanitizer sees a
// read one byte past any block the code under test was given, where an
// arena or a rounded-up block would hide it. It counts its live blocks, so
// that a target sees what an input left behind. Blocks above kMaxBytes fail
// as an exhausted arena would.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "qmgl/core/memory_allocator.h"

namespace fuzzsupport {

class ExactHeapAllocator final : public qmgl::IMemoryAllocator {
public:
    // Larger than any block a file reader here asks for from a valid file.
    static constexpr uint64_t kMaxBytes = uint64_t{1} << 28;

    int64_t GetMaxFreeBlockSize() override { return static_cast<int64_t>(kMaxBytes); }
    int64_t GetUsedSizeOfCategory(uint16_t) override { return 0; }
    int64_t GetUsedSize() override { return 0; }
    int64_t GetTotalSize() override { return INT64_MAX; }
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override { return AllocateAligned(size, 16, tag); }
    void* AllocateAligned(uint64_t size, uint64_t alignment, const qmgl::S_ALLOCATION_TAG*) override
    {
        if (size > kMaxBytes)
            return nullptr;
        void* block = nullptr;
        // A block of 0 bytes is still a distinct block, of one byte.
        if (posix_memalign(&block, alignment < 16 ? 16 : alignment, size > 0 ? size : 1) != 0)
            return nullptr;
        ++m_live;
        return block;
    }
    void* Reallocate(void*, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return nullptr; }
    void* ReallocateAligned(void*, uint64_t, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return nullptr; }
    void Free(void* pointer) override
    {
        if (pointer != nullptr)
            --m_live;
        std::free(pointer);
    }
    int32_t GetAllocationCount() override { return m_live; }
    int64_t GetPeakUsedSize() override { return 0; }
    int64_t ResetPeakUsedSize() override { return 0; }
    int64_t GetAllocationSize(void*) override { return 0; }
    bool IsThreadSafe() override { return false; }
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void*) override { return nullptr; }

private:
    int32_t m_live = 0;
};

}  // namespace fuzzsupport
