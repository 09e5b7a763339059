// qmgl::CCollisionIndexList: an ascending list of distinct 16-bit indices
// in storage of one allocator, grown 64 elements at a time. The polyhedron
// builder keeps its per-octant vertex and face lists in them.
//
// Thread rules: one thread at a time.
#pragma once
#include <cstdint>

namespace qmgl {

class IMemoryAllocator;

class CCollisionIndexList {
public:
    // Storage grows by a multiple of this many elements.
    static constexpr uint64_t kGrowth = 64;

    explicit CCollisionIndexList(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CCollisionIndexList();
    CCollisionIndexList(const CCollisionIndexList&) = delete;
    CCollisionIndexList& operator=(const CCollisionIndexList&) = delete;

    // Finds the value's place by bisection; inserts it when absent. Answers
    // whether it was inserted, and its position; false with *position set
    // to UINT64_MAX when the storage could not grow.
    bool Insert(uint16_t value, uint64_t* position);

    uint64_t GetCount() const { return m_count; }
    uint64_t GetCapacity() const { return m_capacity; }
    const uint16_t* GetData() const { return m_elements; }
    bool HasFailed() const { return m_failed; }

private:
    IMemoryAllocator* m_allocator;
    uint64_t m_count = 0;
    uint64_t m_capacity = 0;
    uint16_t* m_elements = nullptr;
    bool m_failed = false;
};

}  // namespace qmgl
