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
    // Inline: a frame makes tens of thousands of these, and a call plus a
    // division cost more than the bump itself.
    void* Bump(uint64_t size, uint64_t alignment)
    {
        const uintptr_t position = reinterpret_cast<uintptr_t>(m_base) + m_used;
        uint64_t misalignment;
        if ((alignment & (alignment - 1)) == 0)  // a power of two, or 0
            misalignment = alignment == 0 ? 0 : position & (alignment - 1);
        else
            misalignment = position % alignment;  // tolerated, though not promised
        const uint64_t gap = misalignment == 0 ? 0 : alignment - misalignment;
        // Compared as "what is left" so that huge sizes cannot wrap around.
        if (gap > m_capacity - m_used)
            return nullptr;
        m_used += gap;
        if (size > m_capacity - m_used)
            return nullptr;
        void* block = m_base + m_used;
        m_used += size;
        return block;
    }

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
