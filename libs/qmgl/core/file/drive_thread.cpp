#include "qmgl/core/file/drive_thread.h"

#include "host/os/clock.h"
#include "host/os/thread.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/transfer_step.h"
#include "qmgl/core/thread_object.h"

namespace qmgl {
namespace {

struct DriveTuning {
    uint64_t readChunk;           // a read that does not continue the last one
    uint64_t readChunkContinued;  // a read that continues where the last one stopped
    uint64_t writeChunk;          // 0: the drive takes no writes
    uint64_t writeChunkContinued;
    int32_t readBurst;            // chunks in a row before the handle yields its queue
    int32_t writeBurst;
    uint32_t driveCode;
    const char* name;
};

// Optical drives seek slowly: small first chunks, then long runs of larger
// ones. Fixed and network drives move half a megabyte at a time.
constexpr DriveTuning kTuning[kDriveKindCount] = {
    {0x20000, 0x40000, 0, 0, 30, 0, kDriveCodeDisc, "QmglFsThread_Disc"},
    {0x80000, 0x80000, 0x80000, 0x80000, 10, 10, kDriveCodeHdd, "QmglFsThread_Hdd"},
    {0x80000, 0x80000, 0x80000, 0x80000, 10, 10, kDriveCodeNw, "QmglFsThread_Nw"},
};

// The set-up record's priorities -2..2 are entries 1..5 of the engine's
// thread priority table.
constexpr int32_t kPriorityIndexOffset = 3;
// Nice steps a serving caller may lie below the drive thread: below normal
// (+2) and lowest (+4) serve, idle (+19) does not.
constexpr int kServeNiceMargin = 4;
// A thread that has just worked lingers in waits of this many milliseconds
// before it sleeps without a limit. At each tick it serves a record posted
// without a wake that has waited through a whole tick; it sleeps once a tick
// finds nothing queued and nothing posted since the tick before.
constexpr uint32_t kLingerTickMs = 1;
// Ticks a record posted without a wake waits at most before the thread
// serves it (posted during one tick, served at the end of the next).
constexpr uint64_t kUnwokenTicks = 2;
// A caller that waits this soon after posting waits "at once". Only such a
// caller's next request goes without a wake: one that works in between (a
// decoder reading its next chunk) keeps the drive thread reading meanwhile,
// and what a deferred request can lose is bounded by this gap.
constexpr int64_t kAtOnceNanoseconds = 20000;

// The calling thread's nice value, asked of the system once per thread
// (threads take their priority when they start): a waiting caller looks at
// it for every request, and the two system calls cost more than a small read.
int CallerNice()
{
    constexpr int kUnknown = 100;
    thread_local int nice = kUnknown;
    if (nice == kUnknown)
        nice = host::os::CurrentThreadNice();
    return nice;
}

}  // namespace

CFileSystem::CDriveThread::CDriveThread(CFileSystem* owner, int32_t kind)
    : fileSystem(owner), driveKind(kind)
{
    pseudoMount.index = -1;
}

uint32_t CFileSystem::CDriveThread::GetDriveCode() const
{
    return kTuning[driveKind].driveCode;
}

int32_t CFileSystem::CDriveThread::Start(int32_t priority, uint32_t stackSize)
{
    ScopedCriticalSection guard(lock);
    if (running.load(std::memory_order_relaxed))
        return kFileAlreadyDone;
    pseudoMount.name[0] = 0;
    pseudoMount.directory[0] = 0;
    pseudoMount.currentPath[0] = 0;
    pseudoMount.thread = this;
    const DriveTuning& tuning = kTuning[driveKind];
    readChunk = tuning.readChunk;
    readChunkContinued = tuning.readChunkContinued;
    writeChunk = tuning.writeChunk;
    writeChunkContinued = tuning.writeChunkContinued;
    readBurst = tuning.readBurst;
    writeBurst = tuning.writeBurst;
    lingering = false;
    postedSinceTick = false;

    CEngineContext* context = GetEngineContext();
    if (context == nullptr)
        return kFileThreadFailed;
    running.store(true, std::memory_order_release);
    thread = context->CreateThread(&ThreadProcedure, this, stackSize,
                                   priority + kPriorityIndexOffset, 0, tuning.name);
    if (thread == nullptr) {
        running.store(false, std::memory_order_release);
        pseudoMount.thread = nullptr;
        return kFileThreadFailed;
    }
    thread->Start();
    return kFileOk;
}

bool CFileSystem::CDriveThread::Post(CHandle* handle, int32_t priority, bool wake)
{
    bool wakeNow = false;
    {
        ScopedCriticalSection guard(lock);
        if (!running.load(std::memory_order_relaxed) || priority < 0 ||
            priority >= kFilePriorityCount || handle->queueIndex >= 0)
            return false;
        // A lingering thread looks at its queue within two ticks: a record
        // whose caller will likely wait for it at once (and then serve it)
        // goes without the wake, which costs the poster more than a small read.
        bool deferred = false;
        if (wake && lingering) {
            ScopedCriticalSection handleGuard(handle->lock);
            deferred = handle->waitsAtOnce && handle->kind == kHandleKindFile &&
                       (handle->mode & kFileModeMirror) == 0 && !handle->viaMirror;
        }
        Append(handle, priority);
        handle->queueTick = tick;
        handle->queueTime.store(0, std::memory_order_relaxed);
        handle->queueUnwoken = !wake || deferred;
        postedSinceTick = true;
        // The holder of the turn finds the record in its loop or wakes the
        // thread for it when it gives the turn back (GiveTurn, under this lock).
        wakeNow = wake && !deferred && !turnHeld.load(std::memory_order_relaxed);
    }
    // Sent once the lock is left: the woken thread takes the lock first
    // thing, and finding the poster still inside would cost a second wake.
    // A late wake finds the record served or the turn held, and sleeps again.
    if (wakeNow)
        wakeEvent.Set();
    // Taken once the wake is out: its cost is the poster's, not a delay of
    // the caller's coming for the request.
    if (wake)
        handle->queueTime.store(host::os::QueryCounter(), std::memory_order_relaxed);
    return true;
}

void CFileSystem::CDriveThread::WakeFor(const CHandle* handle)
{
    ScopedCriticalSection guard(lock);
    if (!turnHeld.load(std::memory_order_relaxed) &&
        handle->queueThread.load(std::memory_order_relaxed) == this && handle->queueUnwoken)
        wakeEvent.Set();
}

int32_t CFileSystem::CDriveThread::Stop()
{
    lock.Enter();
    if (!running.load(std::memory_order_relaxed)) {
        lock.Leave();
        return kFileOk;
    }
    if (AnyQueued()) {
        lock.Leave();
        return kFileBusy;
    }
    running.store(false, std::memory_order_release);
    wakeEvent.Set();
    // Left before the join: a turn already under way may still need it.
    lock.Leave();
    CThreadObject::Join(thread);
    CSafeResource::Release(thread);
    thread = nullptr;
    pseudoMount.thread = nullptr;
    return kFileOk;
}

uint32_t CFileSystem::CDriveThread::ThreadProcedure(CThreadObject* /*thread*/, void* argument)
{
    auto* self = static_cast<CDriveThread*>(argument);
    self->threadNice.store(host::os::CurrentThreadNice(), std::memory_order_relaxed);
    // An idle thread sleeps on its event: every post sets it, so no request
    // waits, and a waiting thread leaves the core to the caller that posts.
    // When a waiting caller holds the turn, the thread sleeps again: the
    // caller sets the event when it gives the turn back with work left.
    for (;;) {
        const bool woken = self->Sleep();
        if (!self->running.load(std::memory_order_acquire))
            return 0;
        if (!self->TakeTurn(woken))
            continue;
        while (self->RunTurn(true, nullptr)) {
        }
        self->GiveTurn(false);
    }
}

bool CFileSystem::CDriveThread::Sleep()
{
    bool linger = false;
    {
        ScopedCriticalSection guard(lock);
        linger = lingering;
    }
    if (!linger) {
        wakeEvent.Wait(kInfiniteWait);
        ScopedCriticalSection guard(lock);
        lingering = true;
        postedSinceTick = false;
        return true;
    }
    const bool woken = wakeEvent.Wait(kLingerTickMs) == WaitResult::Signaled;
    ScopedCriticalSection guard(lock);
    if (woken)
        return true;
    ++tick;
    // Posts of records without a wake are allowed only while the thread
    // lingers: it stops under this lock, so a later post wakes it.
    if (!postedSinceTick && !AnyQueued())
        lingering = false;
    postedSinceTick = false;
    return false;
}

bool CFileSystem::CDriveThread::TakeTurn(bool woken)
{
    // A look without the lock first: a caller serving its own request holds
    // the lock often, and the woken thread would only queue behind it.
    if (turnHeld.load(std::memory_order_relaxed))
        return false;
    ScopedCriticalSection guard(lock);
    if (turnHeld.load(std::memory_order_relaxed))
        return false;
    if (!woken) {
        // A tick serves only a record that has waited through a whole tick:
        // one posted just now is likely about to be served by its caller.
        const CHandle* head = NextHead();
        if (head == nullptr || head->queueTick + kUnwokenTicks > tick)
            return false;
    }
    turnHeld.store(true, std::memory_order_relaxed);
    return true;
}

void CFileSystem::CDriveThread::GiveTurn(bool wakeForMirror)
{
    ScopedCriticalSection guard(lock);
    turnHeld.store(false, std::memory_order_relaxed);
    // A caller that served skipped the mirror cache's fills: the thread runs them.
    if (AnyQueued() || (wakeForMirror && fileSystem->m_mirrorCache != nullptr))
        wakeEvent.Set();
}

CFileSystem::CHandle* CFileSystem::CDriveThread::NextHead()
{
    Refile();
    for (int32_t queue = kFilePriorityCount - 1; queue >= 0; --queue) {
        if (queueHead[queue] != nullptr)
            return queueHead[queue];
    }
    return nullptr;
}

void CFileSystem::CDriveThread::ServeWhileNext(CHandle* handle)
{
    bool plainFile = false;
    {
        // Only plain file requests: device callbacks and mirrored reads keep
        // to the drive thread they were written for.
        ScopedCriticalSection handleGuard(handle->lock);
        plainFile = handle->kind == kHandleKindFile && (handle->mode & kFileModeMirror) == 0 &&
                    !handle->viaMirror;
    }
    // A caller a few nice steps below the drive thread (a below-normal file
    // scheduler) still serves: the two sleeping hand-offs it spares cost far
    // more than its smaller share of a busy machine. Only an idle-class
    // caller, which may not run at all for long stretches, leaves the work
    // to the drive thread.
    if (!plainFile ||
        CallerNice() > threadNice.load(std::memory_order_relaxed) + kServeNiceMargin) {
        WakeFor(handle);
        return;
    }
    {
        ScopedCriticalSection guard(lock);
        if (!running.load(std::memory_order_relaxed) || turnHeld.load(std::memory_order_relaxed) ||
            handle->queueThread.load(std::memory_order_relaxed) != this)
            return;  // the holder of the turn wakes the thread for what is left
        if (NextHead() != handle) {
            // Another record goes first: the drive thread serves both.
            if (handle->queueUnwoken)
                wakeEvent.Set();
            return;
        }
        turnHeld.store(true, std::memory_order_relaxed);
        // A request posted to run on its own (not a waited one) counts when
        // its caller came for it at once.
        const int64_t posted = handle->queueTime.load(std::memory_order_relaxed);
        servingAtOnce = posted != 0 && host::os::QueryCounter() - posted < kAtOnceNanoseconds;
    }
    // RunTurn serves nothing but `handle`, so a record posted meanwhile with a
    // higher priority ends the loop and is left to the drive thread.
    while (RunTurn(false, handle)) {
        ScopedCriticalSection guard(lock);
        if (handle->queueThread.load(std::memory_order_relaxed) != this || NextHead() != handle)
            break;
    }
    GiveTurn(true);
}

bool CFileSystem::CDriveThread::RunTurn(bool mirrorTurn, const CHandle* only)
{
    CHandle* toRelease = nullptr;
    CHandle* toMove = nullptr;  // a mirrored read that goes on on its own drive
    lock.Enter();
    CHandle* head = NextHead();
    if (head == nullptr) {
        lock.Leave();
        // A thread with nothing queued still writes the mirror cache's fills.
        if (mirrorTurn)
            fileSystem->MirrorTurn(this);
        return AnyQueuedLocked();
    }
    if (only != nullptr && head != only) {
        lock.Leave();
        return true;
    }
    uint32_t state = 0;
    uint64_t value = 0;
    int32_t kind = kHandleKindNone;
    {
        ScopedCriticalSection handleGuard(head->lock);
        state = head->state;
        value = head->handle;
        kind = head->kind;
        // Whether the caller waited at once and serves the request itself;
        // when it came late, or the drive thread got there first, the next
        // request wakes the thread.
        head->waitsAtOnce = only != nullptr && servingAtOnce;
    }
    switch (state) {
    case kHandleOpening: {
        lock.Leave();
        const int32_t result = kind == kHandleKindSearch ? fileSystem->RunSearchOpenStep(head)
                                                         : fileSystem->RunOpenStep(head);
        lock.Enter();
        lastHandle = value;
        burstCount = 0;
        lastPosition = 0;
        Remove(head);
        CompleteRequest(head, result);
        break;
    }
    case kHandleClosing: {
        lock.Leave();
        const int32_t result = fileSystem->RunCloseStep(head);
        lock.Enter();
        lastHandle = 0;
        burstCount = 0;
        lastPosition = 0;
        Remove(head);
        if (result < 0)
            CompleteRequest(head, result);
        else
            toRelease = head;  // released below, outside this lock
        break;
    }
    case kHandleReading:
        if (kind == kHandleKindSearch) {
            lock.Leave();
            const int32_t result = fileSystem->RunSearchNextStep(head);
            lock.Enter();
            if (value == lastHandle && lastPosition == 0) {
                ++burstCount;
            } else {
                lastHandle = value;
                burstCount = 1;
            }
            lastPosition = 0;
            Remove(head);
            CompleteRequest(head, result);
        } else {
            toMove = RunTransfer(head, false);
        }
        break;
    case kHandleWriting:
        RunTransfer(head, true);
        break;
    case kHandleFlushing: {
        lock.Leave();
        const int32_t result = fileSystem->RunFlushStep(head);
        lock.Enter();
        lastHandle = 0;
        Remove(head);
        CompleteRequest(head, result);
        break;
    }
    case kHandleCancelling:
        Remove(head);
        CompleteRequest(head, kFileCancelled);
        break;
    default:
        Remove(head);
        CompleteRequest(head, kFileNotQueued);
        break;
    }
    const bool more = AnyQueued();
    lock.Leave();
    if (toRelease != nullptr)
        fileSystem->ReleaseHandle(toRelease, false);
    if (toMove != nullptr)
        fileSystem->MoveToOwnDrive(toMove);
    if (mirrorTurn)
        fileSystem->MirrorTurn(this);
    return more;
}

CFileSystem::CHandle* CFileSystem::CDriveThread::RunTransfer(CHandle* head, bool write)
{
    uint64_t value = 0;
    uint64_t position = 0;
    CFile* file = nullptr;
    bool isDevice = false;
    uint32_t mode = 0;
    {
        ScopedCriticalSection handleGuard(head->lock);
        value = head->handle;
        position = head->position;
        file = head->file;
        isDevice = head->kind == kHandleKindDevice;
        mode = head->mode;
    }
    uint64_t deviceChunk = 0;
    uint64_t deviceChunkContinued = 0;
    int32_t deviceBurst = 0;
    if (isDevice) {
        ScopedCriticalSection fileGuard(file->lock);
        deviceChunk = write ? file->device.writeChunk : file->device.readChunk;
        deviceChunkContinued = write ? file->device.writeChunkContinued
                                     : file->device.readChunkContinued;
        deviceBurst = write ? file->device.writeBurst : file->device.readBurst;
    }
    const bool continued = value == lastHandle && position == lastPosition;
    uint64_t chunk = write ? (continued ? writeChunkContinued : writeChunk)
                           : (continued ? readChunkContinued : readChunk);
    const uint64_t deviceOverride = continued ? deviceChunkContinued : deviceChunk;
    if (deviceOverride != 0)
        chunk = deviceOverride;

    lock.Leave();
    const int64_t result =
        write ? fileSystem->RunWriteStep(head, chunk) : fileSystem->RunReadStep(head, chunk);
    lock.Enter();

    if (continued) {
        ++burstCount;
    } else {
        lastHandle = value;
        burstCount = 1;
    }
    {
        ScopedCriticalSection handleGuard(head->lock);
        lastPosition = head->position;
    }
    if (result == kStepMovesToOwnDrive) {
        Remove(head);
        return head;
    }
    if (result <= 0) {
        if ((mode & kFileModeMirror) != 0 && !isDevice) {
            // The mirror cache may still be writing from the caller's buffer.
            lock.Leave();
            fileSystem->MirrorWaitForFill(head);
            lock.Enter();
        }
        Remove(head);
        CompleteRequest(head, static_cast<int32_t>(result));
        return nullptr;
    }
    const int32_t burst = deviceBurst >= 1 ? deviceBurst : (write ? writeBurst : readBurst);
    if (burstCount >= burst) {
        if (head->queueNext != nullptr) {
            const int32_t queue = head->queueIndex;
            Remove(head, false);
            Append(head, queue);
        } else {
            burstCount = 0;
        }
    }
    return nullptr;
}

void CFileSystem::CDriveThread::Refile()
{
    for (int32_t queue = kFilePriorityCount - 1; queue >= 0; --queue) {
        CHandle* record = queueHead[queue];
        while (record != nullptr) {
            CHandle* next = record->queueNext;
            int32_t priority = 0;
            {
                ScopedCriticalSection handleGuard(record->lock);
                priority = record->priority;
            }
            if (priority >= 0 && priority < kFilePriorityCount && priority != queue) {
                Remove(record, false);
                Append(record, priority);
            }
            record = next;
        }
    }
}

void CFileSystem::CDriveThread::Append(CHandle* handle, int32_t queue)
{
    handle->queueThread.store(this, std::memory_order_relaxed);
    handle->queueIndex = queue;
    handle->queueNext = nullptr;
    handle->queuePrev = queueTail[queue];
    if (queueTail[queue] != nullptr)
        queueTail[queue]->queueNext = handle;
    else
        queueHead[queue] = handle;
    queueTail[queue] = handle;
}

void CFileSystem::CDriveThread::Remove(CHandle* handle, bool leaving)
{
    const int32_t queue = handle->queueIndex;
    if (queue < 0)
        return;
    if (handle->queuePrev != nullptr)
        handle->queuePrev->queueNext = handle->queueNext;
    else
        queueHead[queue] = handle->queueNext;
    if (handle->queueNext != nullptr)
        handle->queueNext->queuePrev = handle->queuePrev;
    else
        queueTail[queue] = handle->queuePrev;
    handle->queuePrev = nullptr;
    handle->queueNext = nullptr;
    handle->queueIndex = -1;
    if (leaving)
        handle->queueThread.store(nullptr, std::memory_order_relaxed);
}

bool CFileSystem::CDriveThread::AnyQueuedLocked()
{
    ScopedCriticalSection guard(lock);
    return AnyQueued();
}

bool CFileSystem::CDriveThread::AnyQueued() const
{
    for (const CHandle* head : queueHead) {
        if (head != nullptr)
            return true;
    }
    return false;
}

}  // namespace qmgl
