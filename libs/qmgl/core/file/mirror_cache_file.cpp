// The mirror cache's file and its drops: opening and closing the cache file,
// dropping files and mounts, and clearing everything.
#include <chrono>
#include <thread>

#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/mirror_cache.h"
#include "qmgl/core/native_event.h"

namespace qmgl {
namespace {

// Read, write, create and empty: the cache file starts empty.
constexpr uint32_t kCacheFileMode = kFileModeRead | kFileModeWrite | kFileModeCreate;
constexpr int32_t kCacheFilePriority = 2;
// How long a close sleeps between looks at a read or fill still running.
constexpr auto kIdlePoll = std::chrono::milliseconds(20);

bool KeyUnder(const char16_t* key, const char16_t* name)
{
    int32_t i = 0;
    for (; name[i] != 0; ++i) {
        if (key[i] != name[i])
            return false;
    }
    return key[i] == u'/' || key[i] == u'\\';
}

}  // namespace

int32_t CFileSystem::CMirrorCache::OpenFile(const char16_t* path, uint64_t size)
{
    {
        ScopedCriticalSection guard(m_lock);
        if (!m_active)
            return kFileNotReady;
        if (m_cacheHandle != 0 || m_cacheRecord != nullptr)
            return kFileAlreadyOpen;
        if (size < kMirrorUnitBytes)
            return kFileInvalidArgument;
    }
    if (path == nullptr)
        return kFileInvalidArgument;
    int32_t length = 0;
    while (length < kCacheKeyCapacity && path[length] != 0)
        ++length;
    if (length == kCacheKeyCapacity)
        return kFileTextTooLong;
    uint64_t handle = 0;
    const int32_t result =
        fileSystem->Open(path, kCacheFileMode, kCacheFilePriority, &handle, nullptr, false);
    if (result != kFileOk)
        return result;
    CHandle* record = nullptr;
    CDriveThread* thread = nullptr;
    {
        ScopedCriticalSection guard(fileSystem->m_lock);
        record = fileSystem->FindHandle(handle);
        if (record != nullptr) {
            ScopedCriticalSection handleGuard(record->lock);
            thread = record->mount != nullptr ? record->mount->thread : nullptr;
        }
    }
    ScopedCriticalSection guard(m_lock);
    if (record == nullptr || thread == nullptr || m_cacheHandle != 0 || m_cacheRecord != nullptr ||
        m_unused.head == nullptr) {
        m_lock.Leave();
        fileSystem->CloseAndWait(handle);
        m_lock.Enter();
        return record == nullptr || thread == nullptr ? kFileInvalidHandle : kFileAlreadyOpen;
    }
    for (int32_t i = 0; i <= length; ++i)
        m_cachePath[i] = path[i];
    m_cacheHandle = handle;
    m_cacheRecord = record;
    m_cacheThread = thread;
    const uint64_t units = size / kMirrorUnitBytes;
    m_unitCount = units > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(units);
    Entry* all = m_unused.head;
    Remove(m_unused, all);
    all->firstUnit = 0;
    all->unitCount = m_unitCount;
    ReturnRegion(all);
    return kFileOk;
}

int32_t CFileSystem::CMirrorCache::CloseFile()
{
    uint64_t handle = 0;
    char16_t path[kCacheKeyCapacity];
    {
        ScopedCriticalSection guard(m_lock);
        if (!m_active)
            return kFileNotReady;
        if (m_cacheHandle == 0)
            return kFileNotOpen;
        handle = m_cacheHandle;
        // From here nothing new is recorded, served or mapped.
        m_cacheHandle = 0;
        while (m_fillQueue.head != nullptr)
            DropLocked(m_fillQueue.head, m_fillQueue);
        while (m_cached.head != nullptr)
            DropLocked(m_cached.head, m_cached);
        WaitUntilIdle();
        for (int32_t i = 0; i < kCacheKeyCapacity; ++i)
            path[i] = m_cachePath[i];
    }
    fileSystem->CloseAndWait(handle);
    // Deleted by the path it was opened with.
    fileSystem->DeleteFile(path);
    ScopedCriticalSection guard(m_lock);
    for (List* list : {&m_fillQueue, &m_cached, &m_freeRegions}) {
        while (list->head != nullptr) {
            Entry* entry = list->head;
            WakeWaiters(entry);
            Remove(*list, entry);
            entry->state = kMirrorUnused;
            entry->key[0] = 0;
            Append(m_unused, entry);
        }
    }
    m_cacheRecord = nullptr;
    m_cacheThread = nullptr;
    m_unitCount = 0;
    m_cachePath[0] = 0;
    return kFileOk;
}

void CFileSystem::CMirrorCache::WaitUntilIdle()
{
    // Called with the lock held once: the fill in flight ends on the cache
    // file's drive thread, which needs the lock for it.
    while (m_readBusy || m_inFlight != nullptr) {
        m_lock.Leave();
        std::this_thread::sleep_for(kIdlePoll);
        m_lock.Enter();
    }
}

void CFileSystem::CMirrorCache::DropLocked(Entry* entry, List& list)
{
    Remove(list, entry);
    ReleasePending(entry);
    ReturnRegion(entry);
}

void CFileSystem::CMirrorCache::DropFile(const char16_t* key, NativeEvent* event)
{
    ScopedCriticalSection guard(m_lock);
    if (!m_active || key == nullptr || key[0] == 0)
        return;
    const int32_t hash = HashCacheKey(key);
    for (;;) {
        Entry* found = nullptr;
        auto same = [&](const Entry* e) { return e->keyHash == hash && SameCacheKey(e->key, key); };
        if (m_inFlight != nullptr && same(m_inFlight))
            found = m_inFlight;
        for (Entry* e = m_fillQueue.head; e != nullptr && found == nullptr; e = e->next) {
            if (same(e))
                found = e;
        }
        for (Entry* e = m_cached.head; e != nullptr && found == nullptr; e = e->next) {
            if (same(e))
                found = e;
        }
        if (found == nullptr)
            return;
        if (found->state == kMirrorFillPending) {
            WaitOn(found, event);
            continue;
        }
        Remove(m_cached, found);
        ReturnRegion(found);
    }
}

void CFileSystem::CMirrorCache::DropMount(const char16_t* name, NativeEvent* event)
{
    ScopedCriticalSection guard(m_lock);
    if (!m_active || name == nullptr || name[0] == 0)
        return;
    for (;;) {
        Entry* e = m_fillQueue.head;
        while (e != nullptr) {
            Entry* next = e->next;
            if (KeyUnder(e->key, name))
                DropLocked(e, m_fillQueue);
            e = next;
        }
        if (m_inFlight == nullptr || !KeyUnder(m_inFlight->key, name))
            return;
        WaitOn(m_inFlight, event);
    }
}

void CFileSystem::CMirrorCache::Clear()
{
    ScopedCriticalSection guard(m_lock);
    if (!m_active)
        return;
    for (List* list : {&m_fillQueue, &m_cached}) {
        while (list->head != nullptr) {
            Entry* entry = list->head;
            Remove(*list, entry);
            ReleasePending(entry);
            entry->state = kMirrorUnused;
            entry->key[0] = 0;
            Append(m_unused, entry);
        }
    }
    // A fill still being written keeps its region until it ends.
    WaitUntilIdle();
    while (m_cached.head != nullptr || m_freeRegions.head != nullptr) {
        List& list = m_cached.head != nullptr ? m_cached : m_freeRegions;
        Entry* entry = list.head;
        Remove(list, entry);
        entry->state = kMirrorUnused;
        entry->key[0] = 0;
        Append(m_unused, entry);
    }
    if (m_cacheRecord != nullptr && m_unused.head != nullptr && m_unitCount > 0) {
        Entry* all = m_unused.head;
        Remove(m_unused, all);
        all->firstUnit = 0;
        all->unitCount = m_unitCount;
        ReturnRegion(all);
    }
}

void CFileSystem::CMirrorCache::Shutdown()
{
    ScopedCriticalSection guard(m_lock);
    m_active = false;
    m_entries = nullptr;
    m_entryCount = 0;
    m_inFlight = nullptr;
    m_fillQueue = {};
    m_cached = {};
    m_freeRegions = {};
    m_unused = {};
    m_cacheHandle = 0;
    m_cacheRecord = nullptr;
    m_cacheThread = nullptr;
}

int32_t CFileSystem::CMirrorCache::CountEntries(int32_t state)
{
    ScopedCriticalSection guard(m_lock);
    int32_t count = 0;
    for (int32_t i = 0; i < m_entryCount; ++i)
        count += m_entries[i].state == state ? 1 : 0;
    return count;
}

int32_t CFileSystem::CMirrorCache::CountFreeUnits()
{
    ScopedCriticalSection guard(m_lock);
    int32_t units = 0;
    for (const Entry* e = m_freeRegions.head; e != nullptr; e = e->next)
        units += e->unitCount;
    return units;
}

}  // namespace qmgl
