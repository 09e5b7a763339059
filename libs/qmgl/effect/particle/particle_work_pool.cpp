#include "qmgl/effect/particle/particle_work_pool.h"

#include <atomic>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/effect/effect_tags.h"

namespace qmgl {

static_assert(sizeof(NativeCriticalSection) <= sizeof(S_PARTICLE_POOL_HEADER::lock),
              "the pool's lock lives inside its header");
static_assert(alignof(NativeCriticalSection) <= 8, "the header's lock bytes are 8-aligned");

namespace {

using PoolBlock = S_PARTICLE_POOL_BLOCK;

uint8_t* BlockBytes(PoolBlock* block)
{
    return reinterpret_cast<uint8_t*>(block);
}

const PoolBlock* BuddyAt(const PoolBlock* block, uint32_t j)
{
    return reinterpret_cast<const PoolBlock*>(reinterpret_cast<const uint8_t*>(block) + (uint64_t{1} << (block->order - j)));
}

PoolBlock* BuddyAt(PoolBlock* block, uint32_t j)
{
    return reinterpret_cast<PoolBlock*>(BlockBytes(block) + (uint64_t{1} << (block->order - j)));
}

PoolBlock* ParentBlock(PoolBlock* block)
{
    return reinterpret_cast<PoolBlock*>(BlockBytes(block) - (uint64_t{1} << block->order));
}

// The flags word is read by FindPoolHeader without the pool lock (to find
// the lock), while the thread freeing that block clears its allocated bit
// under the lock: every access goes through an atomic view. Only the root
// bit, which never changes, is what the unlocked walk needs.
uint16_t Flags(const PoolBlock* block)
{
    return std::atomic_ref<uint16_t>(const_cast<PoolBlock*>(block)->flags).load(std::memory_order_relaxed);
}

void SetFlags(PoolBlock* block, uint16_t flags)
{
    std::atomic_ref<uint16_t>(block->flags).store(flags, std::memory_order_relaxed);
}

bool HasFlag(const PoolBlock* block, uint16_t flag)
{
    return (Flags(block) & flag) != 0;
}

bool IsEntirelyFree(const PoolBlock* block)
{
    return block->depth == 0 && !HasFlag(block, kPoolBlockAllocated);
}

class PoolLock {
public:
    explicit PoolLock(S_PARTICLE_POOL_HEADER* header) : m_lock(CParticleWorkPool::GetLock(header))
    {
        if (m_lock != nullptr)
            m_lock->Enter();
    }
    ~PoolLock() { Unlock(); }
    PoolLock(const PoolLock&) = delete;
    PoolLock& operator=(const PoolLock&) = delete;

