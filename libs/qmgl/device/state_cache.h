// One context's cache of device state objects by packed key. It never evicts
// single entries: when it holds `limit` entries the next miss empties it
// (Flush) before the new object goes in. Entries are kept sorted by key in
// one array taken at Initialize, so a lookup is a binary search that
// allocates nothing.
//
// Blend entries also carry the seven extension words; two equal blend keys
// whose per-target bit (62) is set are told apart by those words.
//
// Thread rules: belongs to its context; one thread at a time.
#pragma once
#include <cstdint>

namespace host::gpu {
class Object;
}

namespace qmgl {

class IMemoryAllocator;

class CStateCache {
public:
    CStateCache() = default;
    ~CStateCache() { Finalize(); }
    CStateCache(const CStateCache&) = delete;
    CStateCache& operator=(const CStateCache&) = delete;

    // Frees an earlier array and takes room for max(limit, 1) entries (and
    // their extension words for a blend cache) from `allocator`. False when
    // an allocation fails; the cache then holds nothing.
    bool Initialize(IMemoryAllocator* allocator, int32_t limit, bool blend);
    // Flushes and frees the arrays.
    void Finalize();

    // The cached object of a key, or null. `extension` is read only by a
    // blend cache (null reads as zeros).
    host::gpu::Object* Find(uint64_t key, const uint32_t* extension) const;
    // Adds an entry that Find did not have; the cache takes over the
    // caller's reference. The caller flushes first when IsFull. False (and
    // the reference stays the caller's) when the key is present or no room.
    bool Insert(uint64_t key, const uint32_t* extension, host::gpu::Object* object);
    // Releases every object and empties the cache.
    void Flush();

    bool IsFull() const { return m_count >= m_limit; }
    int32_t GetCount() const { return m_count; }
    int32_t GetLimit() const { return m_limit; }
    // Extension records in use (blend caches).
    int32_t GetExtensionCount() const { return m_extensionCount; }

private:
    struct Entry {
        uint64_t key;
        const uint32_t* extension;
        host::gpu::Object* object;
    };

    // Index of the first entry not below (key, extension); `*equal` tells a hit.
    int32_t LowerBound(uint64_t key, const uint32_t* extension, bool* equal) const;
    int Compare(const Entry& entry, uint64_t key, const uint32_t* extension) const;

    IMemoryAllocator* m_allocator = nullptr;
    Entry* m_entries = nullptr;
    uint32_t* m_extensions = nullptr;  // kBlendExtensionWords per record
    int32_t m_limit = 0;
    int32_t m_count = 0;
    int32_t m_extensionCount = 0;
    bool m_blend = false;
};

}  // namespace qmgl
