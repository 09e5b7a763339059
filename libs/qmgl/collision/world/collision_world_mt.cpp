#include "qmgl/collision/world/collision_world_mt.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/collision/world/collision_job_runner.h"
#include "qmgl/collision/collision_memory.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

void MakeEmpty(CCollisionAabb* box)
{
    box->max = Math::Vector4{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    box->min = Math::Vector4{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
}

void Widen(CCollisionAabb* box, const S_COLLISION_BOUNDS& r)
{
    box->max = Math::Vector4{std::fmax(box->max.x, r.max[0]), std::fmax(box->max.y, r.max[1]),
                             std::fmax(box->max.z, r.max[2]), 0.0f};
    box->min = Math::Vector4{std::fmin(box->min.x, r.min[0]), std::fmin(box->min.y, r.min[1]),
                             std::fmin(box->min.z, r.min[2]), 0.0f};
}

void Merge(CCollisionAabb* box, const CCollisionAabb& other)
{
    S_COLLISION_BOUNDS r{{other.max.x, other.max.y, other.max.z}, {other.min.x, other.min.y, other.min.z}, 0};
    Widen(box, r);
}

bool IsInvalid(const S_COLLISION_BOUNDS& r)
{
    return r.max[0] == FLT_MAX && r.min[0] == FLT_MAX;
}

template <typename T>
T* AllocateArray(IMemoryAllocator* allocator, uint64_t count)
{
    if (count == 0)
        count = 1;
    if (count > UINT64_MAX / sizeof(T))
        return nullptr;
    return static_cast<T*>(allocator->AllocateAligned(count * sizeof(T), 16, &kCollisionSystemTag));
}

}  // namespace

// Bounds of a range of queue positions, with their own output box.
class CCollisionWorldMT::CBoundsTask final : public CCollisionTask {
public:
    CBoundsTask(CCollisionWorldMT* world, uint32_t first, uint32_t end, CCollisionAabb* out)
        : m_world(world), m_first(first), m_end(end), m_out(out)
    {
    }
    void Run() override
    {
        MakeEmpty(m_out);
        for (uint32_t p = m_first; p < m_end; ++p) {
            CCollisionObject* object = m_world->m_queue[p];
            if (object != nullptr)
                m_world->UpdateRecord(static_cast<uint64_t>(object->worldIndex), m_out, false);
        }
    }

private:
    CCollisionWorldMT* m_world;
    uint32_t m_first;
    uint32_t m_end;
    CCollisionAabb* m_out;
};

// One zone combination on a scratch block taken from the pool.
class CCollisionWorldMT::CPairTask final : public CCollisionTask {
public:
    CPairTask(CCollisionWorldMT* world, uint32_t combination, const S_SWEEP_CONTEXT* context, uint64_t n)
        : m_world(world), m_combination(combination), m_context(context), m_n(n)
    {
    }
    void Run() override
    {
        CCollisionWorldMT* w = m_world;
        int64_t block = -1;
        {
            CCollisionSpinLockScope scope(&w->m_poolLock);
            if (w->m_freeBlocks != 0) {
                block = w->m_nextFreeBlock;
                uint32_t next;
                std::memcpy(&next, &w->m_scratch[uint64_t(block) * 2 * w->m_capacity], sizeof(next));
                w->m_nextFreeBlock = next;
                --w->m_freeBlocks;
            }
        }
        if (block < 0) {
            // An empty pool means more than 16 tasks at once: nothing recorded.
            w->m_droppedPairs.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        S_COLLISION_ZONE_ITEM* base = &w->m_scratch[uint64_t(block) * 2 * w->m_capacity];
        S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> a{0, m_n, base};
        S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> b{0, m_n, base + m_n};
        const S_PAIR_OUTPUT out{&w->m_pairLists[m_combination], &CCollisionWorldMT::GrowPairList, w};
        const uint64_t dropped = SweepZoneSplit(out, w->m_zoneLists[m_combination / kSubZoneCount], &a, &b,
                                                m_combination, *m_context);
        if (dropped != 0)
            w->m_droppedPairs.fetch_add(dropped, std::memory_order_relaxed);
        CCollisionSpinLockScope scope(&w->m_poolLock);
        const uint32_t next = w->m_nextFreeBlock;
        std::memcpy(base, &next, sizeof(next));
        w->m_nextFreeBlock = static_cast<uint32_t>(block);
        ++w->m_freeBlocks;
    }

private:
    CCollisionWorldMT* m_world;
    uint32_t m_combination;
    const S_SWEEP_CONTEXT* m_context;
    uint64_t m_n;
};

CCollisionWorldMT::CCollisionWorldMT(CCollisionSystem* system, IMemoryAllocator* primary,
                                     IMemoryAllocator* secondary, const S_COLLISION_OBJECT_VECTOR* registry,
                                     uint64_t growth)
    : m_system(system), m_primary(primary), m_secondary(secondary), m_registry(registry),
      m_growth(growth == 0 ? 1 : growth)
{
    m_teamSize = CollisionProcessorCount();
    m_parallel = system->IsParallel() ? 1 : 0;
    MakeEmpty(&m_worldBox);
    m_worldBox.EnsureNonEmpty();
    MakeEmpty(&m_removedBox);
}

CCollisionWorldMT::~CCollisionWorldMT()
{
    m_primary->Free(m_bounds);
    m_primary->Free(m_queue);
    m_primary->Free(m_holes);
    m_primary->Free(m_zoneLists[0].storage);
    m_primary->Free(m_scratch);
    m_primary->Free(m_strips);
    for (auto& list : m_pairLists)
        m_system->Free(list.storage);
}

bool CCollisionWorldMT::Reserve(uint64_t capacity)
{
    if (capacity == 0)
        capacity = 1;
    auto* bounds = AllocateArray<S_COLLISION_BOUNDS>(m_primary, capacity);
    auto* queue = AllocateArray<CCollisionObject*>(m_primary, capacity);
    auto* holes = AllocateArray<uint64_t>(m_primary, capacity);
    auto* zones = AllocateArray<S_COLLISION_ZONE_ITEM>(m_primary, capacity * kZoneCount);
    S_COLLISION_ZONE_ITEM* scratch = nullptr;
    const bool wantScratch = m_system->IsParallel();
    if (wantScratch)
        scratch = AllocateArray<S_COLLISION_ZONE_ITEM>(m_primary, capacity * kZoneCombinations);
    const uint64_t stripWords = (capacity + 31) / 32;
    auto* strips = AllocateArray<uint32_t>(m_primary, stripWords * kStripBitsets);
    if (bounds == nullptr || queue == nullptr || holes == nullptr || zones == nullptr ||
        (wantScratch && scratch == nullptr) || strips == nullptr) {
        for (void* p : {static_cast<void*>(bounds), static_cast<void*>(queue), static_cast<void*>(holes),
                        static_cast<void*>(zones), static_cast<void*>(scratch), static_cast<void*>(strips)})
            m_primary->Free(p);
        return false;
    }
    const uint64_t kept = m_capacity < capacity ? m_capacity : capacity;
    if (m_bounds != nullptr) {
        std::memcpy(bounds, m_bounds, kept * sizeof(S_COLLISION_BOUNDS));
        std::memcpy(queue, m_queue, kept * sizeof(CCollisionObject*));
        std::memcpy(holes, m_holes, kept * sizeof(uint64_t));
    }
    // Records of slots never stepped read as boxes of no extent anywhere,
    // so that a step that has not computed them pairs nothing with them.
    for (uint64_t s = kept; s < capacity; ++s)
        bounds[s] = S_COLLISION_BOUNDS{{FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}, 0};
    std::memset(strips, 0, stripWords * kStripBitsets * sizeof(uint32_t));
    const uint64_t keptWords = m_stripWords < stripWords ? m_stripWords : stripWords;
    for (uint64_t i = 0; m_strips != nullptr && i < kStripBitsets; ++i)
        std::memcpy(strips + i * stripWords, m_strips + i * m_stripWords, keptWords * sizeof(uint32_t));
    m_primary->Free(m_strips);
    m_strips = strips;
    m_stripWords = stripWords;
    m_primary->Free(m_bounds);
    m_primary->Free(m_queue);
    m_primary->Free(m_holes);
    m_primary->Free(m_zoneLists[0].storage);
    m_primary->Free(m_scratch);
    m_bounds = bounds;
    m_queue = queue;
    m_holes = holes;
    m_scratch = scratch;
    for (uint32_t k = 0; k < kZoneCount; ++k)
        m_zoneLists[k] = S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>{0, capacity, zones + k * capacity};
    m_capacity = capacity;
    m_freeBlocks = 0;
    return true;
}

void CCollisionWorldMT::QueueObject(CCollisionObject* object)
{
    const uint64_t position = m_queueCount.fetch_add(1, std::memory_order_acq_rel);
    if (position < m_capacity)
        m_queue[position] = object;
}

void CCollisionWorldMT::QueueObjectAt(CCollisionObject* object, uint64_t position)
{
    if (position < m_capacity)
        m_queue[position] = object;
}

bool CCollisionWorldMT::TakeQueueHole(uint64_t* position)
{
    if (m_holeCount == 0)
        return false;
    *position = m_holes[--m_holeCount];
    return true;
}

void CCollisionWorldMT::RemoveSlot(CCollisionObject* removed, uint64_t slot, uint64_t last)
{
    if (slot < m_capacity && last < m_capacity) {
        const S_COLLISION_BOUNDS kept = m_bounds[slot];
        m_bounds[slot] = m_bounds[last];
        m_bounds[last] = kept;
    }
    const uint64_t queued = GetQueueCount() < m_capacity ? GetQueueCount() : m_capacity;
    for (uint64_t p = 0; p < queued; ++p) {
        if (m_queue[p] == removed) {
            m_queue[p] = nullptr;
            if (m_holeCount < m_capacity)
                m_holes[m_holeCount++] = p;
            break;
        }
    }
    SwapStripBits(slot, last);
    CCollisionAabb bounds;
    removed->GetWorldBounds(&bounds);
    Merge(&m_removedBox, bounds);
}

void CCollisionWorldMT::Reset()
{
    m_queueCount.store(0, std::memory_order_release);
    m_holeCount = 0;
    MakeEmpty(&m_removedBox);
}

void CCollisionWorldMT::ResetQueue(bool flag)
{
    if (!flag)
        return;
    const uint64_t queued = GetQueueCount() < m_capacity ? GetQueueCount() : m_capacity;
    for (uint64_t p = 0; p < queued; ++p) {
        CCollisionObject* object = m_queue[p];
        if (object == nullptr)
            continue;
        if (static_cast<uint64_t>(object->worldIndex) < m_capacity)
            m_bounds[object->worldIndex].moved = 0;
        object->queued = 0;
    }
    Reset();
}

uint64_t CCollisionWorldMT::CountPairs() const
{
    uint64_t count = 0;
    for (const auto& list : m_pairLists)
        count += list.count;
    return count;
}

bool CCollisionWorldMT::GrowPairList(S_COLLISION_LIST<uint32_t>* list, void* user)
{
    auto* self = static_cast<CCollisionWorldMT*>(user);
    const uint64_t capacity = list->capacity + kPairListGrowth;
    void* grown = self->m_system->Realloc(list->storage, capacity * sizeof(uint32_t));
    if (grown == nullptr)
        return false;
    list->storage = static_cast<uint32_t*>(grown);
    list->capacity = capacity;
    return true;
}

void CCollisionWorldMT::UpdateRecord(uint64_t slot, CCollisionAabb* partial, bool /*widenInvalid*/)
{
    if (slot >= m_slotCount)
        return;
    CCollisionObject* object = m_registry->objects[slot];
    CCollisionAabb b;
    object->GetWorldBounds(&b);
    S_COLLISION_BOUNDS& r = m_bounds[slot];
    const float mx[3] = {b.max.x, b.max.y, b.max.z};
    const float mn[3] = {b.min.x, b.min.y, b.min.z};
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(mx[k]) || !std::isfinite(mn[k]) || mx[k] == FLT_MAX || mn[k] == FLT_MAX) {
            for (int i = 0; i < 3; ++i)
                r.max[i] = r.min[i] = FLT_MAX;
            // Kept out of the queued box: one such object would otherwise
            // stop every pair of the world.
            return;
        }
        r.max[k] = mx[k];
        r.min[k] = mn[k];
    }
    r.moved = 1;
    Widen(partial, r);
}

