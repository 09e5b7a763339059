// Layout jobs and the queue between the update side and the render side.
// Producers append jobs to the pending queue under the queue's lock; once a
// frame the render side moves them to the ready queue (sorted by descending
// priority) and runs them there. Jobs of a kind can be cancelled from
// either queue. Jobs run on the render thread inside the draw pass.
//
// A job reports 0 when done, 1 when it had nothing to do (both end it) and
// 2 when it must run again later.
//
// Thread rules: the pending queue is guarded by a lock, the ready queue by a
// flag that TransferAndSort only tries and everyone else waits for (a
// blocking wait, woken when the flag is given back). Lock order: the ready
// flag first, then the pending lock (TransferAndSort holds the flag while
// it takes the lock), never the other way round. A thread that holds the
// pending lock and asks for the ready flag is refused (counted, and an
// assertion in debug builds) instead of waiting for ever. The release
// queue has a flag of its own that only its drain tries.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/resource.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CAllocatorHolder;
class ILayoutRenderer;

enum LayoutJobResult : int32_t {
    kJobDone = 0,
    kJobNothing = 1,
    kJobAgain = 2,
};

class CLayoutJob {
public:
    virtual int32_t GetJobKind() const = 0;
    virtual int32_t GetPriority() const { return 0; }
    // Whether the job draws into `target` (its main render target).
    virtual bool RendersInto(const CResource* target) const
    {
        (void)target;
        return false;
    }
    // The renderer (by index) that must run the job; -1: any renderer.
    virtual int32_t GetRendererIndex() const { return -1; }
    // Runs on the render thread with the renderer that drains the queue.
    virtual int32_t Run(ILayoutRenderer* renderer) = 0;
    // Runs the destructor and gives the memory back.
    virtual void Destroy() = 0;

protected:
    virtual ~CLayoutJob() = default;
};

class CLayoutJobQueue final : public CResource {
public:
    static constexpr uint32_t kDefaultCapacity = 512;
    static constexpr int32_t kJobKindCount = 6;

    // A queue from `owner` whose queues live in `allocator` (512 entries
    // each), with one reference; null on failure.
    static CLayoutJobQueue* Create(IMemoryAllocator* owner, IMemoryAllocator* allocator);

    // Appends under the lock; false when the queue cannot take it (the job
    // is then the caller's).
    bool Post(CLayoutJob* job);
    // Producers that inspect the pending queue hold its lock through these.
    void EnterPending();
    void LeavePending();
    // True when the calling thread holds the pending lock.
    bool HoldsPending() const;
    // Objects destroyed later by DrainReleases (false: the caller keeps it).
    bool PostRelease(CLayoutJob* job);
    // Destroys the queued releases unless another thread is draining.
    void DrainReleases();
    // Destroys every pending job; the ready and release jobs too when their
    // flags can be had. The queue stays usable.
    void Reset();
    // Times a thread holding the pending lock asked for the ready flag.
    uint32_t GetLockOrderRefusals() const { return m_refusals.load(std::memory_order_relaxed); }
    uint32_t GetReleaseCount();
    // Pending to ready, in order, while the ready queue has room, then
    // sorted by descending priority. Does nothing when the ready flag is taken.
    void TransferAndSort();
    // Destroys the pending (ready) jobs of the kind, keeping the others in order.
    void CancelPending(int32_t kind);
    void CancelAllPending();
    // Destroys the pending jobs from position `first` on (the last posted),
    // keeping those before it.
    void CancelPendingFrom(uint32_t first);
    // Destroys the pending jobs that render into `target` (none of them has
    // started); the number destroyed.
    uint32_t CancelPendingInto(const CResource* target);
    // False (nothing cancelled) when the caller holds the pending lock.
    bool CancelReady(int32_t kind);
    bool CancelAllReady();
    // Runs every ready job once on `renderer`; those that report 2 stay.
    void RunReady(ILayoutRenderer* renderer);
    // For a runner that already holds the ready flag: as many steps as the
    // ready queue held jobs at the start, each on the job at the front. A job
    // of another renderer index goes to the back unrun; a job that reports
    // 0 or 1 leaves the queue and goes to `finished` (which takes it), 2 goes
    // to the back, any other result keeps it at the front for the next step.
    void RunReadyPass(ILayoutRenderer* renderer, void (*finished)(CLayoutJob* job, void* user), void* user);

    uint32_t GetPendingCount();
    uint32_t GetReadyCount();
    uint32_t GetReadyCapacity() const { return m_ready.GetCapacity(); }
    // Takes and gives back the ready flag (for runners that drain it themselves).
    bool TryLockReady();
    // Waits for the flag; false without waiting when the caller holds the
    // pending lock (that order can deadlock against TransferAndSort).
    bool LockReady();
    void UnlockReady();

    void Destroy() override;

private:
    CLayoutJobQueue(IMemoryAllocator* owner, CAllocatorHolder* holder);
    ~CLayoutJobQueue() override;
    static void CancelIn(prvt::S_SCL_ARRAY_EX<CLayoutJob*>* queue, int32_t kind, bool allKinds, bool everyJob);
    void SortReady();

    IMemoryAllocator* m_owner;
    CAllocatorHolder* m_holder;  // counted
    NativeCriticalSection m_lock;
    std::atomic<std::thread::id> m_lockOwner{};
    uint32_t m_lockDepth = 0;  // under m_lock
    std::atomic<uint32_t> m_readyFlag{0};
    std::atomic<uint32_t> m_releaseFlag{0};
    std::atomic<uint32_t> m_refusals{0};
    NativeCriticalSection m_releaseAdd;
    prvt::S_SCL_ARRAY_EX<CLayoutJob*> m_pending;
    prvt::S_SCL_ARRAY_EX<CLayoutJob*> m_ready;
    prvt::S_SCL_ARRAY_EX<CLayoutJob*> m_releases;
    // Sorting scratch, sized as the ready queue: each job's priority read
    // once (with its place), and the jobs in their new order.
    prvt::S_SCL_ARRAY_EX<uint64_t> m_sortKeys;
    prvt::S_SCL_ARRAY_EX<CLayoutJob*> m_sorted;
};

// The earlier name of the queue.
using CJobRunner = CLayoutJobQueue;

}  // namespace qmgl::scl
