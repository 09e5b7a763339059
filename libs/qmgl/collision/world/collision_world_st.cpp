#include "qmgl/collision/world/collision_world_st.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <utility>

#include "qmgl/collision/collision_memory.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/collision/world/collision_world_mt.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;

namespace {

// The scratch area is never smaller than this (32 buffers of 1,024 keys).
constexpr uint64_t kMinScratchBytes = 131072;
constexpr uint64_t kBlockAlignment = 16;
static_assert(sizeof(S_COLLISION_TREE_RECORD) % kBlockAlignment == 0 && sizeof(S_COLLISION_TREE_NODE) % kBlockAlignment == 0,
              "records and nodes keep the block's alignment");

bool PassesRegions(const CCollisionAabb& box, const CCollisionAabb* regions, uint32_t regionCount)
{
    if (regions == nullptr || regionCount == 0)
        return true;
    for (uint32_t r = 0; r < regionCount; ++r) {
        if (box.Overlaps(regions[r]))
            return true;
    }
    return false;
}

uint64_t SlotOf(const CCollisionObject* object)
{
    return static_cast<uint64_t>(object->worldIndex);
}

}  // namespace

CCollisionWorldST::CCollisionWorldST(IMemoryAllocator* primary, IMemoryAllocator* blockAllocator,
                                     const S_COLLISION_OBJECT_VECTOR* registry, uint64_t growth)
    : m_primary(primary), m_blockAllocator(blockAllocator != nullptr ? blockAllocator : primary),
      m_registry(registry), m_growth(growth)
{
}

CCollisionWorldST::~CCollisionWorldST()
{
    m_blockAllocator->Free(m_block);
    m_primary->Free(m_pairs);
}

