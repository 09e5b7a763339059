// Allocator choice of the layout library. Every layout allocation goes
// through an engine allocator chosen per object at run time; two small types
// carry that choice:
//
// - CAllocatorHolder: a counted wrapper around one allocator, optionally laid
//   over a private pool that lives in the holder's own block.
// - AllocatorRef: the two-word reference every layout container keeps: the
//   preferred holder, and the holder whose allocator holds the container's
//   current block (the preferred one or the process-wide fallback).
//
// A block that cannot grow in its preferred allocator moves to the fallback;
// it moves back at its next growth once the preferred allocator has room.
//
// Thread rules: references are taken and dropped on the thread that owns the
// layout, renderer or system; a holder's count is atomic all the same,
// because one holder serves layouts of several threads (the global fallback,
// which a container on the update thread takes while one on the render
// thread drops it). The global fallback is installed and cleared by the
// layout system on its own thread. Whether the allocations themselves may
// run concurrently is the wrapped allocator's business.
#pragma once
#include <cstdint>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/resource.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

// Every allocation of the layout library carries this category.
constexpr int32_t kTagCategoryLayout = 40;
inline constexpr S_ALLOCATION_TAG kLayoutTag{kTagCategoryLayout, 0};

class CAllocatorHolder final : public CResource {
public:
    // Bytes in front of a pool: the holder and the allocator that manages the pool.
    static constexpr uint64_t kPoolHeadSize = 128;

    // A holder allocated (zero-filled) from `owner` that hands out `allocator`,
    // with count 1; null when the allocation fails. Callers usually pass the
    // same allocator twice.
    static CAllocatorHolder* Create(IMemoryAllocator* owner, IMemoryAllocator* allocator);
    // One block of 128 + N bytes (N = poolSize rounded up to 16) from `owner`:
    // the holder and a free-list allocator in the head, the pool behind it.
    // Destroying the holder frees the whole block. Null when allocation fails.
    static CAllocatorHolder* CreatePool(IMemoryAllocator* owner, uint64_t poolSize);

    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    IMemoryAllocator* GetOwnerAllocator() const { return m_owner; }

    // Runs the destructor in place and frees the holder through its owner.
    void Destroy() override;
    // Drops one reference atomically (see the thread rules); Destroy at 0.
    uint32_t ReleaseReference() override;

    // Takes one reference on a non-null holder.
    static void Retain(CAllocatorHolder* holder);
    // Drops one reference on a non-null holder (destroying it at 0).
    static void Drop(CAllocatorHolder* holder);

private:
    CAllocatorHolder(IMemoryAllocator* owner, IMemoryAllocator* allocator);
    ~CAllocatorHolder() override;

    IMemoryAllocator* m_owner;      // the holder's own block came from here
    IMemoryAllocator* m_allocator;  // handed out to users of the holder
};

// Installs the process-wide fallback holder (taking a reference; null clears
// it) and drops the reference on the previous one.
void SetGlobalAllocator(CAllocatorHolder* holder);
CAllocatorHolder* GetGlobalAllocator();

class AllocatorRef {
public:
    AllocatorRef() = default;
    // Shares the other reference's holders (counting both).
    AllocatorRef(const AllocatorRef& other);
    AllocatorRef& operator=(const AllocatorRef& other) = delete;
    ~AllocatorRef();

    // Makes `holder` (or none) the preferred and the current holder. The
    // owner moves its block first: a block held in another allocator would
    // otherwise be freed in the wrong one.
    void Set(CAllocatorHolder* holder);
    // Drops the preferred holder. A current holder other than the preferred
    // one (the fallback holding a block) stays until Set or destruction.
    void Release();
    // Forgets the preferred holder without dropping its count (kept for
    // owners that hand the count on).
    void ResetHolder() { m_holder = nullptr; }

    CAllocatorHolder* GetHolder() const { return m_holder; }
    CAllocatorHolder* GetCurrent() const { return m_current; }
    // The preferred holder's allocator, null when none is set.
    IMemoryAllocator* GetAllocator() const;

    // Frees a block through the current holder's allocator; null is ignored.
    void Free(void* block);
    // Grows, shrinks or first allocates `block` to `size` bytes, moving it
    // between the preferred and the fallback allocator as described above. A
    // first block comes back zero-filled. Null when every attempt failed:
    // the old block and the current holder are then unchanged.
    void* Reallocate(void* block, uint64_t size);

private:
    // Makes `holder` current; a current holder other than the preferred one
    // is counted, so that a fallback replaced meanwhile stays alive until
    // the block it holds is gone.
    void SetCurrent(CAllocatorHolder* holder);

    CAllocatorHolder* m_holder = nullptr;   // counted
    CAllocatorHolder* m_current = nullptr;  // counted when it differs from m_holder
};

}  // namespace qmgl::scl
