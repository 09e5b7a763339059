// AllocatorManager::AllocatorHolder<T>: one named arena of the game. It holds
// its free-list allocator T by value (qmgl::CMemoryAllocator for an arena
// that belongs to one thread at a time, qmgl::CExclusiveSafeMemoryAllocator
// for one that any thread may use) and forwards every allocator operation to
// it unchanged. A holder never claims a pointer (SupportsContains and
// Contains answer false), so freeing into the wrong arena goes unnoticed
// here, and it adds an untagged aligned allocation that carries the default
// tag {48, 0}.
//
// Thread rules are those of T. The owner thread id is bookkeeping only.
#pragma once
#include <cstdint>
#include <utility>

#include "qmgl/core/safe_memory_allocator.h"

// The owner of the named arenas; the arenas are reached through the
// accessor functions, never through the manager.
class AllocatorManager {
public:
    template <class T>
    class AllocatorHolder;
};

template <class T>
class AllocatorManager::AllocatorHolder final : public qmgl::IMemoryAllocator {
public:
    // Builds the held allocator from `args` and records the calling thread
    // as the owner.
    template <class... Args>
    explicit AllocatorHolder(Args&&... args) : m_allocator(std::forward<Args>(args)...)
    {
        ClaimForCurrentThread();
    }

    T& GetHeldAllocator() { return m_allocator; }
    uint32_t GetOwnerThreadId() const { return m_ownerThreadId; }
    void ClaimForCurrentThread();

    int64_t GetMaxFreeBlockSize() override;
    int64_t GetUsedSizeOfCategory(uint16_t category) override;
    int64_t GetUsedSize() override;
    int64_t GetTotalSize() override;
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override;
    void* AllocateCleared(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override;
    void* AllocateAligned(uint64_t size, uint64_t alignment,
                          const qmgl::S_ALLOCATION_TAG* tag) override;
    void* AllocateAlignedCleared(uint64_t size, uint64_t alignment,
                                 const qmgl::S_ALLOCATION_TAG* tag) override;
    void* Reallocate(void* pointer, uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override;
    void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                            const qmgl::S_ALLOCATION_TAG* tag) override;
    void Free(void* pointer) override;
    int32_t GetAllocationCount() override;
    int64_t GetPeakUsedSize() override;
    int64_t ResetPeakUsedSize() override;
    int64_t GetAllocationSize(void* pointer) override;
    bool IsThreadSafe() override;
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override;
    qmgl::CMemoryAllocator* GetMemoryAllocator() override;

    // Aligned allocation from the held allocator with the default tag.
    virtual void* AllocateAlignedDefault(uint64_t size, uint32_t alignment);

private:
    T m_allocator;
    uint32_t m_ownerThreadId = 0;
};

// The two kinds of arena; their members are compiled once, in
// allocator_holder.cpp.
extern template class AllocatorManager::AllocatorHolder<qmgl::CMemoryAllocator>;
extern template class AllocatorManager::AllocatorHolder<qmgl::CExclusiveSafeMemoryAllocator>;
