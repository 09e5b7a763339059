// qmgl::CCollisionWorldST: the tree broad phase. Each step rebuilds a
// bounding-volume tree over the boxes of all objects of the world's registry
// (reusing the boxes of objects that were not queued), then walks it once
// per object to list the candidate pairs in which at least one object is
// queued, touching boxes included.
//
// Records are kept in tree order; nodes in breadth-first heap order (node b
// has children 2b + 1 and 2b + 2) in 2n - 1 entries; a node over at most 8
// records is a leaf. A node splits its records at the median of their
// centres along its widest axis (y over x only when strictly wider, z over
// that only when strictly wider).
//
// The step runs on the calling thread; given an executor with the parallel
// flag set, the box refresh and the pair search run as 32 tasks each (the
// same pairs, in an order that depends on scheduling), and the tree's four
// levels below the root are built as 2, 4, 8 and 16 tasks (the same tree). Either way the step
// allocates nothing once the block and the pair list have grown.
//
// Thread rules: the world front calls everything under its step or registry
// lock; no object may change while a step runs.
#pragma once
#include <cstdint>
#include <mutex>

#include "qmgl/collision/shape/collision_aabb.h"

namespace qmgl {

class CCollisionObject;
class ICollisionExecutor;
class IMemoryAllocator;
struct S_COLLISION_OBJECT_VECTOR;

struct S_COLLISION_TREE_RECORD {
    CCollisionObject* object = nullptr;  // null: removed since the build
    CCollisionAabb bounds;               // w 0
    uint64_t leaf = ~uint64_t{0};        // its leaf node; all bits until built
};

struct S_COLLISION_TREE_NODE {
    uint64_t parent = 0;  // all bits for the root; the root's is 0 when the tree is empty
    uint64_t left = 0;    // both 0 for a leaf
    uint64_t right = 0;
    uint64_t first = 0;  // record positions, inclusive
    uint64_t last = 0;
    CCollisionAabb bounds;
    uint64_t moved = 0;  // OR of the queued flags below
};

class CCollisionWorldST {
public:
    // Records a leaf holds at most.
    static constexpr uint64_t kLeafRecords = 8;
    // The pair list grows by this many keys.
    static constexpr uint64_t kPairGrowth = 128;
    static constexpr uint64_t kNoIndex = ~uint64_t{0};

    // A null block allocator means the primary one.
    CCollisionWorldST(IMemoryAllocator* primary, IMemoryAllocator* blockAllocator,
                      const S_COLLISION_OBJECT_VECTOR* registry, uint64_t growth);
    ~CCollisionWorldST();
    CCollisionWorldST(const CCollisionWorldST&) = delete;
    CCollisionWorldST& operator=(const CCollisionWorldST&) = delete;

    // Room for `capacity` objects; the last build's records and index
    // entries survive. False (nothing changed) when memory runs out.
    bool Reserve(uint64_t capacity);
    void Reset();
    // Rebuilds the tree and lists the pairs. With regionsOnly and regions,
    // only objects overlapping a region enter the tree. False only when
    // memory runs out: the pair list is then empty and the last tree stays.
    bool Step(const CCollisionAabb* regions, uint32_t regionCount, bool regionsOnly,
              ICollisionExecutor* executor = nullptr);
    // Before the world moves the last slot's object into slot i.
    void RemoveSlot(uint64_t slot, uint64_t last);
    // Clears the queued flag of every object of the registry.
    void ClearQueuedFlags();
    void SetParallel(bool parallel) { m_parallel = parallel; }

    uint64_t GetPairCount() const { return m_pairCount; }
    // Keys (smaller slot << 16) | larger slot.
    const uint32_t* GetPairs() const { return m_pairs; }
    bool HasRoot() const { return m_nodes != nullptr && m_nodes[0].parent != 0; }
    static uint64_t CountNodes(uint64_t n) { return n == 0 ? 0 : 2 * n - 1; }
    // Both lists hold the same keys in the same order.
    bool SamePairs(const CCollisionWorldST& other) const;

