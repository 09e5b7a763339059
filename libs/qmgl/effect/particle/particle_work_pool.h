// qmgl::CParticleWorkPool: the buddy allocator that holds the particle
// memory of the effect system. One allocation of 2^n + 64 bytes: a 64-byte
// pool header (allocator, lock), then the root block of order n.
//
// A block of order N and split depth k is its head (order N - k, at the
// block's own address) followed by k buddies: buddy j (1..k) at
// address + 2^(N - j), of order N - j, each a block with its own header that
// may be split further. Freeing merges lazily along the freed block's path.
// The smallest block is 1 KiB (order 10), the largest 2 GiB (order 31).
//
// Thread rules: AllocateBlockLocked and FreeBlock hold the pool's critical
// section (never taken for a standalone chunk, which has none), so several
// threads may take and return blocks at once. AllocateBlock itself takes no
// lock. GetFreeBytes and CountBlocks read without the lock.
#pragma once
#include <cstdint>

namespace qmgl {

class IMemoryAllocator;
class NativeCriticalSection;

// The first 12 bytes of every block.
struct S_PARTICLE_POOL_BLOCK {
    uint8_t order;       // log2 of the block's size
    uint8_t depth;       // how many times the head has been halved
    uint16_t flags;      // kPoolBlock* bits; accessed atomically (see FindPoolHeader)
    uint32_t freeBytes;  // free bytes of the block and all its buddies
    uint32_t size;       // 2^order; a standalone chunk's exact byte size
};
static_assert(sizeof(S_PARTICLE_POOL_BLOCK) == 12, "block headers are 12 bytes");

constexpr uint16_t kPoolBlockRoot = 0x1;        // starts the arena; the pool header precedes it
constexpr uint16_t kPoolBlockAllocated = 0x2;   // the head is handed out
constexpr uint16_t kPoolBlockStandalone = 0x4;  // its memory goes back to the allocator when freed

constexpr uint32_t kPoolMinOrder = 10;  // 1 KiB: the smallest block
constexpr uint32_t kPoolMaxOrder = 31;  // the size word must hold 2^order

// The 64 bytes in front of the root block.
struct S_PARTICLE_POOL_HEADER {
    alignas(8) uint8_t lock[48];  // a NativeCriticalSection, built only when lockEnabled is 1
    IMemoryAllocator* allocator;  // where the whole allocation goes back to
    int32_t lockEnabled;          // 1 for the work pool, 0 for a standalone chunk
};
static_assert(sizeof(S_PARTICLE_POOL_HEADER) <= 64, "the pool header fits in front of the root");
constexpr uint32_t kPoolHeaderBytes = 64;

class CParticleWorkPool {
public:
    // The smallest order >= 10 whose block holds `bytes`; 0 when no block of
    // at most order 31 does.
    static uint32_t OrderForBytes(uint64_t bytes);

    // A new pool of the smallest order >= 10 that holds `requestedBytes`;
    // returns its root block, null when the allocator fails or the request
    // exceeds 2 GiB. Allocated zero-filled with the effect tag.
    static S_PARTICLE_POOL_BLOCK* Create(IMemoryAllocator* allocator, uint64_t requestedBytes);
    // Frees the whole allocation that holds `block` (a pool's or a
    // standalone chunk's), whatever is still handed out.
    static void DestroyPool(S_PARTICLE_POOL_BLOCK* block);

    // A block of 2^order bytes from the tree of `block`; null when none is
    // free or the order is outside 10..31. Takes no lock.
    static S_PARTICLE_POOL_BLOCK* AllocateBlock(S_PARTICLE_POOL_BLOCK* block, uint32_t order);
    // The wrapper the emitters use: order := OrderForBytes(bytes + 48), the
    // pool lock held around AllocateBlock unless the tree is standalone.
    static S_PARTICLE_POOL_BLOCK* AllocateBlockLocked(S_PARTICLE_POOL_BLOCK* block, uint64_t bytes);
    // Returns a block and merges what became entirely free; a standalone
    // root is given back to its allocator. Takes the pool lock when enabled.
    static void FreeBlock(S_PARTICLE_POOL_BLOCK* block);

    static S_PARTICLE_POOL_HEADER* FindPoolHeader(S_PARTICLE_POOL_BLOCK* block);
    // Recomputed from the headers, not the stored words.
    static uint32_t GetFreeBytes(const S_PARTICLE_POOL_BLOCK* block);
    static uint32_t CountBlocks(const S_PARTICLE_POOL_BLOCK* block);
    // Orders, depths, sizes and stored free bytes of the whole tree agree.
    static bool Validate(const S_PARTICLE_POOL_BLOCK* block);
    static bool ValidateLocked(S_PARTICLE_POOL_BLOCK* block);

    // The header-level steps the operations above perform.
    static void InitBlockHeader(S_PARTICLE_POOL_BLOCK* block, uint32_t order);
    // Halves the head once, writing the new buddy's header.
    static void SplitOnce(S_PARTICLE_POOL_BLOCK* block);
    static void InitPoolHeader(S_PARTICLE_POOL_HEADER* header, IMemoryAllocator* allocator, bool useLock);
    static void DestroyPoolHeader(S_PARTICLE_POOL_HEADER* header);

    // The pool's lock; null for a standalone chunk.
    static NativeCriticalSection* GetLock(S_PARTICLE_POOL_HEADER* header);
};

}  // namespace qmgl
