#include "system/resource/file/file_job_queue.h"

#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_loader.h"

namespace System {
namespace {

// Jobs in the first block of a queue.
constexpr uint32_t kFirstCapacity = 32;

}  // namespace

bool FileJobQueue::PushBack(const FileJob& job)
{
    if (m_count == m_capacity && !Grow())
        return false;
    m_jobs[(m_head + m_count) % m_capacity] = job;
    ++m_count;
    return true;
}

const FileJob& FileJobQueue::Front() const
{
    return m_jobs[m_head];
}

const FileJob& FileJobQueue::At(uint32_t index) const
{
    return m_jobs[(m_head + index) % m_capacity];
}

void FileJobQueue::PopFront()
{
    if (m_count == 0)
        return;
    m_head = (m_head + 1) % m_capacity;
    --m_count;
}

int32_t FileJobQueue::RemoveResource(const void* resource)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        const FileJob job = At(i);
        if (job.resource != resource)
            m_jobs[(m_head + kept++) % m_capacity] = job;
    }
    const auto removed = static_cast<int32_t>(m_count - kept);
    m_count = kept;
    return removed;
}

void FileJobQueue::FreeStorage()
{
    if (m_jobs != nullptr) {
        if (qmgl::IMemoryAllocator* arena = get_loadset_allocator())
            arena->Free(m_jobs);
    }
    m_jobs = nullptr;
    m_capacity = m_head = m_count = 0;
}

bool FileJobQueue::Grow()
{
    const uint64_t capacity = m_capacity == 0 ? kFirstCapacity : uint64_t{m_capacity} * 2;
    qmgl::IMemoryAllocator* arena = get_loadset_allocator();
    auto* jobs = capacity <= UINT32_MAX && arena != nullptr
                     ? static_cast<FileJob*>(arena->AllocateAligned(
                           capacity * sizeof(FileJob), alignof(FileJob), &qmgl::kDefaultTag))
                     : nullptr;
    if (jobs == nullptr) {
        OnAllocationFailure();
        return false;
    }
    for (uint32_t i = 0; i < m_count; ++i)
        jobs[i] = At(i);
    if (m_jobs != nullptr)
        arena->Free(m_jobs);
    m_jobs = jobs;
    m_capacity = static_cast<uint32_t>(capacity);
    m_head = 0;
    return true;
}

}  // namespace System
