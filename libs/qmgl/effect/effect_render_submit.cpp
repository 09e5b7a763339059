// The submission side of the effect render queue: queued handles, effect
// records and depth-sorted items of the slot being filled, the clearing of
// slot lists and the wait on a slot still being filled.
#include <atomic>
#include <cstring>

#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_render_queue.h"

namespace qmgl {

// --- depth buckets -------------------------------------------------------------------------------

void S_EFFECT_DEPTH_BUCKETS::Reset()
{
    used = 0;
    highest = 0;
    overflow = 0;
    std::memset(heads, 0, sizeof(S_EFFECT_SORTED_ITEM*) * bucketCount);
}

namespace {

S_EFFECT_SORTED_ITEM* NextItem(const S_EFFECT_SORTED_ITEM* item)
{
    // Items link only to items of the same array, through their leading node.
    return const_cast<S_EFFECT_SORTED_ITEM*>(reinterpret_cast<const S_EFFECT_SORTED_ITEM*>(item->node.next));
}

}  // namespace

uint32_t S_EFFECT_DEPTH_BUCKETS::Bucket(float key) const
{
    const auto d = static_cast<uint32_t>(static_cast<float>(bucketCount) * key);
    return d < bucketCount ? d : bucketCount - 1;
}

namespace {

void FillItem(S_EFFECT_SORTED_ITEM* item, void* object, uint64_t tag, float key)
{
    item->key = key;
    item->node.command = static_cast<uint8_t*>(object);
    item->node.value = tag;
}

}  // namespace

bool S_EFFECT_DEPTH_BUCKETS::Add(void* object, uint64_t tag, float key, bool* evicted)
{
    if (evicted != nullptr)
        *evicted = false;
    // NaN fails both tests and is dropped with the keys outside [0, 1).
    if (!(key >= 0.0f && key < 1.0f))
        return false;
    if (used >= capacity)
        return Replace(object, tag, key, evicted);
    const uint32_t d = Bucket(key);
    S_EFFECT_SORTED_ITEM* item = &items[used++];
    if (d > highest)
        highest = d;
    FillItem(item, object, tag, key);
    item->node.next = heads[d] != nullptr ? &heads[d]->node : nullptr;
    heads[d] = item;
    return true;
}

bool S_EFFECT_DEPTH_BUCKETS::Replace(void* object, uint64_t tag, float key, bool* evicted)
{
    if (evicted != nullptr)
        *evicted = false;
    if (!(key >= 0.0f && key < 1.0f))
        return false;
    const uint32_t d = Bucket(key);
    ++overflow;
    if (d >= highest || heads[highest] == nullptr)
        return false;
    // The farthest item makes room for the nearer one.
    S_EFFECT_SORTED_ITEM* item = heads[highest];
    heads[highest] = NextItem(item);
    while (heads[highest] == nullptr && highest > d)
        --highest;
    if (evicted != nullptr)
        *evicted = true;
    FillItem(item, object, tag, key);
    item->node.next = heads[d] != nullptr ? &heads[d]->node : nullptr;
    heads[d] = item;
    return true;
}

S_EFFECT_SORTED_ITEM* S_EFFECT_DEPTH_BUCKETS::Chain()
{
    S_EFFECT_SORTED_ITEM* first = nullptr;
    S_EFFECT_SORTED_ITEM* last = nullptr;
    if (used == 0)
        return nullptr;
    for (uint32_t d = highest + 1; d-- > 0;) {
        S_EFFECT_SORTED_ITEM* head = heads[d];
        if (head == nullptr)
            continue;
        if (last != nullptr)
            last->node.next = &head->node;
        else
            first = head;
        last = head;
        while (last->node.next != nullptr)
            last = NextItem(last);
    }
    return first;
}

// --- submission ----------------------------------------------------------------------------------

void CEffectRenderQueue::AddSortedItem(void* object, float depth)
{
    AddSortedItemTagged(object, depth, m_tag.load(std::memory_order_relaxed));
}

void CEffectRenderQueue::AddSortedItemTagged(void* object, float depth, uint64_t tag)
{
    const float key = EffectDepthLog2(depth) * m_keyScale.load(std::memory_order_relaxed) + 1.0f;
    if (!(key >= 0.0f && key < 1.0f)) {
        m_droppedKeys.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    S_EFFECT_DEPTH_BUCKETS& buckets = m_buckets;
    const uint32_t capacity = buckets.capacity;
    std::atomic_ref<uint32_t> used(buckets.used);
    uint32_t index = used.load(std::memory_order_relaxed);
    if (index < capacity)
        index = used.fetch_add(1, std::memory_order_relaxed);
    if (index < capacity) {
        // A free item: filed without the lock, pushed at its bucket's head
        // like the locked form does (newest first within a bucket).
        const uint32_t d = buckets.Bucket(key);
        S_EFFECT_SORTED_ITEM* item = &buckets.items[index];
        item->key = key;
        item->node.command = static_cast<uint8_t*>(object);
        item->node.value = tag;
        std::atomic_ref<S_EFFECT_SORTED_ITEM*> head(buckets.heads[d]);
        S_EFFECT_SORTED_ITEM* first = head.load(std::memory_order_relaxed);
        do {
            item->node.next = first != nullptr ? &first->node : nullptr;
        } while (!head.compare_exchange_weak(first, item, std::memory_order_release, std::memory_order_relaxed));
        std::atomic_ref<uint32_t> highest(buckets.highest);
        uint32_t seen = highest.load(std::memory_order_relaxed);
        while (d > seen && !highest.compare_exchange_weak(seen, d, std::memory_order_relaxed)) {
        }
        if (m_filed.fetch_add(1, std::memory_order_acq_rel) + 1 == capacity)
            m_filed.notify_all();
        return;
    }
    // Full: eviction needs every claimed item in its bucket first (the
    // farthest one goes). The wait is for pushes already under way.
    for (uint32_t filed = m_filed.load(std::memory_order_acquire); filed < capacity;
         filed = m_filed.load(std::memory_order_acquire))
        m_filed.wait(filed, std::memory_order_acquire);
    std::lock_guard<std::mutex> lock(m_lock);
    bool evicted = false;
    buckets.Replace(object, tag, key, &evicted);
    if (evicted)
        ++m_statistics.evictedItems;
    else
        ++m_statistics.droppedItems;
}

void CEffectRenderQueue::AddEffectRecord(const void* record)
{
    if (m_recordCounts == nullptr || record == nullptr)
        return;
    int16_t kind = 0;
    std::memcpy(&kind, record, sizeof(kind));
    const uint32_t bytes = kind == kEffectShortRecordKind ? kEffectShortRecordBytes : kEffectRecordBytes;
    std::lock_guard<std::mutex> lock(m_lock);
    const uint32_t slot = ListSlot();
    uint32_t& count = m_recordCounts[slot];
    if (count >= m_recordCapacity) {
        ++m_statistics.droppedRecords;
        return;
    }
    std::memcpy(m_records + (uint64_t{slot} * m_recordCapacity + count) * kEffectRecordBytes, record, bytes);
    ++count;
}

void CEffectRenderQueue::QueueHandle(CEffectHandle* handle)
{
    if (handle == nullptr)
        return;
    m_tag.store(reinterpret_cast<uintptr_t>(handle->GetTexturePack()), std::memory_order_relaxed);
    ParticleDrawSink* sink = this;
    for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i)
        handle->GetInstance(i)->QueueDraw(sink, &m_camera);
    const uint32_t flags = handle->GetFlags();
    if ((flags & kEffectHandleFlagGpuSimulated) != 0 &&
        (flags & (kEffectHandleFlagType10 | kEffectHandleFlagType11)) != 0)
        for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i)
            handle->GetInstance(i)->SetGpuParameter(m_gpuParameter);
    QueueHandleIfDrawing(handle);
}

