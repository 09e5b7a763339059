#include "qmgl/collision/world/collision_job_runner.h"

#include <cstring>
#include <new>

#include "qmgl/collision/collision_memory.h"
#include "qmgl/core/memory_allocator.h"

#if defined(QM_HAVE_OPENMP)
#include <omp.h>
#endif

namespace qmgl {

int64_t CollisionProcessorCount()
{
#if defined(QM_HAVE_OPENMP)
    return omp_get_num_procs();
#else
    return 1;
#endif
}

bool CollisionHasOpenMp()
{
#if defined(QM_HAVE_OPENMP)
    return true;
#else
    return false;
#endif
}

void CCollisionJobSliceTask::Run()
{
    for (uint32_t i = 0; i < m_count; ++i)
        m_firstFunction[i](m_firstRecord + uint64_t{i} * m_stride);
}

void CCollisionJobRunner::Construct()
{
    m_count.store(0);
    m_completed.store(0);
    m_cursor = 0;
    m_stride = 0;
    m_capacity = 0;
    m_workerCount = 1;
    m_functions = nullptr;
    m_records = nullptr;
    m_storageAllocator = nullptr;
    m_taskAllocator = nullptr;
}

bool CCollisionJobRunner::Initialize(IMemoryAllocator* storageAllocator, IMemoryAllocator* taskAllocator)
{
    m_storageAllocator = storageAllocator;
    m_taskAllocator = taskAllocator;
    SetWorkerCount(CollisionProcessorCount());
    return true;
}

bool CCollisionJobRunner::GrowTo(IMemoryAllocator* allocator, uint64_t minimumCapacity, uint64_t step)
{
    // A growth step of 0 would never reach the count.
    if (step == 0)
        step = 1;
    const uint64_t count = GetCount();
    uint64_t capacity = m_capacity != 0 ? m_capacity : (step > minimumCapacity ? step : minimumCapacity);
    if (capacity == 0)
        capacity = 1;
    while (capacity < count + 1)
        capacity += step;
    const uint64_t each = m_stride + sizeof(CollisionJobFunction);
    if (capacity > UINT64_MAX / each)
        return false;
    auto* block = static_cast<uint8_t*>(allocator->AllocateAligned(capacity * each, 16, &kCollisionSystemTag));
    if (block == nullptr)
        return false;
    auto* functions = reinterpret_cast<CollisionJobFunction*>(block + capacity * m_stride);
    if (m_records != nullptr) {
        std::memcpy(block, m_records, m_capacity * m_stride);
        std::memcpy(functions, m_functions, m_capacity * sizeof(CollisionJobFunction));
        allocator->Free(m_records);
    }
    m_records = block;
    m_functions = functions;
    m_capacity = capacity;
    return true;
}

bool CCollisionJobRunner::Grow(IMemoryAllocator* allocator, uint64_t minimum, uint64_t step)
{
    CCollisionSpinLockScope scope(&m_lock);
    return GrowTo(allocator, minimum, step);
}

bool CCollisionJobRunner::Append(const S_COLLISION_JOB_DESC& desc, float factor)
{
    CCollisionSpinLockScope scope(&m_lock);
    const uint64_t count = GetCount();
    if (count >= m_capacity) {
        const auto initial = static_cast<uint64_t>(static_cast<float>(desc.initialCapacity) * factor);
        if (!GrowTo(m_storageAllocator, initial, desc.growth))
            return false;
    }
    m_functions[count] = desc.function;
    std::memcpy(m_records + count * m_stride, desc.record, m_stride);
    m_count.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void CCollisionJobRunner::RunRange(uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i)
        m_functions[i](m_records + i * m_stride);
}

bool CCollisionJobRunner::Run()
{
    CCollisionSpinLockScope scope(&m_lock);
    m_completed.store(0, std::memory_order_release);
    const auto count = static_cast<int64_t>(GetCount());
#if defined(QM_HAVE_OPENMP)
    if (count >= 1) {
        CollisionJobFunction* functions = m_functions;
        uint8_t* records = m_records;
        const uint64_t stride = m_stride;
#pragma omp parallel for schedule(dynamic, 1) num_threads(static_cast<int>(m_workerCount))
        for (int64_t i = 0; i < count; ++i)
            functions[i](records + static_cast<uint64_t>(i) * stride);
    }
#else
    if (count >= 1)
        RunRange(static_cast<uint64_t>(count));
#endif
    m_completed.store(static_cast<uint64_t>(count), std::memory_order_release);
    return true;
}

bool CCollisionJobRunner::RunOnExecutor(ICollisionExecutor* executor)
{
    CCollisionSpinLockScope scope(&m_lock);
    m_completed.store(0, std::memory_order_release);
    if (m_functions == nullptr)
        return true;
    const uint64_t count = GetCount();
    const uint64_t chunks = count < kMaxChunks ? count : kMaxChunks;
    const uint64_t perChunk = (count + kMaxChunks - 1) / kMaxChunks;
    void* memory = chunks == 0 ? nullptr
                               : m_taskAllocator->AllocateAligned(chunks * sizeof(CCollisionJobSliceTask), 16,
                                                                  &kCollisionSystemTag);
    if (chunks != 0 && memory == nullptr) {
        // Without task memory the jobs still run, here: a dispatcher waits
        // for completed to reach count.
        RunRange(count);
        m_completed.store(count, std::memory_order_release);
        return true;
    }
    auto* tasks = static_cast<CCollisionJobSliceTask*>(memory);
    executor->Begin(static_cast<uint32_t>(chunks));
    uint64_t first = 0;
    for (uint64_t c = 0; c < chunks; ++c) {
        const uint64_t remaining = count - first;
        const uint64_t size = remaining < perChunk ? remaining : perChunk;
        ::new (&tasks[c]) CCollisionJobSliceTask(static_cast<uint32_t>(size), m_records + first * m_stride,
                                                 static_cast<uint32_t>(m_stride), m_functions + first);
        executor->Submit(&tasks[c]);
        first += size;
    }
    executor->Wait();
    m_completed.store(count, std::memory_order_release);
    for (uint64_t c = 0; c < chunks; ++c)
        tasks[c].~CCollisionJobSliceTask();
    m_taskAllocator->Free(memory);
    return true;
}

void CCollisionJobRunner::RunSerial()
{
    m_completed.store(0, std::memory_order_release);
    if (m_functions == nullptr)
        return;
    const uint64_t count = GetCount();
    RunRange(count);
    m_completed.store(count, std::memory_order_release);
}

void* CCollisionJobRunner::Next()
{
    if (GetCompleted() < GetCount())
        return nullptr;
    CCollisionSpinLockScope scope(&m_lock);
    if (m_cursor >= GetCount())
        return nullptr;
    return m_records + (m_cursor++) * m_stride;
}

void CCollisionJobRunner::ResetCursor()
{
    CCollisionSpinLockScope scope(&m_lock);
    m_cursor = 0;
}

void CCollisionJobRunner::ResetCount()
{
    CCollisionSpinLockScope scope(&m_lock);
    m_count.store(0, std::memory_order_release);
}

void CCollisionJobRunner::Release()
{
    if (m_records != nullptr && m_storageAllocator != nullptr)
        m_storageAllocator->Free(m_records);
    m_records = nullptr;
    m_functions = nullptr;
    m_capacity = 0;
    m_count.store(0);
    m_cursor = 0;
    m_completed.store(0);
}

}  // namespace qmgl
