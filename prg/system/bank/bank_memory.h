// System::BankMemory: the memory of one bank manager. One block is cut into
// equal slots; a load set placed in a run of n consecutive slots gets one
// bump allocator (System::QuickAllocator) over its run, and releasing the
// run empties that allocator at once. Every bank manager holds one by value.
//
// Update thread only (its bank manager's); no lock. The bump allocators it
// hands out have no lock either: their receivers decide which thread uses
// them.
#pragma once
#include <cstdint>

#include "system/memory/quick_allocator.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace System {

class BankMemory {
public:
    BankMemory() = default;
    ~BankMemory();
    BankMemory(const BankMemory&) = delete;
    BankMemory& operator=(const BankMemory&) = delete;

    // Lays out `slotCount` slots of `stride` bytes: one bump allocator per
    // slot from the game arena and one block of slotCount x stride bytes,
    // aligned to 32, from `allocator` (the banks pass the texture arena).
    // An earlier layout is reset first. A block that cannot be had leaves
    // every run with room 0, so every allocation from it fails.
    void Initialize(uint64_t stride, int32_t slotCount, qmgl::IMemoryAllocator* allocator);

    // The bump allocator of the run starting at `slotIndex`: the one already
    // handed out (count ignored, nothing reset), else a new one over the run
    // of `count` slots with nothing used. Null for an index outside the
    // slots; a run past the last slot is cut at the end of the block.
    QuickAllocator* AcquireSlots(int32_t slotIndex, int32_t count);
    // The allocator of a run in use at `slotIndex`, else null.
    QuickAllocator* FindSlot(int32_t slotIndex);
    // Gives everything of the run at `slotIndex` back; nothing when no run
    // starts there.
    void ReleaseSlot(int32_t slotIndex);
    // Frees the block and the allocators; the slot count reads -1 again.
    void Reset();

    uint64_t GetStride() const { return m_stride; }
    // -1 while not laid out.
    int32_t GetSlotCount() const { return m_slotCount; }
    void* GetBlock() const { return m_block; }

private:
    struct Slot {
        QuickAllocator allocator;
        bool inUse = false;  // a run starts here and is handed out
    };

    uint64_t m_stride = 0;
    int32_t m_slotCount = -1;
    Slot* m_slots = nullptr;
    unsigned char* m_block = nullptr;
    qmgl::IMemoryAllocator* m_blockAllocator = nullptr;
};

}  // namespace System
