// qmgl::CBlockArena: runs of 64-byte blocks handed out from one buffer that
// the owner supplies, each run remembered by a 24-byte keyed entry so that
// it can be found again and removed with the buffer kept compact.
//
// Blocks grow upwards from the buffer start; entries grow downwards from its
// end, the newest at the lowest address. The arena is full when the two
// would meet. Entry indices count from the newest entry (0) on.
//
// Removal moves every newer run down over the removed one, so a run's bytes
// survive a removal, but its address changes: entry pointers and block
// pointers taken before a removal are stale after it.
//
// Thread rules: none of its own; one owner thread at a time.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;

constexpr uint32_t kBlockArenaBlockBytes = 64;
// The entry's block count is a 16-bit word.
constexpr uint32_t kBlockArenaMaxBlocks = 0xFFFF;

struct S_BLOCK_ARENA_ENTRY {
    uint64_t key;
    uint8_t* blocks;
    float value;
    uint16_t blockCount;
    // Always 0: removal copies every block of a moved run.
    uint16_t secondCount;
};
static_assert(sizeof(S_BLOCK_ARENA_ENTRY) == 24, "entries are laid out in 24-byte steps");

class CBlockArena : public CResource {
public:
    // Over [buffer, buffer + length); the arena does not own the buffer.
    // `allocator` is what Destroy frees the object through (null: nothing).
    CBlockArena(IMemoryAllocator* allocator, void* buffer, uint64_t length);
    ~CBlockArena() override = default;

    // A run of `blockCount` blocks and its entry; null without a buffer, for
    // more than kBlockArenaMaxBlocks blocks, or when the run and one more
    // entry do not fit.
    S_BLOCK_ARENA_ENTRY* Push(uint64_t key, uint32_t blockCount, float value);
    // The newest entry with this key, or null.
    S_BLOCK_ARENA_ENTRY* Find(uint64_t key) const;
    static void InitEntry(S_BLOCK_ARENA_ENTRY* entry, uint64_t key, uint32_t blockCount, float value,
                          uint8_t* blocks);
    // Removes entry `index` (0 the newest) and closes the gap; an index at or
    // beyond the count does nothing.
    void RemoveAt(uint32_t index);
    // Removes every entry with this key.
    void RemoveKey(uint64_t key);
    // Frees everything; returns the entry count before.
    uint32_t Reset();
    // Reset, destruct and free through the allocator.
    void Destroy() override;

    uint32_t GetEntryCount() const { return m_entryCount; }
    // Entry `index` counted from the newest; the caller keeps it in range.
    S_BLOCK_ARENA_ENTRY* GetEntry(uint32_t index) const { return m_entryTop + index; }
    uint8_t* GetBufferStart() const { return m_buffer; }
    uint8_t* GetBlockCursor() const { return m_blockCursor; }
    // Bytes between the block cursor and the entry top.
    uint64_t GetFreeBytes() const;

private:
    IMemoryAllocator* m_allocator;
    uint8_t* m_buffer;
    uint32_t m_entryCount = 0;
    uint8_t* m_blockCursor;
    uint64_t m_reservedA = 0;
    S_BLOCK_ARENA_ENTRY* m_entryTop;
    uint64_t m_reservedB = 0;
};

}  // namespace qmgl