bool CCollisionWorldMT::UpdateBounds(ICollisionExecutor* executor, CCollisionAabb* queued)
{
    MakeEmpty(queued);
    const uint64_t n = m_slotCount;
    const uint64_t queueCount = GetQueueCount();
    if (queueCount > m_capacity) {
        // More appends than slots: take every object that says it is queued.
        for (uint64_t s = 0; s < n; ++s) {
            if (m_registry->objects[s]->queued != 0)
                UpdateRecord(s, queued, false);
        }
        return true;
    }
#if defined(QM_HAVE_OPENMP)
    if (executor == nullptr && m_parallel != 0) {
        CCollisionAabb halves[2];
        MakeEmpty(&halves[0]);
        MakeEmpty(&halves[1]);
        const uint64_t half = n / 2;
#pragma omp parallel for schedule(static, 1) num_threads(static_cast<int>(m_teamSize))
        for (int part = 0; part < 2; ++part) {
            const uint64_t first = part == 0 ? 0 : half;
            const uint64_t end = part == 0 ? half : n;
            for (uint64_t s = first; s < end; ++s) {
                if (m_registry->objects[s]->queued != 0)
                    UpdateRecord(s, &halves[part], false);
            }
        }
        Merge(queued, halves[0]);
        Merge(queued, halves[1]);
        return true;
    }
#endif
    if (executor != nullptr && m_parallel != 0) {
        const uint64_t tasks = queueCount < kMaxBoundsTasks ? queueCount : kMaxBoundsTasks;
        if (tasks == 0)
            return true;
        const uint64_t per = (queueCount + kMaxBoundsTasks - 1) / kMaxBoundsTasks;
        auto* taskMemory = AllocateArray<CBoundsTask>(m_secondary, tasks);
        auto* boxes = AllocateArray<CCollisionAabb>(m_secondary, tasks);
        if (taskMemory == nullptr || boxes == nullptr) {
            m_secondary->Free(taskMemory);
            m_secondary->Free(boxes);
            return false;
        }
        executor->Begin(static_cast<uint32_t>(tasks));
        uint64_t first = 0;
        for (uint64_t t = 0; t < tasks; ++t) {
            const uint64_t size = queueCount - first < per ? queueCount - first : per;
            ::new (&taskMemory[t]) CBoundsTask(this, static_cast<uint32_t>(first),
                                               static_cast<uint32_t>(first + size), &boxes[t]);
            executor->Submit(&taskMemory[t]);
            first += size;
        }
        executor->Wait();
        for (uint64_t t = 0; t < tasks; ++t) {
            Merge(queued, boxes[t]);
            taskMemory[t].~CBoundsTask();
        }
        m_secondary->Free(taskMemory);
        m_secondary->Free(boxes);
        return true;
    }
    for (uint64_t p = 0; p < queueCount; ++p) {
        if (CCollisionObject* object = m_queue[p])
            UpdateRecord(static_cast<uint64_t>(object->worldIndex), queued, false);
    }
    return true;
}