void CEffectRenderQueue::QueueHandleIfDrawing(CEffectHandle* handle)
{
    if (m_handleCounts == nullptr || handle == nullptr)
        return;
    bool drawing = false;
    for (uint32_t i = 0; i < handle->GetInstanceCount() && !drawing; ++i)
        drawing = !handle->GetInstance(i)->IsDrawFinished();
    if (!drawing)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    const uint32_t slot = ListSlot();
    uint32_t& count = m_handleCounts[slot];
    if (count >= m_handleCapacity) {
        ++m_statistics.droppedHandles;
        return;
    }
    if (m_holdReferences != 0)
        handle->AddReference();
    handle->CommitForDraw();
    m_handles[uint64_t{slot} * m_handleCapacity + count] = handle;
    ++count;
}

void CEffectRenderQueue::ClearHandleList(uint32_t slot)
{
    if (slot >= m_slotCount)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_recordCounts != nullptr)
        m_recordCounts[slot] = 0;
    if (m_handleCounts == nullptr)
        return;
    m_handleCounts[slot] = 0;
    CEffectHandle** entries = m_handles + uint64_t{slot} * m_handleCapacity;
    for (uint32_t i = 0; i < m_handleCapacity; ++i) {
        if (entries[i] != nullptr && m_holdReferences != 0)
            entries[i]->ReleaseReference();
        entries[i] = nullptr;
    }
}

void CEffectRenderQueue::ClearAllHandleLists()
{
    for (uint32_t i = 0; i < m_slotCount; ++i)
        ClearHandleList(i);
}

int32_t CEffectRenderQueue::WaitWhileFilling()
{
    return WaitAndSet(m_slots[ListSlot()], 1u << kEffectSlotFilling, -1);
}

uint32_t CEffectRenderQueue::GetHandleCount(uint32_t slot) const
{
    if (m_handleCounts == nullptr || slot >= m_slotCount)
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    return m_handleCounts[slot];
}

CEffectHandle* CEffectRenderQueue::GetHandle(uint32_t slot, uint32_t index) const
{
    if (m_handleCounts == nullptr || slot >= m_slotCount || index >= m_handleCapacity)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    return m_handles[uint64_t{slot} * m_handleCapacity + index];
}

uint32_t CEffectRenderQueue::GetRecordCount(uint32_t slot) const
{
    if (m_recordCounts == nullptr || slot >= m_slotCount)
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    return m_recordCounts[slot];
}

const uint8_t* CEffectRenderQueue::GetRecord(uint32_t slot, uint32_t index) const
{
    if (m_recordCounts == nullptr || slot >= m_slotCount || index >= m_recordCapacity)
        return nullptr;
    return m_records + (uint64_t{slot} * m_recordCapacity + index) * kEffectRecordBytes;
}

}  // namespace qmgl
