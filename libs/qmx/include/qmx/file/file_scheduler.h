// Runs file requests and callbacks strictly one after another on a thread
// of its own ("qmx::file::CAsyncScheduler"). A client posts, for example,
// open, read, close and a completion callback for a file handle and returns
// at once; the thread performs each request through the handle, waits for it
// to finish and only then starts the next, so a callback posted after a read
// runs once the read's data is in place. Reads and writes move data in chunks
// of the buffer size through two staging buffers, and a callback posted to
// the front runs between two chunks of a long read.
//
// Threads: any thread may post, cancel and flush (each entry is queued under
// the scheduler's lock). Every post waits for a free ring entry while the
// ring is full, except on the scheduler thread itself, where waiting could
// never end: there a post that finds the ring full is refused (false).
// Flush is refused on the scheduler thread. The last reference must not be
// released on the scheduler thread (its shutdown waits for that thread).
//
// Requests on a handle whose engine file failed, or that has a read fault,
// are skipped (a close too, so that a callback after it can still see the
// failure); the client learns of it from the handle. A client keeps its own
// reference to a handle while requests on it are queued.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "qmgl/core/resource.h"

namespace qmgl {
class CEngineContext;
class CThreadObject;
class IMemoryAllocator;
}  // namespace qmgl
namespace qmx::system {
class CSemaphore;
}
namespace qmx::task {
class CManager;
}

namespace qmx::file {

class CFileHandle;
struct S_ASYNC_REQUEST;

// A callback request's function; its argument is the only parameter.
using AsyncCallback = void (*)(void* argument);

struct S_ASYNC_SCHEDULER_PARAM {
    qmgl::IMemoryAllocator* allocator = nullptr;    // required; everything comes from it
    qmgl::CEngineContext* engineContext = nullptr;  // required; makes the thread
    // Optional; the data stages run on the scheduler thread in this build.
    qmx::task::CManager* taskManager = nullptr;
    int32_t requestCount = 0;   // ring entries, 1 to kMaxRequestCount
    int32_t bufferSize = 0;     // bytes per staging buffer, above 0; block-compressed
                                // reads need more than 16,384
    int32_t threadWord = 0;     // passed on to thread creation
    int32_t priorityIndex = 0;  // thread priority index 0-6
    // Optional 16,384-byte block of the caller. Blocks inflate straight into
    // the destination, so the scheduler needs no scratch and leaves it alone.
    uint8_t* decodeScratch = nullptr;
};

class CAsyncScheduler final : public qmgl::CSafeResource {
public:
    static constexpr int32_t kMaxRequestCount = 1 << 16;
    // Stack asked for the scheduler thread (the engine raises small stacks).
    static constexpr uint32_t kThreadStackSize = 80 * 1024;

    // One reference and a running thread, or null (nothing left allocated)
    // for a missing record, allocator or context, counts out of range, or
    // any failure to allocate or to start the thread.
    static CAsyncScheduler* Create(const S_ASYNC_SCHEDULER_PARAM* param);

    // Each post returns true once the entry is queued; false for missing
    // arguments, or on the scheduler thread when the ring is full. Posts that
    // name a handle count as pending on it until their entry finishes.
    bool PostCallback(AsyncCallback function, void* argument, void* owner);
    // A callback whose function never waits for a thread that may be posting
    // to this scheduler (it takes no lock held across a post here, and waits
    // for no event such a thread sets). The thread runs it without first
    // giving back the entries it finished, so a poster waiting for a free
    // entry is not woken for it but once a run, as between other entries.
    bool PostShortCallback(AsyncCallback function, void* argument, void* owner);
    // `path` must stay valid until the open has run; `value` is carried along.
    bool PostOpen(CFileHandle* handle, const char* path, int32_t openModeIndex,
                  int32_t priorityIndex, uint64_t value, void* owner);
    // For a handle opened in block-compressed mode, `size` counts decoded bytes.
    bool PostRead(CFileHandle* handle, void* destination, uint64_t size, void* owner);
    bool PostWrite(CFileHandle* handle, const void* source, uint64_t size, void* owner);
    bool PostClose(CFileHandle* handle, void* owner);
    bool PostHandleOperation(CFileHandle* handle, void* owner);
    // A callback ahead of every waiting request: it runs as soon as the
    // request the thread is inside ends (or between two chunks of a read or
    // write). Front callbacks posted while one runs go ahead of the rest too.
    bool PostCallbackFront(AsyncCallback function, void* argument, void* owner);

