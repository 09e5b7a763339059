#include "qmgl/device/context/state_cache.h"

#include <cstring>

#include "host/gpu/object.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/context/state_keys.h"

namespace qmgl {
namespace {

const uint32_t kZeroExtension[kBlendExtensionWords] = {};

}  // namespace

bool CStateCache::Initialize(IMemoryAllocator* allocator, int32_t limit, bool blend)
{
    Finalize();
    if (allocator == nullptr)
        return false;
    m_allocator = allocator;
    m_blend = blend;
    const int32_t capacity = limit > 1 ? limit : 1;
    uint32_t indexBits = 2;
    while ((1u << indexBits) < 2u * static_cast<uint32_t>(capacity))
        ++indexBits;
    const uint64_t keyBytes = sizeof(uint64_t) * static_cast<uint64_t>(capacity);
    const uint64_t entryBytes = sizeof(Entry) * static_cast<uint64_t>(capacity);
    const uint64_t indexBytes = sizeof(int32_t) << indexBits;
    void* block = allocator->AllocateAlignedCleared(keyBytes + entryBytes + indexBytes, 16, &kStateCacheTag);
    if (block == nullptr)
        return false;
    m_keys = static_cast<uint64_t*>(block);
    m_entries = reinterpret_cast<Entry*>(static_cast<uint8_t*>(block) + keyBytes);
    m_index = reinterpret_cast<int32_t*>(static_cast<uint8_t*>(block) + keyBytes + entryBytes);
    m_indexMask = (1u << indexBits) - 1;
    m_indexShift = 64 - indexBits;
    std::memset(m_index, 0xFF, indexBytes);
    if (blend) {
        m_extensions = static_cast<uint32_t*>(allocator->AllocateCleared(
            sizeof(uint32_t) * kBlendExtensionWords * static_cast<uint64_t>(capacity), &kDeviceTag));
        if (m_extensions == nullptr) {
            allocator->Free(m_keys);
            m_keys = nullptr;
            m_entries = nullptr;
            m_index = nullptr;
            return false;
        }
    }
    m_limit = capacity;
    return true;
}

void CStateCache::Finalize()
{
    Flush();
    if (m_allocator != nullptr) {
        m_allocator->Free(m_keys);
        m_allocator->Free(m_extensions);
    }
    m_keys = nullptr;
    m_entries = nullptr;
    m_index = nullptr;
    m_extensions = nullptr;
    m_limit = 0;
}

int CStateCache::CompareExtension(const uint32_t* a, const uint32_t* b)
{
    for (uint32_t word = 0; word < kBlendExtensionWords; ++word) {
        const auto left = static_cast<int32_t>(a[word]);
        const auto right = static_cast<int32_t>(b[word]);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

int32_t CStateCache::LowerBoundKey(uint64_t key) const
{
    int32_t low = 0;
    int32_t high = m_count;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (m_keys[middle] < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void CStateCache::RebuildIndex()
{
    std::memset(m_index, 0xFF, sizeof(int32_t) * (m_indexMask + 1));
    for (int32_t entry = 0; entry < m_count; ++entry) {
        uint32_t slot = Hash(m_keys[entry]);
        while (m_index[slot] >= 0)
            slot = (slot + 1) & m_indexMask;
        m_index[slot] = entry;
    }
}

int32_t CStateCache::LowerBound(uint64_t key, const uint32_t* extension, bool* equal) const
{
    int32_t index = LowerBoundKey(key);
    *equal = index < m_count && m_keys[index] == key;
    if (!*equal || !m_blend || (key & blend_key::kPerTarget) == 0)
        return index;
    // Per-target blend keys: equal keys are ordered by their extension words
    // (as signed words), so walk the run of equal keys.
    while (index < m_count && m_keys[index] == key) {
        const int order = CompareExtension(m_entries[index].extension, extension);
        if (order >= 0) {
            *equal = order == 0;
            return index;
        }
        ++index;
    }
    *equal = false;
    return index;
}

host::gpu::Object* CStateCache::FindBlend(uint64_t key, const uint32_t* extension) const
{
    if (extension == nullptr)
        extension = kZeroExtension;
    bool equal = false;
    const int32_t index = LowerBound(key, extension, &equal);
    return equal ? m_entries[index].object : nullptr;
}

bool CStateCache::Insert(uint64_t key, const uint32_t* extension, host::gpu::Object* object)
{
    if (extension == nullptr)
        extension = kZeroExtension;
    if (m_count >= m_limit || object == nullptr)
        return false;
    bool equal = false;
    const int32_t index = LowerBound(key, extension, &equal);
    if (equal)
        return false;
    const uint32_t* stored = nullptr;
    if (m_blend) {
        // The entry keeps its own copy: the context's words change later.
        uint32_t* record = m_extensions + static_cast<uint64_t>(m_extensionCount) * kBlendExtensionWords;
        std::memcpy(record, extension, sizeof(uint32_t) * kBlendExtensionWords);
        ++m_extensionCount;
        stored = record;
    }
    const auto moved = static_cast<size_t>(m_count - index);
    std::memmove(m_keys + index + 1, m_keys + index, sizeof(uint64_t) * moved);
    std::memmove(m_entries + index + 1, m_entries + index, sizeof(Entry) * moved);
    m_keys[index] = key;
    m_entries[index] = Entry{stored, object};
    ++m_count;
    // Equal per-target blend keys share a slot chain; the index serves only
    // the other kinds, so it holds each key once.
    if (!m_blend)
        RebuildIndex();
    return true;
}

void CStateCache::Flush()
{
    for (int32_t index = 0; index < m_count; ++index)
        m_entries[index].object->Release();
    m_count = 0;
    m_extensionCount = 0;
    if (m_index != nullptr)
        std::memset(m_index, 0xFF, sizeof(int32_t) * (m_indexMask + 1));
}

}  // namespace qmgl
