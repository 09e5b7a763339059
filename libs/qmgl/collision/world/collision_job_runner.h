// qmgl::CCollisionJobRunner: a growable array of fixed-size job records, each
// with its own job function, filled by one or more producers, run as a whole
// (on an OpenMP team, on a caller's executor, or in order on the calling
// thread) and then walked by a cursor. The runner knows nothing of what a
// record holds.
//
// Thread rules: Append may run on several threads at once; Run and
// RunOnExecutor hold the runner's lock for the whole run, so a job must not
// call back into its own runner. RunSerial and Release take no lock and
// must not overlap anything else. Each job touches only its own record.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/world/collision_task.h"

namespace qmgl {

class IMemoryAllocator;

using CollisionJobFunction = void (*)(void* record);

// One job to append: `stride` bytes are copied from `record`.
struct S_COLLISION_JOB_DESC {
    const void* record = nullptr;
    CollisionJobFunction function = nullptr;  // never null
    uint32_t typeA = 0;                       // shape types of the pair; unread here
    uint32_t typeB = 0;
    uint64_t initialCapacity = 0;  // records of the first block
    uint64_t growth = 0;           // records added when full (0 counts as 1)
    uint8_t reserved = 0;
};

// Runs `count` consecutive records of a runner in order.
class CCollisionJobSliceTask final : public CCollisionTask {
public:
    CCollisionJobSliceTask(uint32_t count, uint8_t* firstRecord, uint32_t stride, CollisionJobFunction* firstFunction)
        : m_count(count), m_firstRecord(firstRecord), m_stride(stride), m_firstFunction(firstFunction)
    {
    }
    void Run() override;
    uint32_t GetCount() const { return m_count; }

private:
    uint32_t m_count;
    uint8_t* m_firstRecord;
    uint32_t m_stride;
    CollisionJobFunction* m_firstFunction;
};

class CCollisionJobRunner {
public:
    // The executor way hands out at most this many chunk tasks.
    static constexpr uint64_t kMaxChunks = 12;

    void Construct();
    bool Initialize(IMemoryAllocator* storageAllocator, IMemoryAllocator* taskAllocator);
    void SetStride(uint64_t stride) { m_stride = stride; }
    uint64_t GetStride() const { return m_stride; }
    // The OpenMP team size of Run (the processor count after Initialize).
    void SetWorkerCount(int64_t count) { m_workerCount = count < 1 ? 1 : count; }

    // False when the storage cannot grow (nothing appended).
    bool Append(const S_COLLISION_JOB_DESC& desc, float factor);
    bool Grow(IMemoryAllocator* allocator, uint64_t minimum, uint64_t step);

    bool Run();
    bool RunOnExecutor(ICollisionExecutor* executor);
    void RunSerial();

    // The next finished record in append order; null once all are walked,
    // and null while a run has not finished since the last append.
    void* Next();
    void ResetCursor();
    // Count back to 0 under the lock, before the next batch.
    void ResetCount();
    void Release();

    uint64_t GetCount() const { return m_count.load(std::memory_order_acquire); }
    uint64_t GetCompleted() const { return m_completed.load(std::memory_order_acquire); }
    uint64_t GetCapacity() const { return m_capacity; }
    bool IsDone() const { return GetCompleted() >= GetCount(); }
    void* GetRecord(uint64_t index) const { return m_records + index * m_stride; }
    CollisionJobFunction GetFunction(uint64_t index) const { return m_functions[index]; }

private:
    bool GrowTo(IMemoryAllocator* allocator, uint64_t minimumCapacity, uint64_t step);
    void RunRange(uint64_t count);

    std::atomic<uint64_t> m_count{0};
    std::atomic<uint64_t> m_completed{0};
    uint64_t m_cursor = 0;
    uint64_t m_stride = 0;
    uint64_t m_capacity = 0;
    int64_t m_workerCount = 1;
    CollisionJobFunction* m_functions = nullptr;
    uint8_t* m_records = nullptr;
    IMemoryAllocator* m_storageAllocator = nullptr;
    IMemoryAllocator* m_taskAllocator = nullptr;
    CCollisionSpinLock m_lock;
};

// Processors available to the OpenMP ways (1 in builds without OpenMP).
int64_t CollisionProcessorCount();
// Whether this build runs the OpenMP ways at all.
bool CollisionHasOpenMp();

}  // namespace qmgl