void CCollisionWorldMT::UpdateWorldBox(const CCollisionAabb& queued, uint64_t n)
{
    const float qmax[3] = {queued.max.x, queued.max.y, queued.max.z};
    const float qmin[3] = {queued.min.x, queued.min.y, queued.min.z};
    const float wmax[3] = {m_worldBox.max.x, m_worldBox.max.y, m_worldBox.max.z};
    const float wmin[3] = {m_worldBox.min.x, m_worldBox.min.y, m_worldBox.min.z};
    const float rmax[3] = {m_removedBox.max.x, m_removedBox.max.y, m_removedBox.max.z};
    const float rmin[3] = {m_removedBox.min.x, m_removedBox.min.y, m_removedBox.min.z};
    bool rebuild = false;
    for (int k = 0; k < 3 && !rebuild; ++k) {
        // Written so that a NaN anywhere asks for a rebuild.
        rebuild = !(qmax[k] <= wmax[k]) || !(qmin[k] >= wmin[k]) || !(wmax[k] > rmax[k]) || !(wmin[k] < rmin[k]);
    }
    if (!rebuild)
        return;
    CCollisionAabb box;
    MakeEmpty(&box);
    for (uint64_t s = 0; s < n; ++s)
        Widen(&box, m_bounds[s]);
    m_worldBox = box;
    m_boundsRebuilt = 1;
}

