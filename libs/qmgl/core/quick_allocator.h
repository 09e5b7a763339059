// CQuickAllocator: the state of a bump allocator over a buffer it does not
// own. Allocations move a cursor forward; nothing is freed singly; Reset
// gives everything back at once. Not thread-safe: the owner decides which
// thread allocates.
//
// Invariant: used <= capacity. A buffer of null has capacity 0, so every
// allocation from it fails.
#pragma once
#include <cstdint>

namespace qmgl {

class CQuickAllocator {
public:
    CQuickAllocator() = default;
    CQuickAllocator(void* base, uint64_t capacity) { SetBuffer(base, capacity); }

    // Points the allocator at [base, base + capacity) with nothing used.
    void SetBuffer(void* base, uint64_t capacity);
    // Everything handed out is given back; the buffer stays.
    void Reset() { m_used = 0; }

    // `size` bytes at the next multiple of `alignment` (a power of two; 0 is
    // taken as 1), measured on the address, not the offset. Null when they
    // do not fit; an alignment gap that fits stays consumed even then.
    void* Bump(uint64_t size, uint64_t alignment);

    void* GetBase() const { return m_base; }
    uint64_t GetUsed() const { return m_used; }
    uint64_t GetCapacity() const { return m_capacity; }
    uint64_t GetFree() const { return m_capacity - m_used; }

private:
    unsigned char* m_base = nullptr;
    uint64_t m_used = 0;      // bytes handed out, alignment gaps included
    uint64_t m_capacity = 0;  // bytes in the buffer
};

}  // namespace qmgl