    // Queues a marker and blocks until the thread has reached it: every
    // request posted before has finished. Cancelling never touches markers.
    bool Flush();
    // Flush in two halves, so that a caller can flush several schedulers in
    // one wait: queues the marker and answers its ticket (0, nothing queued,
    // on the scheduler thread), then blocks until the thread has passed it.
    uint64_t PostMarker();
    void WaitForMarker(uint64_t ticket);
    // Turns every queued entry of `owner` (not null) into a cancelled one,
    // including a read or write between two chunks, which then stops (an
    // engine read still running is waited for and its file closed).
    // Cancelled callbacks do not run. Does not wait.
    void CancelRequests(void* owner);
    void CancelAll();

    bool IsHandleBusy(const CFileHandle* handle) const;
    // Entries queued or running (markers included); for diagnostics and tests.
    int32_t GetQueuedCount() const;
    // Passes the thread has made over its entries: one for every entry it
    // finishes and for every chunk a read or write moves. Equal answers a
    // while apart, with entries queued, mean the thread stands still.
    uint64_t GetStepCount() const { return m_steps.load(std::memory_order_relaxed); }

    // The scheduler thread (its full name is kept there); null once shut down.
    const qmgl::CThreadObject* GetThread() const { return m_thread.load(std::memory_order_acquire); }
    int32_t GetRequestCount() const { return m_requestCount; }
    int32_t GetBufferSize() const { return m_bufferSize; }

    // Flushes, ends the thread, and frees everything.
    void Destroy() override;

private:
    CAsyncScheduler() = default;
    ~CAsyncScheduler() override = default;

    static uint32_t ThreadMain(qmgl::CThreadObject* thread, void* argument);
    void FreeParts();
    bool IsSchedulerThread() const;
    bool Queue(const S_ASYNC_REQUEST& request, bool front);
    // Runs one pass over the entry; true when a read or write has more to do.
    bool RunRequest(S_ASYNC_REQUEST* request, int32_t kind);
    bool RunPlainRead(S_ASYNC_REQUEST* request);
    bool RunBlockRead(S_ASYNC_REQUEST* request);
    bool RunWrite(S_ASYNC_REQUEST* request);
    void RunCancelled(S_ASYNC_REQUEST* request);
    void CancelMatching(void* owner, bool all);
    void FinishEntry(uint32_t slot);
    // Announces the finished entries held back in m_heldSlots.
    void ReleaseHeldSlots();

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    qmx::task::CManager* m_taskManager = nullptr;
    S_ASYNC_REQUEST* m_ring = nullptr;
    uint8_t* m_stagingA = nullptr;  // A and B swap roles after every chunk;
    uint8_t* m_stagingB = nullptr;  // both belong to the scheduler thread
    uint8_t* m_decodeScratch = nullptr;
    // Cleared at shutdown: the thread leaves its loop when it sees null.
    std::atomic<qmgl::CThreadObject*> m_thread{nullptr};
    qmx::system::CSemaphore* m_work = nullptr;       // one unit per queued entry
    qmx::system::CSemaphore* m_freeSlots = nullptr;  // one unit per free entry
    int32_t m_requestCount = 0;
    int32_t m_bufferSize = 0;
    // Entries the thread has finished but not yet given back to m_freeSlots:
    // they go back in runs of a quarter of the ring, so that a poster waiting
    // for a slot wakes once a run rather than once an entry, and all of them
    // before the thread waits for work, runs a client's function or queues
    // an entry itself. Scheduler thread only.
    int32_t m_heldSlots = 0;
    // Counted by the scheduler thread, read by any thread as a sign of life
    // (nothing is published with it).
    std::atomic<uint64_t> m_steps{0};

    // Guards the ring's entries (except the progress words of the entry the
    // thread works on), the head and count, and the marker tickets.
    mutable std::mutex m_lock;
    std::condition_variable m_markerReached;  // with m_lock
    uint32_t m_head = 0;   // slot of the first unfinished entry
    uint32_t m_count = 0;  // unfinished entries from m_head on
    uint64_t m_markersPosted = 0;
    uint64_t m_markersDone = 0;
};

}  // namespace qmx::file