void CCollisionWorldMT::Statistics(float mean[3], float deviation[3]) const
{
    double sum[3] = {0, 0, 0};
    double squares[3] = {0, 0, 0};
    uint64_t count = 0;
    // A queue filled to exactly the capacity is whole; only beyond it are
    // the queued objects found through their flags instead.
    const uint64_t queueCount = GetQueueCount() <= m_capacity ? GetQueueCount() : 0;
    auto add = [&](uint64_t slot) {
        const S_COLLISION_BOUNDS& r = m_bounds[slot];
        if (IsInvalid(r))
            return;
        for (int k = 0; k < 3; ++k) {
            const float c = (r.max[k] + r.min[k]) * 0.5f;
            sum[k] += c;
            squares[k] += double{c} * c;
        }
        ++count;
    };
    if (GetQueueCount() > m_capacity) {
        for (uint64_t s = 0; s < m_slotCount; ++s) {
            if (m_registry->objects[s]->queued != 0)
                add(s);
        }
    }
    for (uint64_t p = 0; p < queueCount; ++p) {
        if (const CCollisionObject* object = m_queue[p])
            add(static_cast<uint64_t>(object->worldIndex));
    }
    for (int k = 0; k < 3; ++k) {
        if (count == 0) {
            mean[k] = 0.0f;
            deviation[k] = 0.0f;
            continue;
        }
        const double m = sum[k] / double(count);
        const double variance = squares[k] / double(count) - m * m;
        mean[k] = static_cast<float>(m);
        deviation[k] = variance > 0.0 ? static_cast<float>(std::sqrt(variance)) : 0.0f;
    }
}