bool CCollisionWorldST::Reserve(uint64_t capacity)
{
    if (capacity == 0)
        capacity = 1;
    // Each part starts on a 16-byte boundary (the records and nodes hold vectors).
    const uint64_t indexBytes = (capacity * sizeof(uint64_t) + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
    const uint64_t recordBytes = capacity * sizeof(S_COLLISION_TREE_RECORD);
    const uint64_t nodeBytes = (2 * capacity - 1) * sizeof(S_COLLISION_TREE_NODE);
    const uint64_t scratchBytes = std::max(recordBytes, kMinScratchBytes);
    const uint64_t total = indexBytes + recordBytes + nodeBytes + scratchBytes;
    auto* block = static_cast<uint8_t*>(m_blockAllocator->AllocateAligned(total, kBlockAlignment, &kCollisionSystemTag));
    if (block == nullptr)
        return false;
    auto* index = reinterpret_cast<uint64_t*>(block);
    auto* records = reinterpret_cast<S_COLLISION_TREE_RECORD*>(block + indexBytes);
    auto* nodes = reinterpret_cast<S_COLLISION_TREE_NODE*>(block + indexBytes + recordBytes);
    // The last build's records and index entries stay the queries' answer.
    const uint64_t kept = std::min(m_builtCount, capacity);
    const uint64_t keptIndex = std::min(m_capacity, capacity);
    for (uint64_t i = 0; i < capacity; ++i) {
        index[i] = i < keptIndex ? m_index[i] : kNoIndex;
        records[i] = i < kept ? m_records[i] : S_COLLISION_TREE_RECORD{};
    }
    const uint64_t keptNodes = std::min(CountNodes(m_builtCount), 2 * capacity - 1);
    for (uint64_t i = 0; i < 2 * capacity - 1; ++i)
        nodes[i] = i < keptNodes ? m_nodes[i] : S_COLLISION_TREE_NODE{};
    if (m_nodes != nullptr && keptNodes == 0)
        nodes[0] = m_nodes[0];
    m_blockAllocator->Free(m_block);
    m_block = block;
    m_capacity = capacity;
    m_index = index;
    m_records = records;
    m_nodes = nodes;
    m_scratch = block + indexBytes + recordBytes + nodeBytes;
    return true;
}

void CCollisionWorldST::Reset()
{
    for (uint64_t i = 0; i < m_capacity; ++i) {
        m_index[i] = kNoIndex;
        m_records[i] = S_COLLISION_TREE_RECORD{};
    }
    for (uint64_t i = 0; m_capacity != 0 && i < 2 * m_capacity - 1; ++i)
        m_nodes[i] = S_COLLISION_TREE_NODE{};
    m_builtCount = 0;
    m_treeCount = 0;
}

void CCollisionWorldST::RemoveSlot(uint64_t slot, uint64_t last)
{
    if (slot >= m_capacity)
        return;
    const uint64_t position = m_index[slot];
    if (position < m_builtCount && m_registry->objects != nullptr && slot < m_registry->count &&
        m_records[position].object == m_registry->objects[slot])
        m_records[position].object = nullptr;
    if (last < m_capacity) {
        m_index[slot] = m_index[last];
        m_index[last] = kNoIndex;
    } else {
        m_index[slot] = kNoIndex;
    }
}

void CCollisionWorldST::ClearQueuedFlags()
{
    for (uint64_t i = 0; i < m_registry->count; ++i) {
        if (m_registry->objects[i] != nullptr)
            m_registry->objects[i]->queued = 0;
    }
}

namespace {

// One of the split step's tasks: a member of the tree run over every
// stride-th slot or record from its first.
class CTreeTask final : public CCollisionTask {
public:
    using Body = void (*)(void* context, uint32_t first);
    CTreeTask() = default;
    CTreeTask(Body body, void* context, uint32_t first) : m_body(body), m_context(context), m_first(first) {}
    void Run() override { m_body(m_context, m_first); }

private:
    Body m_body = nullptr;
    void* m_context = nullptr;
    uint32_t m_first = 0;
};

// Runs kTaskCount tasks of one body on the executor and waits for them.
// The tasks live on the stack: the split step allocates nothing.
template <uint32_t Count>
void RunTasks(ICollisionExecutor* executor, CTreeTask::Body body, void* context)
{
    CTreeTask tasks[Count];
    executor->Begin(Count);
    for (uint32_t k = 0; k < Count; ++k) {
        tasks[k] = CTreeTask(body, context, k);
        executor->Submit(&tasks[k]);
    }
    executor->Wait();
}

struct S_TREE_STEP_CONTEXT {
    CCollisionWorldST* tree;
    uint64_t n;
    const CCollisionAabb* regions;
    uint32_t regionCount;
};

}  // namespace

bool CCollisionWorldST::Step(const CCollisionAabb* regions, uint32_t regionCount, bool regionsOnly,
                             ICollisionExecutor* executor)
{
    if (!m_parallel)
        executor = nullptr;
    m_pairCount = 0;
    m_pairsLost = false;
    const uint64_t n = m_registry->count;
    if (m_capacity < n || m_block == nullptr) {
        if (!Reserve(n + m_growth))
            return false;
    }
    Refresh(n, executor);
    m_treeCount = Build(n, regions, regionCount, regionsOnly, executor);
    if (executor != nullptr)
        SearchPairsSplit(m_treeCount, regions, regionCount, executor);
    else
        SearchPairs(m_treeCount, regions, regionCount);
    m_builtCount = n;
    return !m_pairsLost;
}

void CCollisionWorldST::Refresh(uint64_t n, ICollisionExecutor* executor)
{
    if (n == 0)
        return;
    auto* old = reinterpret_cast<S_COLLISION_TREE_RECORD*>(m_scratch);
    std::memcpy(static_cast<void*>(old), m_records, m_builtCount * sizeof(S_COLLISION_TREE_RECORD));
    if (executor != nullptr) {
        S_TREE_STEP_CONTEXT context{this, n, nullptr, 0};
        RunTasks<kTaskCount>(
            executor,
            [](void* c, uint32_t first) {
                auto* step = static_cast<S_TREE_STEP_CONTEXT*>(c);
                step->tree->RefreshSlots(step->n, first, kTaskCount);
            },
            &context);
    } else {
        RefreshSlots(n, 0, 1);
    }
    auto* centres = reinterpret_cast<Vector4*>(m_scratch);
    for (uint64_t i = 0; i < n; ++i) {
        centres[i] = (m_records[i].bounds.max + m_records[i].bounds.min) * 0.5f;
        m_index[i] = kNoIndex;
    }
}

// Each task writes only its own records; the old records are only read.
void CCollisionWorldST::RefreshSlots(uint64_t n, uint64_t first, uint64_t stride)
{
    const auto* old = reinterpret_cast<const S_COLLISION_TREE_RECORD*>(m_scratch);
    for (uint64_t i = first; i < n; i += stride) {
        CCollisionObject* object = m_registry->objects[i];
        S_COLLISION_TREE_RECORD& record = m_records[i];
        record.object = object;
        record.leaf = kNoIndex;
        const uint64_t position = i < m_capacity ? m_index[i] : kNoIndex;
        if (object != nullptr && position < m_builtCount && old[position].object == object && object->queued == 0)
            record.bounds = old[position].bounds;
        else if (object != nullptr)
            object->GetWorldBounds(&record.bounds);
        record.bounds.max.w = record.bounds.min.w = 0.0f;
    }
}

void CCollisionWorldST::SwapRecords(uint64_t i, uint64_t j)
{
    auto* centres = reinterpret_cast<Vector4*>(m_scratch);
    std::swap(m_records[i], m_records[j]);
    std::swap(centres[i], centres[j]);
}

uint64_t CCollisionWorldST::Build(uint64_t n, const CCollisionAabb* regions, uint32_t regionCount, bool regionsOnly,
                                  ICollisionExecutor* executor)
{
    uint64_t active = n;
    if (regionsOnly && regions != nullptr && regionCount != 0 && n > 0) {
        // Records overlapping a region first; the tree covers only them.
        uint64_t front = 0;
        uint64_t back = n;
        while (front < back) {
            if (PassesRegions(m_records[front].bounds, regions, regionCount))
                ++front;
            else
                SwapRecords(front, --back);
        }
        active = front;
    }
    if (active == 0) {
        m_nodes[0] = S_COLLISION_TREE_NODE{};
        return 0;
    }
    if (executor != nullptr)
        BuildSplit(active, executor);
    else
        BuildNode(0, kNoIndex, 0, active - 1, true);
    PropagateMoved(0);
    return active;
}

namespace {

// The split build: level L of the tree's top holds nodes 2^L - 1 ..
// 2^(L+1) - 2. built[b] tells whether node b was built by this build as an
// internal node, so that its children are due; the nodes below a leaf keep
// whatever an earlier build left there and must not be read.
struct S_TREE_BUILD_CONTEXT {
    CCollisionWorldST* tree;
    uint32_t levelFirst;
    bool internal[CCollisionWorldST::kSplitNodes];
};

}  // namespace

void CCollisionWorldST::BuildSplit(uint64_t n, ICollisionExecutor* executor)
{
    S_TREE_BUILD_CONTEXT context{this, 0, {}};
    BuildNode(0, kNoIndex, 0, n - 1, false);
    context.internal[0] = m_nodes[0].left != 0;
    const auto body = [](void* c, uint32_t j) {
        auto* build = static_cast<S_TREE_BUILD_CONTEXT*>(c);
        const uint64_t b = build->levelFirst + j;
        const uint64_t parent = (b - 1) / 2;
        // Only the deepest batch recurses; the others build their one node.
        const bool recurse = build->levelFirst == kSplitLevelTasks - 1;
        if (b < kSplitNodes)
            build->internal[b] = false;
        if (!build->internal[parent])
            return;
        const S_COLLISION_TREE_NODE& up = build->tree->m_nodes[parent];
        const uint64_t mid = (up.first + up.last) / 2;
        if (b == up.left)
            build->tree->BuildNode(b, parent, up.first, mid, recurse);
        else
            build->tree->BuildNode(b, parent, mid + 1, up.last, recurse);
        if (b < kSplitNodes)
            build->internal[b] = build->tree->m_nodes[b].left != 0;
    };
    context.levelFirst = 1;
    RunTasks<2>(executor, body, &context);
    context.levelFirst = 3;
    RunTasks<4>(executor, body, &context);
    context.levelFirst = 7;
    RunTasks<8>(executor, body, &context);
    context.levelFirst = 15;
    RunTasks<kSplitLevelTasks>(executor, body, &context);
}

void CCollisionWorldST::BuildNode(uint64_t b, uint64_t parent, uint64_t lo, uint64_t hi, bool recurse)
{
    S_COLLISION_TREE_NODE& node = m_nodes[b];
    node.parent = parent;
    node.first = lo;
    node.last = hi;
    Vector4 high{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    Vector4 low{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    for (uint64_t r = lo; r <= hi; ++r) {
        for (int k = 0; k < 3; ++k) {
            Lane(high, k) = std::max(Lane(high, k), Lane(m_records[r].bounds.max, k));
            Lane(low, k) = std::min(Lane(low, k), Lane(m_records[r].bounds.min, k));
        }
    }
    node.bounds = CCollisionAabb{high, low};
    node.bounds.EnsureNonEmpty();
    if (hi - lo < kLeafRecords) {
        node.left = node.right = 0;
        node.moved = 0;
        for (uint64_t r = lo; r <= hi; ++r) {
            CCollisionObject* object = m_records[r].object;
            m_records[r].leaf = b;
            if (object == nullptr)
                continue;
            node.moved |= object->queued;
            if (SlotOf(object) < m_capacity)
                m_index[SlotOf(object)] = r;
        }
        return;
    }
    const float ex = high.x - low.x;
    const float ey = high.y - low.y;
    const float ez = high.z - low.z;
    int axis = ey > ex ? 1 : 0;
    if (ez > (axis == 1 ? ey : ex))
        axis = 2;
    const uint64_t mid = (lo + hi) / 2;
    SelectMedian(lo, hi, mid, axis);
    node.left = 2 * b + 1;
    node.right = 2 * b + 2;
    if (!recurse)
        return;
    BuildNode(node.left, b, lo, mid, true);
    BuildNode(node.right, b, mid + 1, hi, true);
}

void CCollisionWorldST::SelectMedian(uint64_t lo, uint64_t hi, uint64_t mid, int axis)
{
    // Quickselect on the centres: afterwards lo..mid hold the smallest.
    const auto* centres = reinterpret_cast<const Vector4*>(m_scratch);
    const auto k = static_cast<int64_t>(mid);
    auto left = static_cast<int64_t>(lo);
    auto right = static_cast<int64_t>(hi);
    while (left < right) {
        const float pivot = Lane(centres[left + (right - left) / 2], axis);
        int64_t i = left;
        int64_t j = right;
        while (i <= j) {
            while (Lane(centres[i], axis) < pivot)
                ++i;
            while (Lane(centres[j], axis) > pivot)
                --j;
            if (i <= j)
                SwapRecords(static_cast<uint64_t>(i++), static_cast<uint64_t>(j--));
        }
        if (k <= j)
            right = j;
        else if (k >= i)
            left = i;
        else
            break;
    }
}

uint64_t CCollisionWorldST::PropagateMoved(uint64_t b)
{
    S_COLLISION_TREE_NODE& node = m_nodes[b];
    if (node.left != 0)
        node.moved = PropagateMoved(node.left) | PropagateMoved(node.right);
    return node.moved;
}

bool CCollisionWorldST::AppendPair(uint64_t slotA, uint64_t slotB)
{
    if (m_pairCount == m_pairCapacity) {
        void* grown = m_primary->Reallocate(m_pairs, (m_pairCapacity + kPairGrowth) * sizeof(uint32_t),
                                            &kCollisionSystemTag);
        if (grown == nullptr) {
            m_pairsLost = true;
            return false;
        }
        m_pairs = static_cast<uint32_t*>(grown);
        m_pairCapacity += kPairGrowth;
    }
    const uint64_t low = std::min(slotA, slotB);
    const uint64_t high = std::max(slotA, slotB);
    m_pairs[m_pairCount++] = static_cast<uint32_t>((low << 16) | high);
    return true;
}

void CCollisionWorldST::TestLeaf(uint64_t i, const S_COLLISION_TREE_NODE& leaf, const CCollisionAabb* regions,
                                 uint32_t regionCount, S_PAIR_BUFFER* buffer)
{
    const S_COLLISION_TREE_RECORD& a = m_records[i];
    for (uint64_t j = leaf.last + 1; j-- > leaf.first && j > i;) {
        const S_COLLISION_TREE_RECORD& b = m_records[j];
        if (b.object == nullptr || (a.object->queued == 0 && b.object->queued == 0))
            continue;
        if ((a.object->ignoreMask & b.object->categoryBits) != 0 || (b.object->ignoreMask & a.object->categoryBits) != 0)
            continue;
        if (!PassesRegions(b.bounds, regions, regionCount) || !a.bounds.Overlaps(b.bounds))
            continue;
        if (buffer == nullptr) {
            AppendPair(SlotOf(a.object), SlotOf(b.object));
            continue;
        }
        const uint64_t low = std::min(SlotOf(a.object), SlotOf(b.object));
        const uint64_t high = std::max(SlotOf(a.object), SlotOf(b.object));
        buffer->keys[buffer->count++] = static_cast<uint32_t>((low << 16) | high);
        if (buffer->count == kTaskKeys)
            FlushBuffer(buffer);
    }
}

void CCollisionWorldST::FlushBuffer(S_PAIR_BUFFER* buffer)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (uint64_t k = 0; k < buffer->count; ++k) {
        if (!AppendPair(buffer->keys[k] >> 16, buffer->keys[k] & 0xFFFFu))
            break;
    }
    buffer->count = 0;
}

void CCollisionWorldST::Descend(uint64_t i, uint64_t x, const CCollisionAabb* regions, uint32_t regionCount,
                                S_PAIR_BUFFER* buffer)
{
    const S_COLLISION_TREE_NODE& node = m_nodes[x];
    const S_COLLISION_TREE_RECORD& record = m_records[i];
    if ((record.object->queued == 0 && node.moved == 0) || !node.bounds.Overlaps(record.bounds) ||
        !PassesRegions(node.bounds, regions, regionCount))
        return;
    if (node.left == 0) {
        TestLeaf(i, node, regions, regionCount, buffer);
        return;
    }
    if (m_nodes[node.left].first > i)
        Descend(i, node.left, regions, regionCount, buffer);
    if (m_nodes[node.right].first > i)
        Descend(i, node.right, regions, regionCount, buffer);
}

void CCollisionWorldST::SearchPairs(uint64_t n, const CCollisionAabb* regions, uint32_t regionCount)
{
    if (n < 2)
        return;
    SearchFrom(0, 1, n, regions, regionCount, nullptr);
}

void CCollisionWorldST::SearchFrom(uint64_t first, uint64_t stride, uint64_t n, const CCollisionAabb* regions,
                                   uint32_t regionCount, S_PAIR_BUFFER* buffer)
{
    for (uint64_t i = first; i < n; i += stride) {
        const S_COLLISION_TREE_RECORD& record = m_records[i];
        if (record.object == nullptr || !PassesRegions(record.bounds, regions, regionCount))
            continue;
        uint64_t x = record.leaf;
        TestLeaf(i, m_nodes[x], regions, regionCount, buffer);
        for (uint64_t parent = m_nodes[x].parent; parent != kNoIndex; x = parent, parent = m_nodes[x].parent) {
            if (m_nodes[parent].left == x)
                Descend(i, m_nodes[parent].right, regions, regionCount, buffer);
        }
    }
}

// The centres are no longer needed once the tree is built: the scratch area
// holds the tasks' key buffers instead.
void CCollisionWorldST::SearchPairsSplit(uint64_t n, const CCollisionAabb* regions, uint32_t regionCount,
                                         ICollisionExecutor* executor)
{
    if (n < 2)
        return;
    S_TREE_STEP_CONTEXT context{this, n, regions, regionCount};
    RunTasks<kTaskCount>(
        executor,
        [](void* c, uint32_t first) {
            auto* step = static_cast<S_TREE_STEP_CONTEXT*>(c);
            S_PAIR_BUFFER buffer{reinterpret_cast<uint32_t*>(step->tree->m_scratch) + first * kTaskKeys, 0};
            step->tree->SearchFrom(first, kTaskCount, step->n, step->regions, step->regionCount, &buffer);
            step->tree->FlushBuffer(&buffer);
        },
        &context);
}

bool CCollisionWorldST::SamePairs(const CCollisionWorldST& other) const
{
    return m_pairCount == other.m_pairCount &&
           (m_pairCount == 0 || std::memcmp(m_pairs, other.m_pairs, m_pairCount * sizeof(uint32_t)) == 0);
}

}  // namespace qmgl
