#include "qmgl/device/pending_release_queue.h"

#include <cstring>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"
#include "qmgl/device/device_tags.h"

namespace qmgl {

void CPendingReleaseQueue::DestroyEntry(const S_PENDING_RELEASE& entry)
{
    if (entry.kind < 0 || entry.kind >= kReleaseKindLimit || entry.object == nullptr)
        return;
    // Acquired again while it waited: the new holder keeps it.
    if (entry.kind == kReleaseVertexFormat && entry.object->GetReferenceCount() != 0)
        return;
    entry.object->Destroy();
}

void CPendingReleaseQueue::Push(int32_t kind, CResource* object)
{
    if (m_count == m_capacity) {
        const uint32_t wanted = m_capacity == 0 ? kInitialCapacity : m_capacity + kGrowthStep;
        const uint64_t bytes = uint64_t{wanted} * sizeof(S_PENDING_RELEASE);
        void* grown = nullptr;
        if (m_allocator != nullptr)
            grown = m_entries == nullptr ? m_allocator->Allocate(bytes, &kDeviceTag)
                                         : m_allocator->Reallocate(m_entries, bytes, &kDeviceTag);
        if (grown == nullptr) {
            DestroyEntry(S_PENDING_RELEASE{kind, object});
            return;
        }
        m_entries = static_cast<S_PENDING_RELEASE*>(grown);
        m_capacity = wanted;
    }
    m_entries[m_count++] = S_PENDING_RELEASE{kind, object};
}

void CPendingReleaseQueue::Drain()
{
    // A destroy may queue more entries; they are drained in the same pass.
    while (m_count > 0) {
        const S_PENDING_RELEASE entry = m_entries[0];
        --m_count;
        std::memmove(m_entries, m_entries + 1, uint64_t{m_count} * sizeof(S_PENDING_RELEASE));
        DestroyEntry(entry);
    }
}

void CPendingReleaseQueue::Free()
{
    if (m_entries != nullptr && m_allocator != nullptr)
        m_allocator->Free(m_entries);
    m_entries = nullptr;
    m_count = 0;
    m_capacity = 0;
}

}  // namespace qmgl
