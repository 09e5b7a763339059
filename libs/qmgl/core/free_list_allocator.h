// CMemoryAllocator: the engine's general allocator, a free-list allocator over
// one fixed memory range. Free blocks sit in size-class lists; every block
// has a header that carries its neighbours and, while live, its tag; freed
// neighbours merge at once. Not thread-safe: one thread at a time, or under
// an outside lock (see CSafeMemoryAllocator).
//
// Allocation is carved from a block of the highest non-empty size class, so
// large free blocks are used before small freed ones; a request that no block
// of that class satisfies fails even if a lower class would hold it.
//
// Large free blocks of the last class are also linked in a second list in
// the order of their class list, so that a large request, which no smaller
// block can hold, finds the same first fit without stepping over them.
//
// Free, Reallocate and the per-block queries take only pointers this
// allocator handed out and has not taken back. The checked (test) build walks
// the blocks and refuses any other pointer, reporting it as a debug failure.
#pragma once
#include <cstdint>

#include "qmgl/core/memory_allocator.h"

namespace qmgl {

class CMemoryAllocator : public IMemoryAllocator {
public:
    CMemoryAllocator() = default;
    CMemoryAllocator(const CMemoryAllocator&) = delete;
    CMemoryAllocator& operator=(const CMemoryAllocator&) = delete;

    // Sets the allocator up over [base, base + size). Blocks align to
    // 2^alignmentShift; size class k holds payloads in [k << shift,
    // (k + 1) << shift) with shift = max(alignmentShift, minimumShift); the
    // last of `classCount` classes holds everything larger. The class heads
    // take the first 8 * classCount bytes of the range. alignmentShift is at
    // least 3 (headers hold pointers). A null base, or a range too small for
    // one block, leaves the allocator not set up.
    void Initialize(void* base, uint64_t size, uint32_t alignmentShift, uint32_t minimumShift,
                    uint32_t classCount);
    // Frees every block at once; used and peak become 0.
    void Reset();
    // Forgets the range; every later call fails or answers 0.
    void Finalize();

    bool IsSetUp() const { return m_base != nullptr; }
    uint64_t GetAlignment() const { return m_alignment; }

    // Walks every block and checks the free-list invariants: address-order
    // links, merged neighbours, list membership, class bounds and totals.
    // Diagnostics and tests only.
    bool CheckConsistency();

    int64_t GetMaxFreeBlockSize() override;
    int64_t GetUsedSizeOfCategory(uint16_t category) override;
    int64_t GetUsedSize() override;
    int64_t GetTotalSize() override;
    void* Allocate(uint64_t size, const S_ALLOCATION_TAG* tag) override;
    void* AllocateAligned(uint64_t size, uint64_t alignment, const S_ALLOCATION_TAG* tag) override;
    void* Reallocate(void* pointer, uint64_t size, const S_ALLOCATION_TAG* tag) override;
    void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                            const S_ALLOCATION_TAG* tag) override;
    void Free(void* pointer) override;
    int32_t GetAllocationCount() override;
    int64_t GetPeakUsedSize() override;
    int64_t ResetPeakUsedSize() override;
    int64_t GetAllocationSize(void* pointer) override;
    bool IsThreadSafe() override { return false; }
    const S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override;
    CMemoryAllocator* GetMemoryAllocator() override { return this; }
    bool SupportsContains() override { return true; }
    bool Contains(const void* pointer) override;

protected:
    // The failure handler this allocator reports to; the XML allocator has
    // its own.
    virtual IAllocationFailureHandler* FailureHandler();

private:
    struct BlockHeader;

    int32_t ClassOf(int64_t payloadSize) const;
    BlockHeader* NextBlock(BlockHeader* block) const;
    // `size` is the block's payload size (its size field).
    void PushFree(BlockHeader* block, int64_t size);
    void Unlink(BlockHeader* block, int64_t size);
    int32_t TopNonEmptyClass();
    void* TakeBlock(BlockHeader* block, int64_t payload, int64_t rounded, const S_ALLOCATION_TAG* tag);
    // The blocks a request of `rounded` bytes may take, in list order: the
    // large list when only large blocks can hold it, else the class list.
    BlockHeader* FirstCandidate(int32_t topClass, int64_t rounded) const;
    BlockHeader* NextCandidate(BlockHeader* block, int64_t rounded) const;
    BlockHeader** LargeLinks(BlockHeader* block) const;
    bool IsLarge(int64_t size) const { return (size >> m_largeShift) != 0; }
    // The class heads lie at the beginning of the range.
    BlockHeader** ClassHeads() const { return reinterpret_cast<BlockHeader**>(m_base); }
    bool CheckLargeList();
    int64_t RoundedSize(uint64_t size) const;
    bool IsLiveBlock(const void* pointer) const;

    uint64_t m_alignment = 0;
    int64_t m_totalSize = 0;
    int64_t m_headerSize = 0;
    unsigned char* m_base = nullptr;
    unsigned char* m_firstBlock = nullptr;
    unsigned char* m_end = nullptr;
    int32_t m_classShift = 0;
    int32_t m_classCount = 0;
    int32_t m_topClass = 0;
    // Free blocks with a payload of at least 2^m_largeShift (all of the last
    // class) form the large list, linked through their first 16 payload
    // bytes. The object has no room for more: a pool keeps its allocator in
    // a head of 128 bytes.
    int32_t m_largeShift = 0;
    BlockHeader* m_largeHead = nullptr;
    int64_t m_peakUsed = 0;
    int64_t m_used = 0;
};

}  // namespace qmgl
