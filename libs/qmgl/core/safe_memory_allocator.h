// Lock-guarded forms of CMemoryAllocator. Every operation except the
// thread-safety, inner-allocator and ownership queries runs under the guard.
//
// CSafeMemoryAllocator is guarded by an engine allocator lock (the engine
// context's built-in allocator, or any allocator built with the context's
// allocator lock). CExclusiveSafeMemoryAllocator is guarded by a
// reference-counted critical-section object, which allocators may share.
#pragma once
#include <cstdint>

#include "qmgl/core/free_list_allocator.h"

namespace qmgl {

class CCriticalSectionObject;
class NativeCriticalSection;

class CGuardedMemoryAllocator : public IMemoryAllocator {
public:
    void Initialize(void* base, uint64_t size, uint32_t alignmentShift, uint32_t minimumShift,
                    uint32_t classCount);
    void Reset();
    void Finalize();

    int64_t GetMaxFreeBlockSize() override;
    int64_t GetUsedSizeOfCategory(uint16_t category) override;
    int64_t GetUsedSize() override;
    int64_t GetTotalSize() override;
    void* Allocate(uint64_t size, const S_ALLOCATION_TAG* tag) override;
    void* AllocateCleared(uint64_t size, const S_ALLOCATION_TAG* tag) override;
    void* AllocateAligned(uint64_t size, uint64_t alignment, const S_ALLOCATION_TAG* tag) override;
    void* AllocateAlignedCleared(uint64_t size, uint64_t alignment,
                                 const S_ALLOCATION_TAG* tag) override;
    void* Reallocate(void* pointer, uint64_t size, const S_ALLOCATION_TAG* tag) override;
    void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                            const S_ALLOCATION_TAG* tag) override;
    void Free(void* pointer) override;
    int32_t GetAllocationCount() override;
    int64_t GetPeakUsedSize() override;
    int64_t ResetPeakUsedSize() override;
    int64_t GetAllocationSize(void* pointer) override;
    bool IsThreadSafe() override { return true; }
    const S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override;
    CMemoryAllocator* GetMemoryAllocator() override { return &m_inner; }
    bool SupportsContains() override { return true; }
    bool Contains(const void* pointer) override { return m_inner.Contains(pointer); }

protected:
    virtual NativeCriticalSection& Guard() = 0;

    CMemoryAllocator m_inner;
};

class CSafeMemoryAllocator final : public CGuardedMemoryAllocator {
public:
    // `allocatorLock` null: the live engine context's allocator lock.
    explicit CSafeMemoryAllocator(NativeCriticalSection* allocatorLock = nullptr)
        : m_lock(allocatorLock)
    {
    }

protected:
    NativeCriticalSection& Guard() override;

private:
    NativeCriticalSection* m_lock;
};

class CExclusiveSafeMemoryAllocator final : public CGuardedMemoryAllocator {
public:
    // Holds a reference to `lock` until destroyed.
    explicit CExclusiveSafeMemoryAllocator(CCriticalSectionObject* lock);
    ~CExclusiveSafeMemoryAllocator() override;
    CExclusiveSafeMemoryAllocator(const CExclusiveSafeMemoryAllocator&) = delete;
    CExclusiveSafeMemoryAllocator& operator=(const CExclusiveSafeMemoryAllocator&) = delete;

protected:
    NativeCriticalSection& Guard() override;

private:
    CCriticalSectionObject* m_lock;
};

}  // namespace qmgl
