// Handle records: validation of handle values, binding and release, posting
// requests and waiting for them, and the small handle queries.
#include <atomic>

#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"

namespace qmgl {
namespace {

// Process-wide: its low five bits become the check value of each new handle.
// Changed only under the binding file system's lock.
std::atomic<uint32_t> g_handleCounter{1};

// A handle value is the record's address times eight plus a check value.
constexpr uint64_t kHandleAddressFactor = 8;
constexpr uint32_t kHandleCheckValues = 32;
constexpr uint64_t kSmallestHandle = 64;

void ClearRequest(CFileSystem::CHandle* handle)
{
    handle->buffer = nullptr;
    handle->remaining = 0;
    handle->requestPosition = 0;
    handle->viaMirror = false;
}

}  // namespace

CFileSystem::CHandle* CFileSystem::FindHandle(uint64_t value)
{
    if (value < kSmallestHandle || m_handles == nullptr)
        return nullptr;
    const uintptr_t address = static_cast<uintptr_t>(value / kSmallestHandle * kHandleAddressFactor);
    const auto first = reinterpret_cast<uintptr_t>(m_handles);
    const uintptr_t end = first + static_cast<uintptr_t>(m_handleCount) * sizeof(CHandle);
    if (address < first || address >= end || (address - first) % sizeof(CHandle) != 0)
        return nullptr;
    auto* handle = reinterpret_cast<CHandle*>(address);
    ScopedCriticalSection guard(handle->lock);
    return handle->handle == value ? handle : nullptr;
}

CFileSystem::CFile* CFileSystem::TakeFreeFile()
{
    for (int32_t i = 0; i < m_fileCount; ++i) {
        ScopedCriticalSection guard(m_files[i].lock);
        if (m_files[i].openCount <= 0)
            return &m_files[i];
    }
    return nullptr;
}

CFileSystem::CHandle* CFileSystem::TakeFreeHandle()
{
    for (int32_t i = 0; i < m_handleCount; ++i) {
        ScopedCriticalSection guard(m_handles[i].lock);
        if (m_handles[i].handle == 0)
            return &m_handles[i];
    }
    return nullptr;
}

namespace {

// Called under the file record's lock.
void ClearFile(CFileSystem::CFile* file)
{
    file->kind = kFileKindUnused;
    file->nativeHandle = kNoNativeHandle;
    file->deviceHandle = nullptr;
    file->mount = nullptr;
    file->openCount = 0;
}

}  // namespace

void CFileSystem::FreeFile(CFile* file)
{
    ScopedCriticalSection guard(file->lock);
    ClearFile(file);
}

int32_t CFileSystem::BindHandle(CHandle* handle, CFile* file, CMount* mount, int32_t kind,
                                uint32_t mode, int32_t priority, bool range)
{
    {
        ScopedCriticalSection guard(handle->lock);
        if (handle->handle != 0)
            return kFileNotQueued;
    }
    {
        ScopedCriticalSection guard(file->lock);
        const int32_t expected = kind == kHandleKindFile     ? kFileKindFile
                                 : kind == kHandleKindSearch ? kFileKindSearch
                                                             : kFileKindDevice;
        if (file->kind != expected || (!range && file->openCount > 1))
            return kFileNotQueued;
    }
    if (mount != nullptr) {
        ScopedCriticalSection guard(mount->lock);
        if (handle->mountLinked)
            return kFileNotQueued;
        handle->mountNext = nullptr;
        handle->mountPrev = mount->openTail;
        if (mount->openTail != nullptr)
            mount->openTail->mountNext = handle;
        else
            mount->openHead = handle;
        mount->openTail = handle;
        handle->mountLinked = true;
    }
    ScopedCriticalSection guard(handle->lock);
    ClearRequest(handle);
    handle->mode = mode;
    handle->file = file;
    handle->mount = mount;
    handle->priority = priority;
    handle->kind = kind;
    handle->base = 0;
    handle->size = 0;
    handle->position = 0;
    handle->isRange = false;
    handle->error = 0;
    handle->state = kHandleFree;
    handle->waitsAtOnce = false;
    handle->searchInfo = nullptr;
    handle->searchMount = nullptr;
    const uint32_t check = g_handleCounter.fetch_add(1, std::memory_order_relaxed) % kHandleCheckValues;
    handle->handle = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)) * kHandleAddressFactor + check;
    handle->doneEvent.Set();
    return kFileOk;
}

