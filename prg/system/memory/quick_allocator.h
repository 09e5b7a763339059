// System::QuickAllocator: a bump allocator behind the engine's allocator
// interface, for memory that lives exactly as long as one frame record or one
// run of bank slots. Everything is aligned to 16 bytes unless asked
// otherwise; Free does nothing; the owner resets the whole buffer at once.
// It never owns its buffer and never calls a failure handler: a request that
// does not fit returns null.
//
// Not thread-safe; no destructor of anything placed in the buffer ever runs.
#pragma once
#include <cstdint>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/quick_allocator.h"

namespace System {

class QuickAllocator final : public qmgl::IMemoryAllocator, public qmgl::CQuickAllocator {
public:
    QuickAllocator() = default;
    QuickAllocator(void* base, uint64_t capacity) : qmgl::CQuickAllocator(base, capacity) {}

    // Free bytes (capacity - used): no block structure limits them.
    int64_t GetMaxFreeBlockSize() override;
    int64_t GetUsedSizeOfCategory(uint16_t category) override;
    int64_t GetUsedSize() override;
    int64_t GetTotalSize() override;
    // Inline so that a caller holding the allocator itself bumps without a call.
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG* /*tag*/) override
    {
        return Bump(size, kDefaultAlignment);
    }
    void* AllocateAligned(uint64_t size, uint64_t alignment, const qmgl::S_ALLOCATION_TAG* /*tag*/) override
    {
        return Bump(size, alignment);
    }
    // A new block holding a copy of the old one; the old block stays used.
    void* Reallocate(void* pointer, uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override;
    void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                            const qmgl::S_ALLOCATION_TAG* tag) override;
    void Free(void* pointer) override;
    int32_t GetAllocationCount() override;
    int64_t GetPeakUsedSize() override;
    int64_t ResetPeakUsedSize() override;
    int64_t GetAllocationSize(void* pointer) override;
    bool IsThreadSafe() override { return false; }
    // The default tag {48, 0} for every pointer.
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override;

    // Bump allocation without a tag.
    virtual void* AllocateAlignedDefault(uint64_t size, uint32_t alignment);

private:
    static constexpr uint64_t kDefaultAlignment = 16;  // every untyped request

    void* Move(void* pointer, uint64_t size, uint64_t alignment);
};

}  // namespace System
