// CFbIkWorker: the worker thread of one IK tree. The tree hands an
// iteration over with Post and collects it with Wait; the worker runs the
// tree's job (IFbIkJob::RunJob) once per wake-up and sleeps again. The
// worker also holds the tree's mutex (recursive), which the job takes for
// the whole iteration.
//
// Thread rules: Post, Wait and Destroy are called by the tree's owner on
// one thread. There is no queue: a Post while a job is pending or running
// adds at most one more run, and Wait returns only once that run is done
// too (the done signal is raised only when no post is left). The owner must not touch the tree's data while
// a posted job runs: it calls Wait first. The worker runs at the priority
// of GetIkWorkerPriority (recorded on the thread object).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "qmgl/core/native_event.h"

namespace qmgl {

class CCriticalSectionObject;
class CThreadObject;
class IMemoryAllocator;

// What the worker runs: one iteration of its tree. True when it solved.
class IFbIkJob {
public:
    virtual bool RunJob() = 0;

protected:
    ~IFbIkJob() = default;
};

class CFbIkWorker {
public:
    // The record from `allocator` (null: the engine context's), under the
    // IK's category, with its events, mutex and a started thread; null when
    // any of them fails (nothing is left then). Needs an engine context.
    static CFbIkWorker* Start(IFbIkJob* owner, IMemoryAllocator* allocator);
    // Stops the thread and frees the record (null is ignored). An idle
    // worker ends at once; a running job is not interrupted: Destroy waits
    // without limit until it returns, so a job must always end.
    static void Destroy(CFbIkWorker* worker);

    // Asks for one run of the job.
    void Post();
    // Waits until no posted job is left; returns at once when none was.
    void Wait();
    // The tree's mutex, for its job and for owners that share the tree.
    void Lock();
    void Unlock();
    // Jobs run so far, and how many of them answered true.
    uint32_t GetRunCount() const { return m_runs.load(std::memory_order_acquire); }
    uint32_t GetSolvedCount() const { return m_solved.load(std::memory_order_acquire); }

private:
    CFbIkWorker(IFbIkJob* owner, IMemoryAllocator* allocator);
    ~CFbIkWorker() = default;
    static uint32_t ThreadProc(CThreadObject* thread, void* argument);
    void Stop();

    IFbIkJob* m_owner;
    IMemoryAllocator* m_allocator;
    NativeEvent m_jobEvent{false, false};  // auto-reset: one pending wake-up at most
    NativeEvent m_doneEvent{true, true};   // manual-reset, set while no job is pending
    CThreadObject* m_thread = nullptr;
    CCriticalSectionObject* m_mutex = nullptr;
    // Set once by Stop (exchange), taken by the thread (compare-exchange 1 -> 0).
    std::atomic<int32_t> m_stop{0};
    // A post the thread has not yet taken up; it decides whether finishing
    // a job raises the done event. Guarded by m_postLock.
    std::mutex m_postLock;
    bool m_pending = false;
    // Written by the worker thread, read by anyone.
    std::atomic<uint32_t> m_runs{0};
    std::atomic<uint32_t> m_solved{0};
};

}  // namespace qmgl
