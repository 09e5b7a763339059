// Creation, posting, cancelling, flushing and shutdown of the file scheduler.
#include "qmx/file/file_scheduler.h"

#include <new>

#include "async_request.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmx/file/file_handle.h"
#include "qmx/system/semaphore.h"

namespace qmx::file {
namespace {

constexpr uint64_t kObjectAlignment = 16;
constexpr uint64_t kRingAlignment = 8;
constexpr uint64_t kStagingAlignment = 16;
constexpr const char* kThreadName = "qmx::file::CAsyncScheduler";

qmx::system::CSemaphore* MakeSemaphore(const S_ASYNC_SCHEDULER_PARAM& param, int32_t initial,
                                       const char* name)
{
    qmx::system::S_SEMAPHORE_PARAM semaphore;
    semaphore.allocator = param.allocator;
    semaphore.engineContext = param.engineContext;
    semaphore.initialCount = initial;
    semaphore.maximumCount = param.requestCount;
    semaphore.name = name;
    return qmx::system::CSemaphore::Create(&semaphore);
}

}  // namespace

CAsyncScheduler* CAsyncScheduler::Create(const S_ASYNC_SCHEDULER_PARAM* param)
{
    if (param == nullptr || param->allocator == nullptr || param->engineContext == nullptr ||
        param->requestCount < 1 || param->requestCount > kMaxRequestCount ||
        param->bufferSize < 1)
        return nullptr;
    qmgl::IMemoryAllocator* allocator = param->allocator;
    void* memory = allocator->AllocateAlignedCleared(sizeof(CAsyncScheduler), kObjectAlignment,
                                                     &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    auto* scheduler = new (memory) CAsyncScheduler;
    scheduler->m_allocator = allocator;
    scheduler->m_taskManager = param->taskManager;
    scheduler->m_decodeScratch = param->decodeScratch;
    scheduler->m_requestCount = param->requestCount;
    scheduler->m_bufferSize = param->bufferSize;

    const auto count = static_cast<uint64_t>(param->requestCount);
    const auto bufferSize = static_cast<uint64_t>(param->bufferSize);
    void* ring = allocator->AllocateAligned(count * sizeof(S_ASYNC_REQUEST), kRingAlignment,
                                            &qmgl::kDefaultTag);
    if (ring != nullptr) {
        scheduler->m_ring = static_cast<S_ASYNC_REQUEST*>(ring);
        for (uint64_t i = 0; i < count; ++i)
            new (&scheduler->m_ring[i]) S_ASYNC_REQUEST;
    }
    scheduler->m_stagingA = static_cast<uint8_t*>(
        allocator->AllocateAligned(bufferSize, kStagingAlignment, &qmgl::kDefaultTag));
    scheduler->m_stagingB = static_cast<uint8_t*>(
        allocator->AllocateAligned(bufferSize, kStagingAlignment, &qmgl::kDefaultTag));
    scheduler->m_work = MakeSemaphore(*param, 0, "file scheduler work");
    scheduler->m_freeSlots = MakeSemaphore(*param, param->requestCount, "file scheduler slots");
    qmgl::CThreadObject* thread = nullptr;
    if (scheduler->m_ring != nullptr && scheduler->m_stagingA != nullptr &&
        scheduler->m_stagingB != nullptr && scheduler->m_work != nullptr &&
        scheduler->m_freeSlots != nullptr)
        thread = param->engineContext->CreateThread(&CAsyncScheduler::ThreadMain, scheduler,
                                                    kThreadStackSize, param->priorityIndex,
                                                    static_cast<uint32_t>(param->threadWord),
                                                    kThreadName);
    if (thread == nullptr) {
        scheduler->FreeParts();
        scheduler->~CAsyncScheduler();
        allocator->Free(memory);
        return nullptr;
    }
    // Everything the thread reads is in place before it may run.
    scheduler->m_thread.store(thread, std::memory_order_release);
    thread->Start();
    qmgl::CSafeResource::AddRef(scheduler);
    return scheduler;
}

void CAsyncScheduler::FreeParts()
{
    if (m_work != nullptr)
        qmgl::CSafeResource::Release(m_work);
    if (m_freeSlots != nullptr)
        qmgl::CSafeResource::Release(m_freeSlots);
    m_work = m_freeSlots = nullptr;
    m_allocator->Free(m_stagingB);
    m_allocator->Free(m_stagingA);
    m_allocator->Free(m_ring);
    m_stagingA = m_stagingB = nullptr;
    m_ring = nullptr;
}

void CAsyncScheduler::Destroy()
{
    Flush();
    qmgl::CThreadObject* thread = m_thread.exchange(nullptr, std::memory_order_acq_rel);
    if (thread != nullptr) {
        // The thread wakes, sees the cleared member and leaves its loop.
        m_work->Release(1);
        qmgl::CThreadObject::Join(thread);
        qmgl::CSafeResource::Release(thread);
    }
    FreeParts();
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~CAsyncScheduler();
    allocator->Free(this);
}

bool CAsyncScheduler::Queue(const S_ASYNC_REQUEST& request, bool front)
{
    // Only the scheduler thread frees entries, so it must never wait for one.
    if (IsSchedulerThread())
        ReleaseHeldSlots();
    const bool taken = IsSchedulerThread() ? m_freeSlots->TryWait() : m_freeSlots->Wait(0);
    if (!taken)
        return false;
    if (request.handle != nullptr)
        request.handle->AddPendingRequest();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto size = static_cast<uint32_t>(m_requestCount);
        uint32_t slot = 0;
        if (front) {
            // The thread keeps the slot it works on, so moving the head back
            // under it loses nothing (FinishEntry closes the gap).
            m_head = (m_head + size - 1) % size;
            slot = m_head;
        } else {
            slot = (m_head + m_count) % size;
        }
        m_ring[slot] = request;
        ++m_count;
    }
    m_work->Release(1);
    return true;
}

namespace {

S_ASYNC_REQUEST Request(int32_t kind, CFileHandle* handle, void* owner)
{
    S_ASYNC_REQUEST request;
    request.kind = kind;
    request.handle = handle;
    request.owner = owner;
    return request;
}

S_ASYNC_REQUEST CallRequest(AsyncCallback function, void* argument, void* owner)
{
    S_ASYNC_REQUEST request = Request(kRequestCall, nullptr, owner);
    request.function = function;
    request.argument = argument;
    return request;
}

// A read or write: `data` is the destination or the source.
S_ASYNC_REQUEST TransferRequest(int32_t kind, CFileHandle* handle, const void* data,
                                uint64_t size, void* owner)
{
    S_ASYNC_REQUEST request = Request(kind, handle, owner);
    // A write's source is only read from: the engine writes it out.
    request.data = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
    request.remaining = size;
    return request;
}

}  // namespace

bool CAsyncScheduler::PostCallback(AsyncCallback function, void* argument, void* owner)
{
    return Queue(CallRequest(function, argument, owner), false);
}

bool CAsyncScheduler::PostShortCallback(AsyncCallback function, void* argument, void* owner)
{
    S_ASYNC_REQUEST request = CallRequest(function, argument, owner);
    request.waitsForNoPoster = true;
    return Queue(request, false);
}

bool CAsyncScheduler::PostCallbackFront(AsyncCallback function, void* argument, void* owner)
{
    return Queue(CallRequest(function, argument, owner), true);
}

bool CAsyncScheduler::PostOpen(CFileHandle* handle, const char* path, int32_t openModeIndex,
                               int32_t priorityIndex, uint64_t value, void* owner)
{
    if (handle == nullptr || path == nullptr)
        return false;
    S_ASYNC_REQUEST request = Request(kRequestOpen, handle, owner);
    request.path = path;
    request.openModeIndex = openModeIndex;
    request.priorityIndex = priorityIndex;
    request.value = value;
    return Queue(request, false);
}

bool CAsyncScheduler::PostRead(CFileHandle* handle, void* destination, uint64_t size, void* owner)
{
    if (handle == nullptr || (destination == nullptr && size != 0))
        return false;
    return Queue(TransferRequest(kRequestRead, handle, destination, size, owner), false);
}

bool CAsyncScheduler::PostWrite(CFileHandle* handle, const void* source, uint64_t size,
                                void* owner)
{
    if (handle == nullptr || (source == nullptr && size != 0))
        return false;
    return Queue(TransferRequest(kRequestWrite, handle, source, size, owner), false);
}

bool CAsyncScheduler::PostClose(CFileHandle* handle, void* owner)
{
    return handle != nullptr && Queue(Request(kRequestClose, handle, owner), false);
}

bool CAsyncScheduler::PostHandleOperation(CFileHandle* handle, void* owner)
{
    return handle != nullptr && Queue(Request(kRequestHandleOperation, handle, owner), false);
}

bool CAsyncScheduler::Flush()
{
    const uint64_t ticket = PostMarker();
    if (ticket == 0)
        return false;
    WaitForMarker(ticket);
    return true;
}

uint64_t CAsyncScheduler::PostMarker()
{
    // The thread would wait for itself.
    if (IsSchedulerThread() || !m_freeSlots->Wait(0))
        return 0;
    uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ticket = ++m_markersPosted;
        S_ASYNC_REQUEST& marker = m_ring[(m_head + m_count) % static_cast<uint32_t>(m_requestCount)];
        marker = S_ASYNC_REQUEST{};
        marker.kind = kRequestMarker;
        marker.ticket = ticket;
        ++m_count;
    }
    m_work->Release(1);
    return ticket;
}

void CAsyncScheduler::WaitForMarker(uint64_t ticket)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_markerReached.wait(guard, [&] { return m_markersDone >= ticket; });
}

void CAsyncScheduler::CancelRequests(void* owner)
{
    // A null owner names no request: ownerless entries are completions that
    // must always run.
    if (owner != nullptr)
        CancelMatching(owner, false);
}

void CAsyncScheduler::CancelAll()
{
    CancelMatching(nullptr, true);
}

void CAsyncScheduler::CancelMatching(void* owner, bool all)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto size = static_cast<uint32_t>(m_requestCount);
    for (uint32_t i = 0; i < m_count; ++i) {
        S_ASYNC_REQUEST& entry = m_ring[(m_head + i) % size];
        // A cancelled marker would leave its Flush waiting for ever.
        if ((all || entry.owner == owner) && entry.kind != kRequestMarker &&
            entry.kind != kRequestDone)
            entry.kind = kRequestCancelled;
    }
}

bool CAsyncScheduler::IsHandleBusy(const CFileHandle* handle) const
{
    return handle != nullptr && handle->GetPendingRequestCount() != 0;
}

int32_t CAsyncScheduler::GetQueuedCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int32_t>(m_count);
}

}  // namespace qmx::file