void CFileSystem::ReleaseHandle(CHandle* handle, bool closeHere)
{
    bool runClose = false;
    CMount* mount = nullptr;
    CFile* file = nullptr;
    {
        ScopedCriticalSection guard(handle->lock);
        if (closeHere && handle->state != kHandleFree && handle->state != kHandleOpening) {
            handle->state = kHandleClosing;
            runClose = true;
        }
        mount = handle->mount;
        file = handle->file;
    }
    if (runClose)
        RunCloseStep(handle);
    if (mount != nullptr) {
        ScopedCriticalSection guard(mount->lock);
        if (handle->mountLinked) {
            if (handle->mountPrev != nullptr)
                handle->mountPrev->mountNext = handle->mountNext;
            else
                mount->openHead = handle->mountNext;
            if (handle->mountNext != nullptr)
                handle->mountNext->mountPrev = handle->mountPrev;
            else
                mount->openTail = handle->mountPrev;
            handle->mountPrev = nullptr;
            handle->mountNext = nullptr;
            handle->mountLinked = false;
        }
    }
    if (file != nullptr) {
        // Lowered and cleared in one step: a free record is never taken by
        // an open on another thread and then cleared under it.
        ScopedCriticalSection guard(file->lock);
        if (--file->openCount <= 0)
            ClearFile(file);
    }
    ScopedCriticalSection guard(handle->lock);
    handle->handle = 0;
    handle->kind = kHandleKindNone;
    handle->state = kHandleFree;
    handle->priority = kFileDefaultPriority;
    handle->error = 0;
    handle->mount = nullptr;
    handle->file = nullptr;
    handle->base = 0;
    handle->size = 0;
    handle->position = 0;
    handle->isRange = false;
    handle->searchInfo = nullptr;
    handle->searchMount = nullptr;
    ClearRequest(handle);
    handle->doneEvent.Set();
}

int32_t CFileSystem::PostRequest(CHandle* handle, int32_t priority, CDriveThread* thread,
                                 bool wake)
{
    if (thread == nullptr) {
        ScopedCriticalSection guard(handle->lock);
        thread = handle->mount != nullptr ? handle->mount->thread : nullptr;
    }
    if (thread != nullptr && thread->Post(handle, priority, wake))
        return kFileOk;
    ScopedCriticalSection guard(handle->lock);
    handle->state = kHandleFailed;
    handle->error = kFileNotQueued;
    handle->doneEvent.Set();
    return kFileNotQueued;
}

void CFileSystem::WaitForDone(CHandle* handle)
{
    // Called with m_lock held once; the wait happens outside it, and the
    // count lets shutdown wait until every waiter has read its result.
    ++m_waiters;
    m_lock.Leave();
    // A request still queued on an idle drive thread is served here, on the
    // waiting thread, rather than handed to the drive thread and back. A
    // request posted without a wake gets it there when it is left to the
    // drive thread.
    if (CDriveThread* serving = handle->queueThread.load(std::memory_order_acquire))
        serving->ServeWhileNext(handle);
    handle->doneEvent.Wait(kInfiniteWait);
    m_lock.Enter();
    // The event stays set but while a shutdown waits (it resets it first).
    if (--m_waiters == 0 && m_state.load(std::memory_order_relaxed) != 1)
        m_waitersGone.Set();
}

int32_t CFileSystem::WaitForRequest(CHandle* handle)
{
    WaitForDone(handle);
    ScopedCriticalSection guard(handle->lock);
    if (handle->state == kHandleReady)
        return kFileOk;
    if (handle->state == kHandleFailed)
        return handle->error;
    return kFileNotQueued;
}

int32_t CFileSystem::PostAndWait(CHandle* handle, int32_t priority, bool async, CDriveThread* thread)
{
    // A waiting caller serves its own request: the drive thread is woken
    // only when the request is left to it.
    const int32_t result = PostRequest(handle, priority, thread, async);
    if (result != kFileOk || async)
        return result;
    return WaitForRequest(handle);
}

int32_t CFileSystem::PostOpen(CHandle* handle, uint64_t value, int32_t priority, bool async,
                              uint64_t* handleOut, bool keepFailed)
{
    int32_t result = PostRequest(handle, priority, nullptr, async);
    if (result != kFileOk) {
        ReleaseHandle(handle, false);
        return result;
    }
    if (!async && keepFailed) {
        // The handle's state tells how the open ended.
        WaitForDone(handle);
    } else if (!async) {
        result = WaitForRequest(handle);
        if (result != kFileOk) {
            ReleaseHandle(handle, true);
            return result;
        }
    }
    *handleOut = value;
    return kFileOk;
}

