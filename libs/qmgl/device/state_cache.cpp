#include "qmgl/device/state_cache.h"

#include <cstring>

#include "host/gpu/object.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/state_keys.h"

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
    m_entries = static_cast<Entry*>(
        allocator->AllocateCleared(sizeof(Entry) * static_cast<uint64_t>(capacity), &kStateCacheTag));
    if (m_entries == nullptr)
        return false;
    if (blend) {
        m_extensions = static_cast<uint32_t*>(allocator->AllocateCleared(
            sizeof(uint32_t) * kBlendExtensionWords * static_cast<uint64_t>(capacity), &kDeviceTag));
        if (m_extensions == nullptr) {
            allocator->Free(m_entries);
            m_entries = nullptr;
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
        m_allocator->Free(m_entries);
        m_allocator->Free(m_extensions);
    }
    m_entries = nullptr;
    m_extensions = nullptr;
    m_limit = 0;
}

int CStateCache::Compare(const Entry& entry, uint64_t key, const uint32_t* extension) const
{
    if (entry.key != key)
        return entry.key < key ? -1 : 1;
    if (!m_blend || (key & blend_key::kPerTarget) == 0)
        return 0;
    // Per-target blend keys: the extension words decide, as signed words.
    for (uint32_t word = 0; word < kBlendExtensionWords; ++word) {
        const int32_t a = static_cast<int32_t>(entry.extension[word]);
        const int32_t b = static_cast<int32_t>(extension[word]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

int32_t CStateCache::LowerBound(uint64_t key, const uint32_t* extension, bool* equal) const
{
    int32_t low = 0;
    int32_t high = m_count;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (Compare(m_entries[middle], key, extension) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    *equal = low < m_count && Compare(m_entries[low], key, extension) == 0;
    return low;
}

host::gpu::Object* CStateCache::Find(uint64_t key, const uint32_t* extension) const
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
    std::memmove(m_entries + index + 1, m_entries + index, sizeof(Entry) * static_cast<size_t>(m_count - index));
    m_entries[index] = Entry{key, stored, object};
    ++m_count;
    return true;
}

void CStateCache::Flush()
{
    for (int32_t index = 0; index < m_count; ++index)
        m_entries[index].object->Release();
    m_count = 0;
    m_extensionCount = 0;
}

}  // namespace qmgl