    void Unlock()
    {
        if (m_lock != nullptr)
            m_lock->Leave();
        m_lock = nullptr;
    }

private:
    NativeCriticalSection* m_lock;
};

}  // namespace

uint32_t CParticleWorkPool::OrderForBytes(uint64_t bytes)
{
    for (uint32_t order = kPoolMinOrder; order <= kPoolMaxOrder; ++order) {
        if ((uint64_t{1} << order) >= bytes)
            return order;
    }
    return 0;
}

void CParticleWorkPool::InitBlockHeader(PoolBlock* block, uint32_t order)
{
    block->order = static_cast<uint8_t>(order);
    block->depth = 0;
    SetFlags(block, 0);
    block->freeBytes = uint32_t{1} << order;
    block->size = uint32_t{1} << order;
}

void CParticleWorkPool::SplitOnce(PoolBlock* block)
{
    ++block->depth;
    InitBlockHeader(BuddyAt(block, block->depth), block->order - block->depth);
}

void CParticleWorkPool::InitPoolHeader(S_PARTICLE_POOL_HEADER* header, IMemoryAllocator* allocator, bool useLock)
{
    header->allocator = allocator;
    header->lockEnabled = useLock ? 1 : 0;
    if (useLock)
        new (header->lock) NativeCriticalSection();
}

void CParticleWorkPool::DestroyPoolHeader(S_PARTICLE_POOL_HEADER* header)
{
    if (header->lockEnabled != 0)
        GetLock(header)->~NativeCriticalSection();
    header->lockEnabled = 0;
}

NativeCriticalSection* CParticleWorkPool::GetLock(S_PARTICLE_POOL_HEADER* header)
{
    if (header->lockEnabled == 0)
        return nullptr;
    return std::launder(reinterpret_cast<NativeCriticalSection*>(header->lock));
}

PoolBlock* CParticleWorkPool::Create(IMemoryAllocator* allocator, uint64_t requestedBytes)
{
    const uint32_t order = OrderForBytes(requestedBytes);
    if (allocator == nullptr || order == 0)
        return nullptr;
    void* memory = allocator->AllocateCleared((uint64_t{1} << order) + kPoolHeaderBytes, &kEffectTag);
    if (memory == nullptr)
        return nullptr;
    auto* header = static_cast<S_PARTICLE_POOL_HEADER*>(memory);
    InitPoolHeader(header, allocator, true);
    auto* root = reinterpret_cast<PoolBlock*>(static_cast<uint8_t*>(memory) + kPoolHeaderBytes);
    InitBlockHeader(root, order);
    SetFlags(root, kPoolBlockRoot);
    return root;
}

S_PARTICLE_POOL_HEADER* CParticleWorkPool::FindPoolHeader(PoolBlock* block)
{
    while (!HasFlag(block, kPoolBlockRoot))
        block = ParentBlock(block);
    return reinterpret_cast<S_PARTICLE_POOL_HEADER*>(BlockBytes(block) - kPoolHeaderBytes);
}

void CParticleWorkPool::DestroyPool(PoolBlock* block)
{
    if (block == nullptr)
        return;
    S_PARTICLE_POOL_HEADER* header = FindPoolHeader(block);
    IMemoryAllocator* allocator = header->allocator;
    DestroyPoolHeader(header);
    allocator->Free(header);
}

PoolBlock* CParticleWorkPool::AllocateBlock(PoolBlock* block, uint32_t order)
{
    if (order < kPoolMinOrder || order > block->order)
        return nullptr;
    const uint32_t size = uint32_t{1} << order;
    if (block->freeBytes < size)
        return nullptr;
    const uint32_t level = block->order - order;  // the depth at which the head is `size` bytes
    const bool headFree = !HasFlag(block, kPoolBlockAllocated);
    if (headFree && block->depth <= level) {
        while (block->depth < level)
            SplitOnce(block);
        SetFlags(block, Flags(block) | kPoolBlockAllocated);
        block->freeBytes -= size;
        return block;
    }
    // Smallest buddy first, skipping those smaller than the request.
    for (uint32_t j = block->depth >= level ? level : block->depth; j >= 1; --j) {
        PoolBlock* found = AllocateBlock(BuddyAt(block, j), order);
        if (found != nullptr) {
            block->freeBytes -= size;
            return found;
        }
    }
    return nullptr;
}

PoolBlock* CParticleWorkPool::AllocateBlockLocked(PoolBlock* block, uint64_t bytes)
{
    // The chunk header lives in the block too; a request past the largest
    // block must not wrap around to a small one.
    if (bytes > (uint64_t{1} << kPoolMaxOrder))
        return nullptr;
    const uint32_t order = OrderForBytes(bytes + 48);
    if (order == 0)
        return nullptr;
    S_PARTICLE_POOL_HEADER* header = FindPoolHeader(block);
    PoolLock lock(header);
    return AllocateBlock(block, order);
}

void CParticleWorkPool::FreeBlock(PoolBlock* block)
{
    S_PARTICLE_POOL_HEADER* header = FindPoolHeader(block);
    PoolLock lock(header);
    SetFlags(block, Flags(block) & static_cast<uint16_t>(~kPoolBlockAllocated));
    const uint32_t bytes = block->size >> block->depth;
    block->freeBytes += bytes;
    while (block->depth > 0 && IsEntirelyFree(BuddyAt(block, block->depth)))
        --block->depth;
    if (HasFlag(block, kPoolBlockRoot)) {
        if (HasFlag(block, kPoolBlockStandalone)) {
            lock.Unlock();
            DestroyPool(block);
        }
        return;
    }
    PoolBlock* child = block;
    PoolBlock* parent = ParentBlock(child);
    if (child->depth == 0) {
        // Fold the entirely free child into its parent while it is the
        // parent's smallest buddy and the parent's head is free too.
        while (parent->order == child->order + parent->depth && !HasFlag(parent, kPoolBlockAllocated)) {
            --parent->depth;
            while (parent->depth > 0 && IsEntirelyFree(BuddyAt(parent, parent->depth)))
                --parent->depth;
            if (parent->depth != 0 || HasFlag(parent, kPoolBlockRoot))
                break;
            parent->freeBytes = uint32_t{1} << parent->order;
            child = parent;
            parent = ParentBlock(child);
        }
    }
    for (PoolBlock* up = parent;; up = ParentBlock(up)) {
        up->freeBytes += bytes;
        if (HasFlag(up, kPoolBlockRoot))
            break;
    }
}

uint32_t CParticleWorkPool::GetFreeBytes(const PoolBlock* block)
{
    uint32_t free = !HasFlag(block, kPoolBlockAllocated) ? uint32_t{1} << (block->order - block->depth) : 0;
    for (uint32_t j = 1; j <= block->depth; ++j)
        free += GetFreeBytes(BuddyAt(block, j));
    return free;
}

uint32_t CParticleWorkPool::CountBlocks(const PoolBlock* block)
{
    uint32_t count = 1;
    for (uint32_t j = 1; j <= block->depth; ++j)
        count += CountBlocks(BuddyAt(block, j));
    return count;
}

bool CParticleWorkPool::Validate(const PoolBlock* block)
{
    const uint32_t order = block->order;
    if (order < kPoolMinOrder || order > kPoolMaxOrder || block->depth > order - kPoolMinOrder)
        return false;
    const uint64_t full = uint64_t{1} << order;
    if (!(block->size > full / 2 && block->size <= full))
        return false;
    if (block->freeBytes != GetFreeBytes(block))
        return false;
    for (uint32_t j = block->depth; j >= 1; --j) {
        if (!Validate(BuddyAt(block, j)))
            return false;
    }
    return true;
}

bool CParticleWorkPool::ValidateLocked(PoolBlock* block)
{
    PoolLock lock(FindPoolHeader(block));
    return Validate(block);
}

}  // namespace qmgl
