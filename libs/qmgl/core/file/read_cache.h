// The read cache: recently read or written pieces of files kept in memory
// blocks, so that a handle opened with mode bit 0x40 reads them again
// without a platform call. It lives in the file system's block and never
// allocates.
//
// Keys name a file: the mount's directory followed by the file's relative
// path with '/' separators, at most kCacheKeyCapacity - 1 units. Every block
// holds bytes of one block-aligned window of one file.
//
// Threads: every operation takes the cache's lock; the drive threads look up
// and store, callers' threads drop.
#pragma once
#include <cstdint>

#include "qmgl/core/file/file_system.h"
#include "qmgl/core/native_critical_section.h"

namespace qmgl {

// UTF-16 units of a cache key, with its terminating 0.
constexpr int32_t kCacheKeyCapacity = 1024;

// The hash of a key: its units taken in pairs as 32-bit words (the first
// unit in the low half, a last single unit alone), all words XORed.
int32_t HashCacheKey(const char16_t* key);
bool SameCacheKey(const char16_t* a, const char16_t* b);

class CFileSystem::CReadCache {
public:
    // The fields a search reads come first: the key is 2 KiB, so a
    // descriptor spans pages and only its head should be touched per probe.
    struct Descriptor {
        uint8_t* block = nullptr;
        int32_t length = 0;  // bytes cached in the block
        uint64_t start = 0;  // file offset of the first cached byte
        int32_t useCount = 0;
        int32_t keyHash = 0;
        uint64_t recency = 0;  // larger is more recently used
        Descriptor* prev = nullptr;
        Descriptor* next = nullptr;
        // The chain of the index bucket of (key, window); `indexed` when in one.
        Descriptor* bucketNext = nullptr;
        bool indexed = false;
        char16_t key[kCacheKeyCapacity] = {};
    };

    // Places descriptors and blocks (`blockSize` rounded up to 64) in
    // `bytes` of `memory`. Once only; false when not even one block fits.
    bool Setup(void* memory, uint64_t bytes, int32_t blockSize);

    // Copies what the cache holds of the file from `offset` on, block after
    // block while the cached bytes run on; the bytes copied.
    uint64_t Lookup(const char16_t* key, uint64_t offset, void* buffer, uint64_t count);

    // Keeps bytes just read (`written` false: bytes already cached win) or
    // just written (`written` true: these bytes win).
    void Store(const char16_t* key, uint64_t offset, const void* data, uint64_t count, bool written);

    void DropFile(const char16_t* key);
    // Drops every file under `directory` (a mount's directory).
    void DropDirectory(const char16_t* directory);

    void Clear();
    // Forgets the memory and returns it.
    void* Reset();
    bool IsActive();

    // For tests and statistics: descriptors in use and in all.
    int32_t GetUsedCount();
    int32_t GetDescriptorCount();

private:
    void StorePiece(const char16_t* key, int32_t hash, uint64_t offset, const uint8_t* data,
                    uint64_t count, bool written);
    Descriptor* TakeVictim();
    void MergeNeighbours(Descriptor* grown, int32_t hash, uint64_t window);
    void Unlink(Descriptor* descriptor);
    void PushFront(Descriptor* descriptor);
    void PushFree(Descriptor* descriptor);
    uint64_t WindowOf(uint64_t offset) const;
    Descriptor** BucketOf(int32_t hash, uint64_t window);
    void Index(Descriptor* descriptor);
    void Unindex(Descriptor* descriptor);

    uint8_t* m_memory = nullptr;  // null while not set up
    Descriptor* m_mostRecent = nullptr;
    Descriptor* m_leastRecent = nullptr;
    Descriptor* m_free = nullptr;
    int32_t m_blockSize = 0;
    int32_t m_ageCount = 0;
    int32_t m_descriptorCount = 0;
    uint64_t m_recency = 0;
    // Descriptors in use by (key hash, window), so that finding a block
    // does not walk the whole recency list.
    static constexpr uint32_t kBucketCount = 512;
    Descriptor* m_buckets[kBucketCount] = {};
    NativeCriticalSection m_lock;
};

}  // namespace qmgl