void CFileSystem::CompleteRequest(CHandle* handle, int32_t result)
{
    ScopedCriticalSection guard(handle->lock);
    if (result == kFileOk) {
        handle->state = kHandleReady;
    } else {
        handle->state = kHandleFailed;
        handle->error = result;
    }
    handle->doneEvent.Set();
}

int32_t CFileSystem::Wait(uint64_t value, int32_t* state)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    WaitForDone(handle);
    if (state != nullptr) {
        ScopedCriticalSection handleGuard(handle->lock);
        *state = static_cast<int32_t>(handle->handle == value ? handle->state : kHandleFree);
    }
    return kFileOk;
}

int32_t CFileSystem::CancelLocked(uint64_t value, bool noWait)
{
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    {
        ScopedCriticalSection guard(handle->lock);
        if (handle->handle != value)
            return kFileInvalidHandle;
        if (handle->state < kHandleOpening || handle->state > kHandleCancelling)
            return kFileNothingToCancel;
        handle->state = kHandleCancelling;
    }
    if (!noWait)
        WaitForDone(handle);
    return kFileOk;
}

int32_t CFileSystem::Cancel(uint64_t value, bool noWait)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    return CancelLocked(value, noWait);
}

int32_t CFileSystem::GetState(uint64_t value, int32_t* error)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return -1;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return 0;
    ScopedCriticalSection handleGuard(handle->lock);
    if (handle->handle != value)
        return 0;
    if (error != nullptr)
        *error = handle->error;
    return static_cast<int32_t>(handle->state);
}

int32_t CFileSystem::ClearError(uint64_t value)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    ScopedCriticalSection handleGuard(handle->lock);
    if (handle->handle == value && handle->state == kHandleFailed)
        handle->state = kHandleReady;
    return kFileOk;
}

uint64_t CFileSystem::GetPosition(uint64_t value)
{
    ScopedCriticalSection guard(m_lock);
    CHandle* handle = IsReady() ? FindHandle(value) : nullptr;
    if (handle == nullptr)
        return 0;
    ScopedCriticalSection handleGuard(handle->lock);
    if (handle->handle != value || handle->kind == kHandleKindSearch)
        return 0;
    const bool moving = handle->state == kHandleReading || handle->state == kHandleWriting;
    return moving ? handle->position + handle->remaining : handle->position;
}

uint64_t CFileSystem::GetFileSize(uint64_t value)
{
    ScopedCriticalSection guard(m_lock);
    CHandle* handle = IsReady() ? FindHandle(value) : nullptr;
    if (handle == nullptr)
        return 0;
    ScopedCriticalSection handleGuard(handle->lock);
    if (handle->handle != value || handle->kind == kHandleKindSearch)
        return 0;
    if (handle->state == kHandleWriting && handle->position + handle->remaining > handle->size)
        return handle->position + handle->remaining;
    return handle->size;
}

int32_t CFileSystem::SetPriority(uint64_t value, int32_t priority)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    ScopedCriticalSection handleGuard(handle->lock);
    if (handle->handle != value)
        return kFileInvalidHandle;
    if (handle->state == kHandleFree)
        return kFileNotOpen;
    // A queued request moves to its new queue at the drive thread's next
    // turn; a value outside 0..7 fails the next request.
    handle->priority = priority;
    return kFileOk;
}

int32_t CFileSystem::GetPriority(uint64_t value)
{
    ScopedCriticalSection guard(m_lock);
    CHandle* handle = IsReady() ? FindHandle(value) : nullptr;
    if (handle == nullptr)
        return kFileDefaultPriority;
    ScopedCriticalSection handleGuard(handle->lock);
    return handle->handle == value ? handle->priority : kFileDefaultPriority;
}

uint32_t CFileSystem::GetMode(uint64_t value)
{
    ScopedCriticalSection guard(m_lock);
    CHandle* handle = IsReady() ? FindHandle(value) : nullptr;
    if (handle == nullptr)
        return 0;
    ScopedCriticalSection handleGuard(handle->lock);
    return handle->handle == value ? handle->mode : 0;
}

}  // namespace qmgl
