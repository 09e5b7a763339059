// An allocator that forwards every call to another one and counts each call
// that takes memory, so that a benchmark over a system that insists on a
// thread-safe allocator (the collision system) can show that its timed part
// allocates nothing. It can also note the size of every block taken (not
// thread-safe: for single-threaded runs).
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "qmgl/core/memory_allocator.h"

namespace benchsupport {

class ForwardingCountingAllocator final : public qmgl::IMemoryAllocator {
public:
    explicit ForwardingCountingAllocator(qmgl::IMemoryAllocator* inner) : m_inner(inner) {}
    uint64_t Count() const { return m_count.load(std::memory_order_relaxed); }
    // Notes every later block's size in `sizes` (null: stops).
    void RecordSizesInto(std::vector<uint64_t>* sizes) { m_sizes = sizes; }

    int64_t GetMaxFreeBlockSize() override { return m_inner->GetMaxFreeBlockSize(); }
    int64_t GetUsedSizeOfCategory(uint16_t category) override { return m_inner->GetUsedSizeOfCategory(category); }
    int64_t GetUsedSize() override { return m_inner->GetUsedSize(); }
    int64_t GetTotalSize() override { return m_inner->GetTotalSize(); }
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        Counted(size);
        return m_inner->Allocate(size, tag);
    }
    void* AllocateAligned(uint64_t size, uint64_t alignment, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        Counted(size);
        return m_inner->AllocateAligned(size, alignment, tag);
    }
    void* Reallocate(void* pointer, uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        Counted(size);
        return m_inner->Reallocate(pointer, size, tag);
    }
    void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                            const qmgl::S_ALLOCATION_TAG* tag) override
    {
        Counted(size);
        return m_inner->ReallocateAligned(pointer, size, alignment, tag);
    }
    void Free(void* pointer) override { m_inner->Free(pointer); }
    int32_t GetAllocationCount() override { return m_inner->GetAllocationCount(); }
    int64_t GetPeakUsedSize() override { return m_inner->GetPeakUsedSize(); }
    int64_t ResetPeakUsedSize() override { return m_inner->ResetPeakUsedSize(); }
    int64_t GetAllocationSize(void* pointer) override { return m_inner->GetAllocationSize(pointer); }
    bool IsThreadSafe() override { return m_inner->IsThreadSafe(); }
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override
    {
        return m_inner->GetAllocationTag(pointer);
    }

private:
    void Counted(uint64_t size)
    {
        m_count.fetch_add(1, std::memory_order_relaxed);
        if (m_sizes != nullptr)
            m_sizes->push_back(size);
    }

    qmgl::IMemoryAllocator* m_inner;
    std::atomic<uint64_t> m_count{0};
    std::vector<uint64_t>* m_sizes = nullptr;
};

}  // namespace benchsupport
