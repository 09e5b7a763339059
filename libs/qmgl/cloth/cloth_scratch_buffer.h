// The process-wide scratch buffer that cloth part steps use as a stack for
// forces, contact records and shape records, so that stepping never
// allocates. Builds reserve the size they need (EnsureCapacity); the buffer
// only grows.
//
// Threads: GetInstance may be called from any thread (the first creation
// is guarded) and the reference count is atomic; the buffer itself is not
// locked: the builds that grow it and the steps that use it run on the
// thread that owns the cloth sets.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmgl {

class IMemoryAllocator;

class ClothScratchBuffer {
public:
    // The smallest buffer allocated.
    static constexpr uint32_t kMinimumCapacity = 65536;

    ClothScratchBuffer() = default;
    explicit ClothScratchBuffer(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~ClothScratchBuffer();
    ClothScratchBuffer(const ClothScratchBuffer&) = delete;
    ClothScratchBuffer& operator=(const ClothScratchBuffer&) = delete;

    // The process's record, with one more reference. A record without an
    // allocator takes the engine context's at this point, never a cloth
    // set's: a set's allocator may be an arena that is reset while the
    // record lives on.
    static ClothScratchBuffer* GetInstance();
    // SetAllocator on GetInstance's record (which keeps no extra reference).
    static bool SetInstanceAllocator(IMemoryAllocator* allocator, uint32_t bytes);
    // Drops GetInstance's reference and one more (one net).
    static void ReleaseInstance();

    // At least `bytes` bytes: a buffer as large succeeds at once; a smaller
    // one is replaced by exactly `bytes`; without one, max(bytes, 65536) are
    // allocated. A failed growth keeps the old buffer and reports false.
    bool EnsureCapacity(uint32_t bytes);
    // Switches to `allocator` with `bytes` of capacity (0: keep the
    // capacity), allocating at once when both are given. Nothing changes
    // when the allocator is the current one and `bytes` is 0 or the
    // capacity. False when the allocation fails (no buffer then).
    bool SetAllocator(IMemoryAllocator* allocator, uint32_t bytes);

    void AddReference() { m_references.fetch_add(1, std::memory_order_relaxed); }
    // One reference less; at 0 the buffer is returned and the allocator
    // forgotten.
    void Release();

    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    uint8_t* GetBuffer() const { return m_buffer; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetReferenceCount() const { return m_references.load(std::memory_order_relaxed); }
    // The stack top of the steps; reset to the buffer whenever the buffer changes.
    uint8_t* cursor = nullptr;

private:
    void FreeBuffer();

    IMemoryAllocator* m_allocator = nullptr;
    uint8_t* m_buffer = nullptr;
    uint32_t m_capacity = 0;
    std::atomic<uint32_t> m_references{0};  // raised and dropped by every set's thread
};

}  // namespace qmgl
