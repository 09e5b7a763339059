#include "qmgl/model/ik/fbik_worker.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/model/ik/fbik_matrix.h"
#include "qmgl/model/ik/ik_settings.h"

namespace qmgl {
namespace {

// The worker's stack: the solver's frames are small, but the sanitizers need room.
constexpr uint32_t kFbIkWorkerStackBytes = 256 * 1024;
constexpr const char* kFbIkWorkerName = "FbIkWorker";

}  // namespace

CFbIkWorker::CFbIkWorker(IFbIkJob* owner, IMemoryAllocator* allocator) : m_owner(owner), m_allocator(allocator) {}

CFbIkWorker* CFbIkWorker::Start(IFbIkJob* owner, IMemoryAllocator* allocator)
{
    CEngineContext* engine = GetEngineContext();
    if (allocator == nullptr && engine != nullptr)
        allocator = engine->GetAllocator();
    if (owner == nullptr || allocator == nullptr || engine == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kFbIkAllocationCategory, 0};
    void* memory = allocator->AllocateAligned(sizeof(CFbIkWorker), alignof(CFbIkWorker), &tag);
    if (memory == nullptr)
        return nullptr;
    auto* worker = new (memory) CFbIkWorker(owner, allocator);
    worker->m_mutex = engine->CreateCriticalSection();
    CThreadObject* thread =
        worker->m_mutex == nullptr ? nullptr
                                   : engine->CreateThread(&CFbIkWorker::ThreadProc, worker, kFbIkWorkerStackBytes,
                                                          GetIkWorkerPriority(), 0, kFbIkWorkerName);
    if (thread == nullptr) {
        // No thread was started: Stop has only the mutex to release.
        Destroy(worker);
        return nullptr;
    }
    // Stop joins only a started thread.
    thread->Start();
    worker->m_thread = thread;
    return worker;
}

void CFbIkWorker::Destroy(CFbIkWorker* worker)
{
    if (worker == nullptr)
        return;
    worker->Stop();
    IMemoryAllocator* allocator = worker->m_allocator;
    worker->~CFbIkWorker();
    allocator->Free(worker);
}

void CFbIkWorker::Stop()
{
    if (m_thread != nullptr) {
        m_stop.exchange(1, std::memory_order_acq_rel);
        m_doneEvent.Reset();
        m_jobEvent.Set();
        // A running job finishes first; the thread then sees the flag.
        CThreadObject::Join(m_thread);
        CSafeResource::Release(m_thread);
        m_thread = nullptr;
    }
    if (m_mutex != nullptr) {
        CSafeResource::Release(m_mutex);
        m_mutex = nullptr;
    }
}

void CFbIkWorker::Post()
{
    std::lock_guard<std::mutex> lock(m_postLock);
    m_pending = true;
    m_doneEvent.Reset();
    m_jobEvent.Set();
}

void CFbIkWorker::Wait() { m_doneEvent.Wait(kInfiniteWait); }

void CFbIkWorker::Lock() { m_mutex->Enter(); }

void CFbIkWorker::Unlock() { m_mutex->Leave(); }

uint32_t CFbIkWorker::ThreadProc(CThreadObject*, void* argument)
{
    auto* worker = static_cast<CFbIkWorker*>(argument);
    for (;;) {
        worker->m_jobEvent.Wait(kInfiniteWait);
        int32_t stop = 1;
        if (worker->m_stop.compare_exchange_strong(stop, 0, std::memory_order_acq_rel))
            return 1;
        {
            std::lock_guard<std::mutex> lock(worker->m_postLock);
            worker->m_pending = false;
        }
        const bool solved = worker->m_owner->RunJob();
        worker->m_solved.fetch_add(solved ? 1 : 0, std::memory_order_relaxed);
        worker->m_runs.fetch_add(1, std::memory_order_release);
        // A post made while the job ran keeps the done event down: its run
        // is still to come, and Wait must not return before it.
        std::lock_guard<std::mutex> lock(worker->m_postLock);
        if (!worker->m_pending)
            worker->m_doneEvent.Set();
    }
}

}  // namespace qmgl
