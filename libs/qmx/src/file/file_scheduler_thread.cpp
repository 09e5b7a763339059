// The scheduler thread: takes the entry at the head of the ring, runs it,
// and finishes it, one entry after another.
#include <algorithm>
#include <utility>

#include "async_request.h"
#include "qmx/file/file_handle.h"
#include "qmx/file/file_scheduler.h"
#include "qmx/system/semaphore.h"

namespace qmx::file {
namespace {

// The scheduler whose thread is the calling thread, if any.
thread_local const CAsyncScheduler* t_runningScheduler = nullptr;

}  // namespace

bool CAsyncScheduler::IsSchedulerThread() const
{
    return t_runningScheduler == this;
}

uint32_t CAsyncScheduler::ThreadMain(qmgl::CThreadObject* /*thread*/, void* argument)
{
    auto* scheduler = static_cast<CAsyncScheduler*>(argument);
    if (scheduler == nullptr)
        return 1;
    t_runningScheduler = scheduler;
    // One work unit is taken per entry before it starts; a read or write
    // between two chunks is resumed without one.
    scheduler->m_work->Wait(0);
    while (scheduler->m_thread.load(std::memory_order_acquire) != nullptr) {
        uint32_t slot = 0;
        S_ASYNC_REQUEST* request = nullptr;
        int32_t kind = kRequestDone;
        {
            std::lock_guard<std::mutex> guard(scheduler->m_lock);
            slot = scheduler->m_head;
            request = &scheduler->m_ring[slot];
            kind = request->kind;
        }
        const bool more = scheduler->RunRequest(request, kind);
        scheduler->m_steps.fetch_add(1, std::memory_order_relaxed);
        if (more)
            continue;
        scheduler->FinishEntry(slot);
        if (!scheduler->m_work->TryWait()) {
            scheduler->ReleaseHeldSlots();
            scheduler->m_work->Wait(0);
        }
    }
    t_runningScheduler = nullptr;
    return 0;
}

void CAsyncScheduler::FinishEntry(uint32_t slot)
{
    CFileHandle* handle = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto size = static_cast<uint32_t>(m_requestCount);
        handle = m_ring[slot].handle;
        m_ring[slot].handle = nullptr;
        // Front callbacks posted while this entry ran sit between the head
        // and its slot: move them up by one over it, so that the ring keeps
        // every entry and no gap.
        for (uint32_t at = slot; at != m_head;) {
            const uint32_t before = (at + size - 1) % size;
            m_ring[at] = m_ring[before];
            at = before;
        }
        m_ring[m_head] = S_ASYNC_REQUEST{};
        m_head = (m_head + 1) % size;
        --m_count;
    }
    if (handle != nullptr)
        handle->RemovePendingRequest();
    if (++m_heldSlots >= std::max(1, m_requestCount / 4))
        ReleaseHeldSlots();
}

void CAsyncScheduler::ReleaseHeldSlots()
{
    if (m_heldSlots > 0)
        m_freeSlots->Release(m_heldSlots);
    m_heldSlots = 0;
}

bool CAsyncScheduler::RunRequest(S_ASYNC_REQUEST* request, int32_t kind)
{
    CFileHandle* handle = request->handle;
    switch (kind) {
    case kRequestCall:
        // The function may wait for a thread that waits for a slot, unless
        // its poster promised otherwise.
        if (!request->waitsForNoPoster)
            ReleaseHeldSlots();
        if (request->function != nullptr)
            request->function(request->argument);
        return false;
    case kRequestCancelled:
        RunCancelled(request);
        return false;
    case kRequestClose:
        if (handle != nullptr && handle->GetState() != kHandleStateFailed)
            handle->CloseAndWait();
        return false;
    case kRequestHandleOperation:
        ReleaseHeldSlots();
        if (handle != nullptr && handle->RunHandleOperation(m_taskManager))
            handle->WaitIdle();
        return false;
    case kRequestMarker: {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (request->ticket > m_markersDone)
                m_markersDone = request->ticket;
        }
        m_markerReached.notify_all();
        return false;
    }
    case kRequestOpen:
        if (handle != nullptr && handle->GetState() != kHandleStateFailed)
            handle->OpenAndWait(request->path, request->openModeIndex, request->priorityIndex);
        return false;
    case kRequestRead:
        if (handle == nullptr)
            return false;
        return handle->GetOpenModeIndex() == kOpenModeBlockCompressed ? RunBlockRead(request)
                                                                       : RunPlainRead(request);
    case kRequestWrite:
        return handle != nullptr && RunWrite(request);
    default:
        return false;
    }
}

void CAsyncScheduler::RunCancelled(S_ASYNC_REQUEST* request)
{
    CFileHandle* handle = request->handle;
    if (handle == nullptr)
        return;
    // A block-compressed read leaves a chunk reading into a staging buffer
    // between passes: it must end before the buffer serves anything else.
    if (request->chunkInFlight || handle->GetState() == kHandleStateReading) {
        request->chunkInFlight = false;
        handle->WaitIdle();
        handle->Close();
        handle->WaitIdle();
    }
}

}  // namespace qmx::file
