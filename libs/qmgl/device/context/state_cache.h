// One context's cache of device state objects by packed key. It never evicts
// single entries: when it holds `limit` entries the next miss empties it
// (Flush) before the new object goes in. Keys are kept sorted in one array
// taken at Initialize (objects in a parallel array), with an open-addressing
// index over them, so a look-up is one or two probes and allocates nothing;
// the index is rebuilt on the rare insertion.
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
    // blend cache (null reads as zeros). Inline: it runs before most draws.
    host::gpu::Object* Find(uint64_t key, const uint32_t* extension) const
    {
        if (m_blend)
            return FindBlend(key, extension);
        if (m_count == 0)
            return nullptr;
        for (uint32_t slot = Hash(key);; slot = (slot + 1) & m_indexMask) {
            const int32_t index = m_index[slot];
            if (index < 0)
                return nullptr;
            if (m_keys[index] == key)
                return m_entries[index].object;
        }
    }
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
        const uint32_t* extension;
        host::gpu::Object* object;
    };

    // Index of the first entry not below (key, extension); `*equal` tells a hit.
    int32_t LowerBound(uint64_t key, const uint32_t* extension, bool* equal) const;
    // Index of the first key not below `key`.
    int32_t LowerBoundKey(uint64_t key) const;
    host::gpu::Object* FindBlend(uint64_t key, const uint32_t* extension) const;
    uint32_t Hash(uint64_t key) const
    {
        return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> m_indexShift) & m_indexMask;
    }
    void RebuildIndex();
    static int CompareExtension(const uint32_t* a, const uint32_t* b);

    IMemoryAllocator* m_allocator = nullptr;
    uint64_t* m_keys = nullptr;     // sorted; the entries array follows in the same block
    Entry* m_entries = nullptr;
    int32_t* m_index = nullptr;     // entry index per slot, -1 empty; at least twice the limit
    uint32_t m_indexMask = 0;
    uint32_t m_indexShift = 63;
    uint32_t* m_extensions = nullptr;  // kBlendExtensionWords per record
    int32_t m_limit = 0;
    int32_t m_count = 0;
    int32_t m_extensionCount = 0;
    bool m_blend = false;
};

}  // namespace qmgl