bool CCollisionWorldMT::UsesOpenMp(ICollisionExecutor* executor) const
{
#if defined(QM_HAVE_OPENMP)
    return executor == nullptr && m_parallel != 0 && m_scratch != nullptr;
#else
    (void)executor;
    return false;
#endif
}

void CCollisionWorldMT::SweepAll(ICollisionExecutor* executor, const S_SWEEP_CONTEXT& context, uint64_t n)
{
#if defined(QM_HAVE_OPENMP)
    if (UsesOpenMp(executor)) {
        uint64_t dropped = 0;
#pragma omp parallel num_threads(static_cast<int>(m_teamSize))
        {
#pragma omp for schedule(static, 1) nowait reduction(+ : dropped)
            for (int f = 0; f < static_cast<int>(kZoneCombinations); ++f) {
                S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> scratch{0, n, m_scratch + uint64_t(f) * m_capacity};
                const S_PAIR_OUTPUT out{&m_pairLists[f], &CCollisionWorldMT::GrowPairList, this};
                dropped +=
                    SweepZone(out, m_zoneLists[f / kSubZoneCount], &scratch, static_cast<uint32_t>(f), context);
            }
            // The sweeps do not read the strips: each axis is rebuilt in full
            // beside them.
#pragma omp for schedule(static, 1) nowait
            for (int which = 0; which < 2; ++which)
                RebuildStrips(static_cast<uint32_t>(which));
        }
        m_droppedPairs.fetch_add(dropped, std::memory_order_relaxed);
        return;
    }
#endif
    if (executor != nullptr && m_parallel != 0 && m_scratch != nullptr) {
        // 16 blocks of 2n items; block i's first word names the next free one.
        for (uint32_t i = 0; i < kScratchBlocks; ++i) {
            const uint32_t next = i + 1;
            std::memcpy(&m_scratch[uint64_t(i) * 2 * m_capacity], &next, sizeof(next));
        }
        m_nextFreeBlock = 0;
        m_freeBlocks = kScratchBlocks;
        alignas(CPairTask) uint8_t storage[kZoneCombinations][sizeof(CPairTask)];
        CPairTask* tasks[kZoneCombinations];
        executor->Begin(kZoneCombinations);
        for (uint32_t f = 0; f < kZoneCombinations; ++f) {
            tasks[f] = ::new (storage[f]) CPairTask(this, f, &context, n);
            executor->Submit(tasks[f]);
        }
        executor->Wait();
        for (CPairTask* task : tasks)
            task->~CPairTask();
        return;
    }
    auto* items = AllocateArray<S_COLLISION_ZONE_ITEM>(m_secondary, 2 * n);
    if (items == nullptr) {
        // Without scratch memory nothing can be swept; the loss is counted.
        m_droppedPairs.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> a{0, n, items};
    S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> b{0, n, items + n};
    uint64_t dropped = 0;
    for (uint32_t f = 0; f < kZoneCombinations; ++f) {
        const S_PAIR_OUTPUT out{&m_pairLists[f], &CCollisionWorldMT::GrowPairList, this};
        dropped += SweepZoneSplit(out, m_zoneLists[f / kSubZoneCount], &a, &b, f, context);
    }
    m_droppedPairs.fetch_add(dropped, std::memory_order_relaxed);
    m_secondary->Free(items);
}

bool CCollisionWorldMT::Step(ICollisionExecutor* executor, const CCollisionAabb* regions, uint32_t regionCount)
{
    for (auto& list : m_pairLists)
        list.count = 0;
    m_droppedPairs.store(0, std::memory_order_relaxed);
    const uint64_t n = m_registry->count;
    if (m_capacity < n && !Reserve(n + m_growth))
        return false;
    m_slotCount = n;
    m_stripBitCount = n;
    if (n == 0)
        return true;
    m_boundsRebuilt = 0;
    CCollisionAabb queued;
    if (!UpdateBounds(executor, &queued))
        return false;
    UpdateWorldBox(queued, n);
    SetStripGrid();
    float mean[3];
    float deviation[3];
    Statistics(mean, deviation);
    const float qmax[3] = {queued.max.x, queued.max.y, queued.max.z};
    const float qmin[3] = {queued.min.x, queued.min.y, queued.min.z};
    BuildZoneLayout(&m_layout, qmax, qmin, mean, deviation);
    if (UsesOpenMp(executor)) {
        AssignZones(m_zoneLists, m_bounds, n, m_layout);
    } else {
        // A queue that overflowed no longer names every changed slot.
        UpdateAllStrips(executor, m_boundsRebuilt != 0 || GetQueueCount() > m_capacity);
        AssignZonesFromStrips();
    }
    const S_SWEEP_CONTEXT context{&m_layout, m_registry->objects, regions, regionCount};
    SweepAll(executor, context, n);
    return true;
}

}  // namespace qmgl
