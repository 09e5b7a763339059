// The byte-wise core under the layout arrays, stacks and queues: one block
// taken through an allocator reference, its element count and capacity. The
// typed containers (scl_array.h, scl_stack_queue.h) are thin wrappers that
// pass their element size; all growth and copying happens here, once.
//
// Thread rules: none; the owner of the container serialises its use.
#pragma once
#include <cstdint>

#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl::prvt {

// Growth of a full container: at least this many elements at once...
constexpr uint64_t kMinimumGrowth = 10;
// ...and, when that allocation fails, a retry by a multiple of this many.
constexpr uint64_t kRetryGrowthGranule = 64;

struct ArrayStorage {
    AllocatorRef allocator;
    uint64_t count = 0;
    uint64_t capacity = 0;
    unsigned char* data = nullptr;

    // Reallocates the block to exactly `newCapacity` elements (contents kept,
    // moved byte-wise). False, with nothing changed, when the size overflows
    // or no allocator has room.
    bool Resize(uint64_t newCapacity, uint64_t elementSize);
    // Makes room for one element in a full block: grows by max(10, capacity)
    // elements, which keeps appends amortised, and on failure retries by the
    // smallest multiple of 64 that holds one more. False when both fail.
    bool MakeRoomForOne(uint64_t elementSize);
    // Frees the block through the allocator reference; count and capacity 0.
    void Free();
    // Forgets the block without freeing it; count and capacity 0.
    void Forget();

    unsigned char* ElementAt(uint64_t index, uint64_t elementSize) const { return data + index * elementSize; }
    // Exchanges two elements byte by byte; indices must be below the count.
    void SwapBytes(uint64_t a, uint64_t b, uint64_t elementSize);
    // Copies the last element to `out` and drops it; an empty block writes
    // zero bytes to `out` (when given) and answers false.
    bool TakeLast(void* out, uint64_t elementSize);
    // Copies the first element to `out`, moves the rest down by one.
    bool TakeFirst(void* out, uint64_t elementSize);
};

}  // namespace qmgl::scl::prvt
