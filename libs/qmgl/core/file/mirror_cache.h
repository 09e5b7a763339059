// The mirror cache: copies of files read from one drive (typically the
// optical one) kept in a cache file on another, so that later reads of those
// files come from the cache file. Only data moved through handles opened
// with mode bit 0x80, on a drive thread other than the cache file's, is
// mirrored. The cache file's space is handed out in 32 KiB units, a whole
// file contiguous, least recently used files first to go.
//
// Keys name a file: the mount's name followed by its relative path with '/'
// separators; an entry also matches on the range base, size and range kind.
//
// Threads: the cache's lock guards every list and entry and is taken last:
// nothing is called under it but the cache file's handle lock (briefly) and
// its drive thread's Post. Waits on an entry happen outside the lock, with
// the waiting thread's event linked into the entry's waiters.
#pragma once
#include <cstdint>

#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/read_cache.h"
#include "qmgl/core/native_critical_section.h"

namespace qmgl {

class NativeEvent;

// Bytes of one unit of the cache file.
constexpr uint64_t kMirrorUnitBytes = 0x8000;

// Entry states.
constexpr int32_t kMirrorUnused = 0;
constexpr int32_t kMirrorFreeRegion = 1;
constexpr int32_t kMirrorCached = 2;
constexpr int32_t kMirrorFillPending = 4;

// What the cache needs to know of a handle, gathered outside its lock.
struct S_MIRROR_KEY {
    char16_t key[kCacheKeyCapacity] = {};
    int32_t keyHash = 0;
    uint64_t base = 0;
    uint64_t fileSize = 0;
    bool isRange = false;
    uint64_t handle = 0;
    CFileSystem::CDriveThread* thread = nullptr;  // the handle's own drive thread
};

class CFileSystem::CMirrorCache {
public:
    struct Waiter {
        NativeEvent* event = nullptr;
        Waiter* next = nullptr;
        bool linked = false;
    };
    struct Entry {
        int32_t state = kMirrorUnused;
        int32_t firstUnit = 0;
        int32_t unitCount = 0;
        char16_t key[kCacheKeyCapacity] = {};
        int32_t keyHash = 0;
        uint64_t base = 0;
        uint64_t fileSize = 0;
        uint64_t filled = 0;  // bytes present, from the file's first byte on
        bool isRange = false;
        const uint8_t* pendingData = nullptr;
        int32_t pendingCount = 0;
        uint64_t pendingHandle = 0;
        Waiter* waiters = nullptr;
        Entry* prev = nullptr;
        Entry* next = nullptr;
    };
    struct List {
        Entry* head = nullptr;
        Entry* tail = nullptr;
    };

    // Bytes of `count` entries, as the file system reserves them.
    static uint64_t GetEntryBytes(int32_t count);

    explicit CMirrorCache(CFileSystem* owner) : fileSystem(owner) {}

    bool Setup(int32_t count, void* memory, uint64_t bytes);
    bool IsActive();

    // The cache file (OpenMirrorFile / CloseMirrorFile).
    int32_t OpenFile(const char16_t* path, uint64_t size);
    int32_t CloseFile();
    // The mirrored bytes of the file, 0 when it has none; `anySize` for a
    // file named by path, whose size is not known.
    uint64_t GetMirroredSize(const S_MIRROR_KEY& key, bool anySize, bool touch);

    // After a completed chunk of a read or write through a 0x80 handle.
    void Record(const S_MIRROR_KEY& key, NativeEvent* event, uint64_t offset, const void* data,
                uint64_t count, bool written);
    // Whether a read from `position` can come from the cache file; then the
    // cache file's drive thread, else null.
    CDriveThread* ThreadServing(const S_MIRROR_KEY& key, uint64_t position);
    // For a read step: the cache file's native file, the place of `position`
    // in it and the bytes there (at most `remaining`); false when the cache
    // holds nothing there. On true the caller ends with EndMappedRead.
    bool MapRead(const S_MIRROR_KEY& key, uint64_t position, uint64_t remaining, int64_t* native,
                 uint64_t* offset, uint64_t* count);
    void EndMappedRead();
    // Until the data pending from this handle's buffer is written.
    void WaitForFill(uint64_t handle, NativeEvent* event);
    // Once per loop of every drive thread.
    void Turn(CDriveThread* thread);

    void DropFile(const char16_t* key, NativeEvent* event);
    void DropMount(const char16_t* name, NativeEvent* event);
    void Clear();
    void Shutdown();

    // For tests: entries in each state and units free.
    int32_t CountEntries(int32_t state);
    int32_t CountFreeUnits();

private:
    Entry* Find(const S_MIRROR_KEY& key, bool eitherRangeKind, bool anySize);
    Entry* Allocate(const S_MIRROR_KEY& key);
    Entry* ReturnRegion(Entry* entry);
    void Queue(Entry* entry, const uint8_t* data, uint64_t count, uint64_t handle);
    void DropLocked(Entry* entry, List& list);
    void WaitUntilIdle();
    void WaitOn(Entry* entry, NativeEvent* event);
    void WakeWaiters(Entry* entry);
    // Forgets the pending data (the caller's buffer is free again) and wakes the waiters.
    void ReleasePending(Entry* entry);
    CDriveThread* CacheThread();

    static void Append(List& list, Entry* entry);
    static void PushFront(List& list, Entry* entry);
    static void Remove(List& list, Entry* entry);

    CFileSystem* const fileSystem;
    bool m_active = false;
    bool m_readBusy = false;
    uint64_t m_cacheHandle = 0;
    CHandle* m_cacheRecord = nullptr;  // the record behind m_cacheHandle, kept while closing
    CDriveThread* m_cacheThread = nullptr;
    char16_t m_cachePath[kCacheKeyCapacity] = {};  // as opened, for the delete at close
    int32_t m_unitCount = 0;
    Entry* m_entries = nullptr;
    int32_t m_entryCount = 0;
    Entry* m_inFlight = nullptr;
    List m_fillQueue;
    List m_cached;       // most recently used first
    List m_freeRegions;  // in firstUnit order, neighbours merged
    List m_unused;
    NativeCriticalSection m_lock;
};

}  // namespace qmgl
