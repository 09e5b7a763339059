// Layout memory: a layout is built into one pre-sized block, and every pane,
// curve, animation record and binding of it is carved out of that block by
// a small arena. When the pre-count was short, the arena falls back to its
// allocator for the rest of the layout's life (mode 1, for good).
//
// Every object remembers where its memory came from: right after allocating
// it reads the arena's mode as its source (1 exactly when the memory came
// from the allocator) and keeps a copy of the arena record (uncounted), through
// which it frees its memory when it is destroyed. Each
// object carved from the block holds one count on the block, so the block
// outlives the layout while any of its objects is alive.
//
// Thread rules: none; a layout's arena is used by the thread that builds and
// updates the layout. The block's count is a plain count.
#pragma once
#include <cstdint>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/resource.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CLayoutMemoryBlock final : public CResource {
public:
    // A block of `size` data bytes (rounded up to the alignment) behind its
    // own header (also rounded), in one allocation with tag 40; count 1 for
    // the caller. Null for a zero size, an alignment that is not a power of
    // two, or a failed allocation.
    static CLayoutMemoryBlock* Create(IMemoryAllocator* allocator, uint64_t size, uint64_t alignment);

    // Later Free calls with source 0 release nothing.
    void Detach();
    void Destroy() override;

    // Carves `size` bytes at the next multiple of `alignment` (1: no
    // alignment step); null when they do not fit. Takes no count.
    void* Carve(uint64_t size, uint64_t alignment);
    bool Owns(const void* pointer) const;

    unsigned char* GetData() const { return m_data; }
    uint64_t GetUsedBytes() const { return m_used; }
    uint64_t GetDataSize() const { return m_dataSize; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

private:
    CLayoutMemoryBlock() = default;
    ~CLayoutMemoryBlock() override;

    unsigned char* m_data = nullptr;  // the data area; the free part starts at m_used
    uint64_t m_used = 0;
    uint64_t m_dataSize = 0;
    IMemoryAllocator* m_allocator = nullptr;
    // The range Free recognises as carved from this block.
    unsigned char* m_origin = nullptr;
    uint32_t m_originSize = 0;
};

// Where an object's memory came from (the arena's mode after allocating it).
enum ArenaSource : int32_t {
    kArenaFromBlock = 0,
    kArenaFromAllocator = 1,
};

struct LayoutArena {
    IMemoryAllocator* allocator = nullptr;
    CLayoutMemoryBlock* block = nullptr;  // counted
    int32_t mode = kArenaFromBlock;

    // Stores both, counting the block; mode 0 with a block, 1 without.
    void Bind(CLayoutMemoryBlock* newBlock, IMemoryAllocator* newAllocator);
    // Forgets block and allocator without releasing anything; mode 0.
    void Clear();
    // Drops the block's count (destroying it when last), then Clear.
    void Release();

    // Zero-filled memory, or null when the allocator is out of memory too.
    void* AllocateAligned(uint64_t size, uint64_t alignment, const S_ALLOCATION_TAG* tag);
    void* Allocate(uint64_t size, const S_ALLOCATION_TAG* tag);
    // Source 0: drops the count the object held on the block, when the
    // pointer lies inside the block's data; source 1: the allocator frees it.
    void Free(void* pointer, int32_t source);
    // Mode 0: bytes left in the block; mode 1: the allocator's largest free block.
    uint64_t GetFreeBytes() const;
};

}  // namespace qmgl::scl
