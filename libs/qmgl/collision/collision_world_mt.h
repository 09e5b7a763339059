// qmgl::CCollisionWorldMT: the threaded broad phase behind a collision world.
// It keeps one box per object slot, and per step recomputes the boxes of the
// queued objects, keeps the world box, cuts the plane into 32 zones from the
// statistics of the queued objects (zoned_sweep.h) and writes the candidate
// pairs of at least one queued object into 32 pair lists.
//
// A step runs on the calling thread, on an OpenMP team (parallel flag set,
// no executor, a build with OpenMP), or as tasks on a caller's executor; all
// three give the same pairs.
//
// Thread rules: the world front calls everything under its step or object
// lock. QueueObject may run on any thread between steps (a lock-free
// append); no object may change while a step runs.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/collision/collision_aabb.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/zoned_sweep.h"

namespace qmgl {

class CCollisionObject;
class CCollisionSystem;
class ICollisionExecutor;
class IMemoryAllocator;

// The world front's object registry, read here.
struct S_COLLISION_OBJECT_VECTOR {
    uint64_t reserved = 0;
    uint64_t count = 0;
    uint64_t capacity = 0;
    CCollisionObject** objects = nullptr;
};

class CCollisionWorldMT {
public:
    // The executor way hands out at most this many bounds tasks, and the
    // pool of scratch blocks has this many blocks.
    static constexpr uint32_t kMaxBoundsTasks = 12;
    static constexpr uint32_t kScratchBlocks = 16;

    CCollisionWorldMT(CCollisionSystem* system, IMemoryAllocator* primary, IMemoryAllocator* secondary,
                      const S_COLLISION_OBJECT_VECTOR* registry, uint64_t growth);
    ~CCollisionWorldMT();
    CCollisionWorldMT(const CCollisionWorldMT&) = delete;
    CCollisionWorldMT& operator=(const CCollisionWorldMT&) = delete;

    bool Reserve(uint64_t capacity);
    // False only when memory runs out.
    bool Step(ICollisionExecutor* executor, const CCollisionAabb* regions, uint32_t regionCount);
    void ResetQueue(bool flag);
    uint64_t CountPairs() const;

    // The world front's side: queue appends, holes and removals.
    void QueueObject(CCollisionObject* object);
    void QueueObjectAt(CCollisionObject* object, uint64_t position);
    bool TakeQueueHole(uint64_t* position);
    // Swaps slots i and last, nulls the removed object's queue entry and
    // widens the removed box by its world bounds.
    void RemoveSlot(CCollisionObject* removed, uint64_t slot, uint64_t last);
    void Reset();

    void SetParallel(bool parallel) { m_parallel = parallel ? 1 : 0; }
    void SetTeamSize(int64_t size) { m_teamSize = size < 1 ? 1 : size; }

    const S_COLLISION_LIST<uint32_t>& GetPairList(uint32_t index) const { return m_pairLists[index]; }
    const S_COLLISION_BOUNDS* GetBounds() const { return m_bounds; }
    const CCollisionAabb& GetWorldBox() const { return m_worldBox; }
    bool WasWorldBoxRebuilt() const { return m_boundsRebuilt != 0; }
    uint64_t GetQueueCount() const { return m_queueCount.load(std::memory_order_acquire); }
    // Pairs dropped by the last step (full lists, no scratch memory).
    uint64_t GetDroppedPairs() const { return m_droppedPairs.load(std::memory_order_acquire); }

private:
    struct S_BOUNDS_PASS;
    friend struct S_BOUNDS_PASS;
    class CBoundsTask;
    class CPairTask;

    bool UpdateBounds(ICollisionExecutor* executor, CCollisionAabb* queued);
    void UpdateRecord(uint64_t slot, CCollisionAabb* partial, bool widenInvalid);
    void UpdateWorldBox(const CCollisionAabb& queued, uint64_t n);
    void Statistics(float mean[3], float deviation[3]) const;
    void SweepAll(ICollisionExecutor* executor, const S_SWEEP_CONTEXT& context, uint64_t n);
    static bool GrowPairList(S_COLLISION_LIST<uint32_t>* list, void* user);

    CCollisionSystem* m_system;
    IMemoryAllocator* m_primary;
    IMemoryAllocator* m_secondary;
    const S_COLLISION_OBJECT_VECTOR* m_registry;
    int64_t m_teamSize = 1;
    uint64_t m_growth = 1;
    uint64_t m_capacity = 0;
    uint64_t m_slotCount = 0;
    S_COLLISION_BOUNDS* m_bounds = nullptr;
    S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> m_zoneLists[kZoneCount];
    S_COLLISION_LIST<uint32_t> m_pairLists[kZoneCombinations];
    S_COLLISION_ZONE_ITEM* m_scratch = nullptr;  // 32 * capacity items, parallel systems only
    CCollisionObject** m_queue = nullptr;
    std::atomic<uint64_t> m_queueCount{0};
    uint64_t* m_holes = nullptr;
    uint64_t m_holeCount = 0;
    CCollisionSpinLock m_poolLock;
    uint32_t m_nextFreeBlock = 0;
    uint32_t m_freeBlocks = 0;
    CCollisionAabb m_worldBox;
    CCollisionAabb m_removedBox;
    uint8_t m_parallel = 0;
    uint8_t m_boundsRebuilt = 0;
    std::atomic<uint64_t> m_droppedPairs{0};
    S_ZONE_LAYOUT m_layout;
};

}  // namespace qmgl
