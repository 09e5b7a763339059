// qmgl::CCollisionWorldMT: the threaded broad phase behind a collision world.
// It keeps one box per object slot, and per step recomputes the boxes of the
// queued objects, keeps the world box, cuts the plane into 32 zones from the
// statistics of the queued objects (zoned_sweep.h) and writes the candidate
// pairs of at least one queued object into 32 pair lists.
//
// It also keeps strips: a coarse grid over the horizontal plane, up to 64
// bands along each of two axes, each a bitset of the slots whose boxes
// reach strictly into the band. The step lists in zones only the slots the
// strips place in the zones' rectangle, and queries find their candidates
// through GatherStripCandidates.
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

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/world/zoned_sweep.h"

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
    // Strips along each axis at most; bitsets 0-63 are axis 1's, 64-127
    // axis 2's, 128 and 129 the scratch bitsets of the queries.
    static constexpr uint32_t kMaxStrips = 64;
    static constexpr uint32_t kStripBitsets = 2 * kMaxStrips + 2;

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

    // Counts from the world settings: axis 1 min(count1, 64), axis 2
    // min(count2, 64, axis 1's); 0 means 1.
    void SetStripCounts(uint64_t axis1, uint64_t axis2);
    // A word stored for the caller of a scratch step; read by nothing.
    void SetOption(uint64_t option) { m_option = option; }
    uint64_t GetOption() const { return m_option; }
    // Exchanges bits a and b in every strip; nothing when either is not
    // below the bit count.
    void SwapStripBits(uint64_t a, uint64_t b);
    // rect = {low 1, high 1, low 2, high 2} along strip axes 1 and 2. outA
    // becomes the slots of the strips of axis 1 overlapping [low 1, high 1]
    // strictly, AND those of axis 2 overlapping [low 2, high 2] (outB is
    // the second operand). Both hold GetStripWordCount() words; null takes
    // the world's scratch bitsets. Answers the bit count.
    uint64_t GatherStripCandidates(const float rect[4], uint32_t* outA, uint32_t* outB);
    // which 0: strip axis 1, 1: strip axis 2. Rebuild sets every slot's
    // bits from scratch; Update only those of the queued objects.
    void RebuildStrips(uint32_t which);
    void UpdateStrips(uint32_t which);
    uint64_t GetStripWordCount() const { return m_stripWords; }
    uint64_t GetStripBitCount() const { return m_stripBitCount; }
    int GetStripAxis(uint32_t which) const { return m_stripAxis[which]; }
    float GetStripSize(uint32_t which) const { return m_stripSize[which]; }
    // Where GatherStripCandidates leaves its result without caller bitsets.
    const uint32_t* ScratchBitset() const { return Bitset(2 * kMaxStrips); }
    uint64_t GetStripCount(uint32_t which) const { return m_stripCount[which]; }
    const uint32_t* GetStrip(uint32_t which, uint64_t k) const { return Bitset(which * kMaxStrips + k); }
    // Strip k of an axis: [origin + k size, that + size], the outer edges
    // open so that rounding never leaves a box of the world outside.
    S_COLLISION_INTERVAL GetStripInterval(uint32_t which, uint64_t k) const;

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
    class CStripsTask;

    bool UpdateBounds(ICollisionExecutor* executor, CCollisionAabb* queued);
    void UpdateRecord(uint64_t slot, CCollisionAabb* partial, bool widenInvalid);
    void UpdateWorldBox(const CCollisionAabb& queued, uint64_t n);
    void Statistics(float mean[3], float deviation[3]) const;
    void SweepAll(ICollisionExecutor* executor, const S_SWEEP_CONTEXT& context, uint64_t n);
    static bool GrowPairList(S_COLLISION_LIST<uint32_t>* list, void* user);
    bool UsesOpenMp(ICollisionExecutor* executor) const;
    void SetStripGrid();
    void UpdateAllStrips(ICollisionExecutor* executor, bool rebuild);
    void AssignZonesFromStrips();
    uint32_t* Bitset(uint64_t index) const { return m_strips + index * m_stripWords; }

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
    uint32_t* m_strips = nullptr;  // kStripBitsets bitsets of m_stripWords words
    uint64_t m_stripWords = 0;
    uint64_t m_stripBitCount = 0;
    uint64_t m_stripCount[2] = {8, 4};
    int m_stripAxis[2] = {0, 2};
    float m_stripOrigin[2] = {0.0f, 0.0f};
    float m_stripEnd[2] = {0.0f, 0.0f};
    float m_stripSize[2] = {0.0f, 0.0f};
    uint64_t m_option = 0;
};

}  // namespace qmgl
