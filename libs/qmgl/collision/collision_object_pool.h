// qmgl::CCollisionObjectPool: fixed-size slots for collision objects in a
// doubly linked list of blocks. A free slot holds the index of the next free
// slot in its first word. Blocks are never given back before Release.
//
// Thread rules: none of its own; the collision system takes its lock around
// Take and Give when it is set thread-safe.
#pragma once
#include <cstdint>

namespace qmgl {

class IMemoryAllocator;

class CCollisionObjectPool {
public:
    struct S_BLOCK {
        S_BLOCK* previous;
        S_BLOCK* next;
        uint8_t* elements;
        uint32_t elementCount;
        uint32_t firstFree;
        uint32_t freeCount;
        uint32_t elementSize;
    };

    // Sets the slot size and the slots per block and adds the first block;
    // true at once when the slot size is already set.
    bool Initialize(IMemoryAllocator* allocator, uint32_t elementSize, uint64_t elementsPerBlock);
    // A free slot, or null when no block has one and no block can be added.
    void* Take();
    // Gives a slot back to the block that holds it; a pointer in no block
    // is left alone.
    void Give(void* slot);
    // Frees every block (objects still in them are not destroyed).
    void Release();

    S_BLOCK* Head() const { return m_head; }
    uint32_t ElementSize() const { return m_elementSize; }
    uint64_t ElementsPerBlock() const { return m_elementsPerBlock; }
    // Slots taken and not given back, over all blocks.
    uint64_t CountUsed() const;

private:
    S_BLOCK* AddBlock();

    IMemoryAllocator* m_allocator = nullptr;
    uint64_t m_elementsPerBlock = 0;
    uint32_t m_elementSize = 0;
    S_BLOCK* m_head = nullptr;
};

}  // namespace qmgl
