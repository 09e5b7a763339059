// The submission side of the effect render queue: queued handles, effect
// records and depth-sorted items of the slot being filled, the clearing of
// slot lists and the wait on a slot still being filled.
#include <cstring>

#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/draw/effect_render_queue.h"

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
    S_EFFECT_SUBMIT_BATCH* batch = SubmitBatch();
    if (batch == nullptr) {
        std::lock_guard<std::mutex> lock(m_lock);
        FileLocked(object, tag, key);
        return;
    }
    batch->entries[batch->count++] = S_EFFECT_SUBMIT_BATCH::Entry{object, tag, key};
    if (batch->count == kEffectSubmitBatchItems) {
        std::lock_guard<std::mutex> lock(m_lock);
        FlushLocked(*batch);
    }
}

S_EFFECT_SUBMIT_BATCH* CEffectRenderQueue::SubmitBatch()
{
    // The thread's token is the address of its own thread-local byte.
    static thread_local const char t_token = 0;
    static thread_local struct {
        const CEffectRenderQueue* queue;
        uint32_t stamp;
        uint32_t index;
    } t_last{nullptr, 0, 0};
    const void* token = &t_token;
    if (t_last.queue == this && t_last.stamp == m_frameStamp &&
        m_batches[t_last.index].owner.load(std::memory_order_relaxed) == token)
        return &m_batches[t_last.index];
    for (uint32_t i = 0; i < kEffectSubmitBatches; ++i) {
        const void* expected = nullptr;
        if (m_batches[i].owner.load(std::memory_order_relaxed) == token ||
            m_batches[i].owner.compare_exchange_strong(expected, token, std::memory_order_acq_rel)) {
            t_last = {this, m_frameStamp, i};
            return &m_batches[i];
        }
    }
    return nullptr;
}

void CEffectRenderQueue::FileLocked(void* object, uint64_t tag, float key)
{
    bool evicted = false;
    const uint32_t before = m_buckets.overflow;
    m_buckets.Add(object, tag, key, &evicted);
    if (evicted)
        ++m_statistics.evictedItems;
    else if (m_buckets.overflow != before)
        ++m_statistics.droppedItems;
}

void CEffectRenderQueue::FlushLocked(S_EFFECT_SUBMIT_BATCH& batch)
{
    for (uint32_t i = 0; i < batch.count; ++i)
        FileLocked(batch.entries[i].object, batch.entries[i].tag, batch.entries[i].key);
    batch.count = 0;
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
