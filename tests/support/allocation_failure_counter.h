// A failure handler that counts the calls of each of its operations and keeps
// the arguments of the latest one. Installing it is scoped: the handler that
// was installed before comes back when the counter goes out of scope.
#pragma once
#include <cstdint>

#include "qmgl/core/memory_allocator.h"

namespace testsupport {

class AllocationFailureCounter : public qmgl::IAllocationFailureHandler {
public:
    using Setter = qmgl::IAllocationFailureHandler* (*)(qmgl::IAllocationFailureHandler*, bool);

    // Installs itself through `setter` (the engine's set-or-get function by
    // default; the XML layer has its own).
    explicit AllocationFailureCounter(Setter setter = &qmgl::SetAllocationFailureHandler)
        : m_setter(setter), m_previous(setter(nullptr, true))
    {
        m_setter(this, false);
    }
    ~AllocationFailureCounter() override { m_setter(m_previous, false); }
    AllocationFailureCounter(const AllocationFailureCounter&) = delete;
    AllocationFailureCounter& operator=(const AllocationFailureCounter&) = delete;

    struct Counts {
        int allocate = 0;
        int allocateAligned = 0;
        int reallocate = 0;
        int reallocateAligned = 0;
        bool operator==(const Counts&) const = default;
    };

    void OnAllocateFailed(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag,
                          qmgl::IMemoryAllocator* allocator) override
    {
        ++counts.allocate;
        lastSize = size;
        lastTag = tag;
        lastAllocator = allocator;
    }
    void OnAllocateAlignedFailed(uint64_t size, uint64_t alignment,
                                 const qmgl::S_ALLOCATION_TAG* tag) override
    {
        ++counts.allocateAligned;
        lastSize = size;
        lastAlignment = alignment;
        lastTag = tag;
    }
    void OnReallocateFailed(void* pointer, uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        ++counts.reallocate;
        lastPointer = pointer;
        lastSize = size;
        lastTag = tag;
    }
    void OnReallocateAlignedFailed(void* pointer, uint64_t size, uint64_t alignment,
                                   const qmgl::S_ALLOCATION_TAG* tag) override
    {
        ++counts.reallocateAligned;
        lastPointer = pointer;
        lastSize = size;
        lastAlignment = alignment;
        lastTag = tag;
    }

    void Clear()
    {
        counts = {};
        lastSize = 0;
        lastAlignment = 0;
        lastTag = nullptr;
        lastAllocator = nullptr;
        lastPointer = nullptr;
    }

    Counts counts;
    uint64_t lastSize = 0;
    uint64_t lastAlignment = 0;
    const qmgl::S_ALLOCATION_TAG* lastTag = nullptr;
    qmgl::IMemoryAllocator* lastAllocator = nullptr;
    void* lastPointer = nullptr;

private:
    Setter m_setter;
    qmgl::IAllocationFailureHandler* m_previous;
};

}  // namespace testsupport