    uint64_t GetBuiltCount() const { return m_builtCount; }
    uint64_t GetTreeCount() const { return m_treeCount; }
    const S_COLLISION_TREE_NODE& GetNode(uint64_t i) const { return m_nodes[i]; }
    const S_COLLISION_TREE_RECORD& GetRecord(uint64_t i) const { return m_records[i]; }

private:
    // A task's keys, appended to the pair list under the lock when full and
    // once at its end; null buffers append straight to the list.
    struct S_PAIR_BUFFER {
        uint32_t* keys;
        uint64_t count;
    };
    // Tasks of the split step.
    static constexpr uint32_t kTaskCount = 32;
    static constexpr uint64_t kTaskKeys = 1024;

public:
    // The split build's deepest batch, and the nodes above it (levels 0-3).
    static constexpr uint32_t kSplitLevelTasks = 16;
    static constexpr uint32_t kSplitNodes = kSplitLevelTasks - 1;

private:
    void Refresh(uint64_t n, ICollisionExecutor* executor);
    void RefreshSlots(uint64_t n, uint64_t first, uint64_t stride);
    void SearchFrom(uint64_t first, uint64_t stride, uint64_t n, const CCollisionAabb* regions,
                    uint32_t regionCount, S_PAIR_BUFFER* buffer);
    void FlushBuffer(S_PAIR_BUFFER* buffer);
    void SearchPairsSplit(uint64_t n, const CCollisionAabb* regions, uint32_t regionCount,
                          ICollisionExecutor* executor);
    uint64_t Build(uint64_t n, const CCollisionAabb* regions, uint32_t regionCount, bool regionsOnly,
                   ICollisionExecutor* executor);
    // The root on the calling thread, then one batch of tasks per level: 2,
    // 4 and 8 tasks build one node each, 16 build their whole subtrees.
    void BuildSplit(uint64_t n, ICollisionExecutor* executor);
    // Without recurse the node is split but its children are left unbuilt.
    void BuildNode(uint64_t b, uint64_t parent, uint64_t lo, uint64_t hi, bool recurse);
    uint64_t PropagateMoved(uint64_t b);
    void SelectMedian(uint64_t lo, uint64_t hi, uint64_t mid, int axis);
    void SwapRecords(uint64_t i, uint64_t j);
    void SearchPairs(uint64_t n, const CCollisionAabb* regions, uint32_t regionCount);
    void Descend(uint64_t i, uint64_t x, const CCollisionAabb* regions, uint32_t regionCount, S_PAIR_BUFFER* buffer);
    void TestLeaf(uint64_t i, const S_COLLISION_TREE_NODE& leaf, const CCollisionAabb* regions, uint32_t regionCount,
                  S_PAIR_BUFFER* buffer);
    bool AppendPair(uint64_t slotA, uint64_t slotB);

    IMemoryAllocator* m_primary;
    IMemoryAllocator* m_blockAllocator;
    const S_COLLISION_OBJECT_VECTOR* m_registry;
    uint64_t m_growth;
    bool m_parallel = false;
    std::mutex m_lock;  // the tasks' appends to the pair list
    void* m_block = nullptr;
    uint64_t m_capacity = 0;
    uint64_t* m_index = nullptr;  // per slot: its record's position, or kNoIndex
    S_COLLISION_TREE_RECORD* m_records = nullptr;
    S_COLLISION_TREE_NODE* m_nodes = nullptr;
    uint8_t* m_scratch = nullptr;  // old records during a refresh, then the centres
    uint32_t* m_pairs = nullptr;
    uint64_t m_pairCount = 0;
    uint64_t m_pairCapacity = 0;
    bool m_pairsLost = false;
    uint64_t m_builtCount = 0;
    uint64_t m_treeCount = 0;  // records in the tree of the last build
};

}  // namespace qmgl
