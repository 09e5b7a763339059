// The mirror cache's entries: lookups, allocation of cache-file space, the
// recording of chunks and the fills its drive thread writes.
#include "qmgl/core/file/mirror_cache.h"

#include <new>

#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/native_event.h"

namespace qmgl {
namespace {

constexpr uint64_t kEntryAlignment = 64;
// Fills are written ahead of every other request on the cache file's drive.
constexpr int32_t kFillPriority = 7;

void CopyKey(char16_t* to, const char16_t* from)
{
    int32_t i = 0;
    for (; from[i] != 0 && i < kCacheKeyCapacity - 1; ++i)
        to[i] = from[i];
    to[i] = 0;
}

uint64_t RegionBytes(const CFileSystem::CMirrorCache::Entry* entry)
{
    return static_cast<uint64_t>(entry->unitCount) * kMirrorUnitBytes;
}

}  // namespace

uint64_t CFileSystem::CMirrorCache::GetEntryBytes(int32_t count)
{
    if (count <= 0)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(Entry);
    return (bytes + kEntryAlignment - 1) & ~(kEntryAlignment - 1);
}

bool CFileSystem::CMirrorCache::Setup(int32_t count, void* memory, uint64_t bytes)
{
    ScopedCriticalSection guard(m_lock);
    if (m_active || count <= 0 || memory == nullptr || bytes < GetEntryBytes(count) ||
        reinterpret_cast<uintptr_t>(memory) % alignof(Entry) != 0)
        return false;
    m_entries = static_cast<Entry*>(memory);
    m_entryCount = count;
    for (int32_t i = 0; i < count; ++i)
        Append(m_unused, new (&m_entries[i]) Entry);
    m_active = true;
    return true;
}

bool CFileSystem::CMirrorCache::IsActive()
{
    ScopedCriticalSection guard(m_lock);
    return m_active;
}

CFileSystem::CDriveThread* CFileSystem::CMirrorCache::CacheThread()
{
    return m_cacheRecord != nullptr ? m_cacheThread : nullptr;
}

CFileSystem::CMirrorCache::Entry* CFileSystem::CMirrorCache::Find(const S_MIRROR_KEY& key,
                                                                   bool eitherRangeKind,
                                                                   bool anySize)
{
    auto matches = [&](const Entry* e) {
        return e->keyHash == key.keyHash && e->base == key.base &&
               (anySize || e->fileSize == key.fileSize) &&
               (eitherRangeKind || e->isRange == key.isRange) && SameCacheKey(e->key, key.key);
    };
    if (m_inFlight != nullptr && matches(m_inFlight))
        return m_inFlight;
    for (Entry* e = m_fillQueue.head; e != nullptr; e = e->next) {
        if (matches(e))
            return e;
    }
    for (Entry* e = m_cached.head; e != nullptr; e = e->next) {
        if (matches(e))
            return e;
    }
    return nullptr;
}

void CFileSystem::CMirrorCache::Record(const S_MIRROR_KEY& key, NativeEvent* event,
                                       uint64_t offset, const void* data, uint64_t count,
                                       bool written)
{
    ScopedCriticalSection guard(m_lock);
    if (!m_active || m_cacheHandle == 0 || key.key[0] == 0 || key.thread == CacheThread() ||
        data == nullptr || count == 0 || count > static_cast<uint64_t>(INT32_MAX))
        return;
    Entry* entry = Find(key, false, false);
    while (entry != nullptr && entry->state == kMirrorFillPending) {
        WaitOn(entry, event);
        if (m_cacheHandle == 0)
            return;
        entry = Find(key, false, false);
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (entry != nullptr) {
        // Only a gap-free start of the file is kept.
        if (entry->filled < offset)
            return;
        if (written) {
            entry->filled = offset;
        } else {
            if (entry->filled >= offset + count)
                return;
            const uint64_t skip = entry->filled - offset;
            bytes += skip;
            count -= skip;
        }
    } else {
        if (offset != 0)
            return;
        entry = Allocate(key);
        if (entry == nullptr)
            return;
    }
    if (entry->filled + count > RegionBytes(entry))
        return;  // more than the file's size said: never written past its region
    Queue(entry, bytes, count, key.handle);
}

CFileSystem::CMirrorCache::Entry* CFileSystem::CMirrorCache::Allocate(const S_MIRROR_KEY& key)
{
    const uint64_t needed = (key.fileSize + kMirrorUnitBytes - 1) / kMirrorUnitBytes;
    if (needed == 0)
        return nullptr;
    Entry* region = nullptr;
    for (Entry* e = m_freeRegions.head; e != nullptr && region == nullptr; e = e->next) {
        if (static_cast<uint64_t>(e->unitCount) >= needed)
            region = e;
    }
    if (region != nullptr) {
        Remove(m_freeRegions, region);
    } else {
        while (region == nullptr) {
            Entry* victim = m_cached.tail;
            if (victim == nullptr)
                return nullptr;
            Remove(m_cached, victim);
            victim->key[0] = 0;
            victim->keyHash = 0;
            if (static_cast<uint64_t>(victim->unitCount) >= needed) {
                region = victim;
                break;
            }
            Entry* merged = ReturnRegion(victim);
            if (static_cast<uint64_t>(merged->unitCount) >= needed) {
                Remove(m_freeRegions, merged);
                region = merged;
            }
        }
    }
    if (static_cast<uint64_t>(region->unitCount) > needed && m_unused.head != nullptr) {
        Entry* rest = m_unused.head;
        Remove(m_unused, rest);
        rest->firstUnit = region->firstUnit + static_cast<int32_t>(needed);
        rest->unitCount = region->unitCount - static_cast<int32_t>(needed);
        region->unitCount = static_cast<int32_t>(needed);
        ReturnRegion(rest);
    }
    CopyKey(region->key, key.key);
    region->keyHash = key.keyHash;
    region->base = key.base;
    region->fileSize = key.fileSize;
    region->isRange = key.isRange;
    region->filled = 0;
    region->state = kMirrorCached;
    region->pendingData = nullptr;
    region->pendingCount = 0;
    region->pendingHandle = 0;
    PushFront(m_cached, region);
    return region;
}

CFileSystem::CMirrorCache::Entry* CFileSystem::CMirrorCache::ReturnRegion(Entry* entry)
{
    entry->state = kMirrorFreeRegion;
    entry->key[0] = 0;
    entry->keyHash = 0;
    entry->filled = 0;
    Entry* after = m_freeRegions.head;
    while (after != nullptr && after->firstUnit < entry->firstUnit)
        after = after->next;
    entry->next = after;
    entry->prev = after != nullptr ? after->prev : m_freeRegions.tail;
    if (entry->prev != nullptr)
        entry->prev->next = entry;
    else
        m_freeRegions.head = entry;
    if (after != nullptr)
        after->prev = entry;
    else
        m_freeRegions.tail = entry;

    Entry* before = entry->prev;
    if (before != nullptr && before->firstUnit + before->unitCount == entry->firstUnit) {
        before->unitCount += entry->unitCount;
        Remove(m_freeRegions, entry);
        entry->state = kMirrorUnused;
        Append(m_unused, entry);
        entry = before;
    }
    Entry* next = entry->next;
    if (next != nullptr && entry->firstUnit + entry->unitCount == next->firstUnit) {
        entry->unitCount += next->unitCount;
        Remove(m_freeRegions, next);
        next->state = kMirrorUnused;
        Append(m_unused, next);
    }
    return entry;
}

void CFileSystem::CMirrorCache::Queue(Entry* entry, const uint8_t* data, uint64_t count,
                                      uint64_t handle)
{
    Remove(m_cached, entry);
    Append(m_fillQueue, entry);
    entry->pendingData = data;
    entry->pendingCount = static_cast<int32_t>(count);
    entry->pendingHandle = handle;
    entry->state = kMirrorFillPending;
    m_cacheThread->wakeEvent.Set();
}

void CFileSystem::CMirrorCache::WaitOn(Entry* entry, NativeEvent* event)
{
    // Called with the lock held once; the wait happens outside it.
    Waiter waiter;
    waiter.event = event;
    waiter.next = entry->waiters;
    waiter.linked = true;
    entry->waiters = &waiter;
    m_lock.Leave();
    event->Wait(kInfiniteWait);
    m_lock.Enter();
    if (waiter.linked) {
        // Woken by a signal left over from before: unlink and look again.
        for (Waiter** link = &entry->waiters; *link != nullptr; link = &(*link)->next) {
            if (*link == &waiter) {
                *link = waiter.next;
                break;
            }
        }
    }
}

void CFileSystem::CMirrorCache::ReleasePending(Entry* entry)
{
    entry->pendingData = nullptr;
    entry->pendingCount = 0;
    entry->pendingHandle = 0;
    WakeWaiters(entry);
}

void CFileSystem::CMirrorCache::WakeWaiters(Entry* entry)
{
    Waiter* waiter = entry->waiters;
    entry->waiters = nullptr;
    while (waiter != nullptr) {
        Waiter* next = waiter->next;
        waiter->linked = false;
        waiter->event->Set();  // the waiter may go once this is set
        waiter = next;
    }
}

void CFileSystem::CMirrorCache::Turn(CDriveThread* thread)
{
    ScopedCriticalSection guard(m_lock);
    if (!m_active || m_cacheRecord == nullptr || thread != m_cacheThread)
        return;
    if (m_inFlight != nullptr) {
        Entry* entry = m_inFlight;
        uint32_t state = kHandleFree;
        {
            ScopedCriticalSection handleGuard(m_cacheRecord->lock);
            state = m_cacheRecord->state;
            if (state == kHandleFailed) {
                m_cacheRecord->state = kHandleReady;
                m_cacheRecord->error = 0;
            }
        }
        if (state != kHandleReady && state != kHandleFailed)
            return;
        if (state == kHandleReady)
            entry->filled += static_cast<uint64_t>(entry->pendingCount);
        ReleasePending(entry);
        entry->state = kMirrorCached;
        PushFront(m_cached, entry);
        m_inFlight = nullptr;
    }
    Entry* entry = m_fillQueue.head;
    if (entry == nullptr)
        return;
    Remove(m_fillQueue, entry);
    bool posted = false;
    // A file system that shuts down takes no new requests: the fill is dropped.
    if (fileSystem->IsReady()) {
        ScopedCriticalSection handleGuard(m_cacheRecord->lock);
        if (m_cacheRecord->state == kHandleReady) {
            m_cacheRecord->buffer = const_cast<uint8_t*>(entry->pendingData);
            m_cacheRecord->remaining = static_cast<uint64_t>(entry->pendingCount);
            m_cacheRecord->requestPosition =
                static_cast<uint64_t>(entry->firstUnit) * kMirrorUnitBytes + entry->filled;
            m_cacheRecord->viaMirror = false;
            m_cacheRecord->priority = kFillPriority;
            m_cacheRecord->state = kHandleWriting;
            m_cacheRecord->doneEvent.Reset();
            posted = true;
        }
    }
    if (posted && !m_cacheThread->Post(m_cacheRecord, kFillPriority, true)) {
        ScopedCriticalSection handleGuard(m_cacheRecord->lock);
        m_cacheRecord->state = kHandleReady;
        m_cacheRecord->buffer = nullptr;
        m_cacheRecord->remaining = 0;
        m_cacheRecord->doneEvent.Set();
        posted = false;
    }
    if (!posted) {
        // Not mirrored, and the caller's buffer is free again.
        ReleasePending(entry);
        entry->state = kMirrorCached;
        Append(m_cached, entry);
        return;
    }
    m_inFlight = entry;
}

void CFileSystem::CMirrorCache::WaitForFill(uint64_t handle, NativeEvent* event)
{
    ScopedCriticalSection guard(m_lock);
    if (!m_active || handle == 0)
        return;
    for (;;) {
        Entry* pending = nullptr;
        if (m_inFlight != nullptr && m_inFlight->pendingHandle == handle)
            pending = m_inFlight;
        for (Entry* e = m_fillQueue.head; e != nullptr && pending == nullptr; e = e->next) {
            if (e->pendingHandle == handle)
                pending = e;
        }
        if (pending == nullptr)
            return;
        WaitOn(pending, event);
    }
}

CFileSystem::CDriveThread* CFileSystem::CMirrorCache::ThreadServing(const S_MIRROR_KEY& key,
                                                                    uint64_t position)
{
    ScopedCriticalSection guard(m_lock);
    if (!m_active || m_cacheHandle == 0 || key.key[0] == 0 || key.thread == CacheThread())
        return nullptr;
    const Entry* entry = Find(key, true, false);
    return entry != nullptr && entry->filled > position ? m_cacheThread : nullptr;
}

bool CFileSystem::CMirrorCache::MapRead(const S_MIRROR_KEY& key, uint64_t position,
                                        uint64_t remaining, int64_t* native, uint64_t* offset,
                                        uint64_t* count)
{
    ScopedCriticalSection guard(m_lock);
    if (!m_active || m_cacheHandle == 0 || m_cacheRecord == nullptr)
        return false;
    const Entry* entry = Find(key, true, false);
    // Bytes beyond the entry's region would belong to another file.
    if (entry == nullptr || position >= entry->filled || entry->filled > RegionBytes(entry))
        return false;
    int64_t file = kNoNativeHandle;
    {
        ScopedCriticalSection handleGuard(m_cacheRecord->lock);
        if (m_cacheRecord->file != nullptr) {
            ScopedCriticalSection fileGuard(m_cacheRecord->file->lock);
            file = m_cacheRecord->file->nativeHandle;
        }
    }
    if (file == kNoNativeHandle)
        return false;
    const uint64_t available = entry->filled - position;
    *native = file;
    *offset = static_cast<uint64_t>(entry->firstUnit) * kMirrorUnitBytes + position;
    *count = available < remaining ? available : remaining;
    m_readBusy = true;
    return true;
}

void CFileSystem::CMirrorCache::EndMappedRead()
{
    ScopedCriticalSection guard(m_lock);
    m_readBusy = false;
}

uint64_t CFileSystem::CMirrorCache::GetMirroredSize(const S_MIRROR_KEY& key, bool anySize,
                                                    bool touch)
{
    ScopedCriticalSection guard(m_lock);
    if (!m_active || key.key[0] == 0 || key.thread == CacheThread())
        return 0;
    Entry* entry = Find(key, false, anySize);
    if (entry == nullptr)
        return 0;
    if (touch && entry->state == kMirrorCached) {
        Remove(m_cached, entry);
        PushFront(m_cached, entry);
    }
    return entry->filled;
}

void CFileSystem::CMirrorCache::Append(List& list, Entry* entry)
{
    entry->next = nullptr;
    entry->prev = list.tail;
    if (list.tail != nullptr)
        list.tail->next = entry;
    else
        list.head = entry;
    list.tail = entry;
}

void CFileSystem::CMirrorCache::PushFront(List& list, Entry* entry)
{
    entry->prev = nullptr;
    entry->next = list.head;
    if (list.head != nullptr)
        list.head->prev = entry;
    else
        list.tail = entry;
    list.head = entry;
}

void CFileSystem::CMirrorCache::Remove(List& list, Entry* entry)
{
    if (entry->prev != nullptr)
        entry->prev->next = entry->next;
    else if (list.head == entry)
        list.head = entry->next;
    if (entry->next != nullptr)
        entry->next->prev = entry->prev;
    else if (list.tail == entry)
        list.tail = entry->prev;
    entry->prev = nullptr;
    entry->next = nullptr;
}

}  // namespace qmgl
