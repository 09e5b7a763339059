// System::ResourceLoader: turns file jobs into asynchronous reads. Each
// loader owns a file scheduler (qmx::file::CAsyncScheduler) whose thread
// runs the posted open, seek, read, close and call requests strictly in
// posting order. Owners push jobs (a resource and its job operations) onto
// a loader's pending queue; the update thread starts at most one job per
// update step (Step, on the first loader), and the scheduler thread reads
// the whole file into a fresh image, hands the resource to the setup queue
// and completes the job.
//
// Two loaders exist while the application lives, in one static array built
// by CreateLoaders: the first (level 2) carries the load sets' files, the
// second (level 3) runs one priority step higher and is always served first.
//
// A pending job holds a reference to its resource, so that an owner may let
// go of a resource whose load is still queued without cancelling it: the
// loader then drops the job unstarted, and the resource goes the usual way.
//
// Thread rules: pending queues, Step, CancelAll and CancelJobs belong to the
// update thread (no lock); the in-flight queue is shared with the scheduler
// thread under the loader lock. Creation, Initialize and destruction run on
// the render thread while the update thread does not. Nothing here throws: a
// push that cannot get memory answers false. Queues live in
// System::get_loadset_allocator.
#pragma once
#include <cstdint>
#include <string>

#include "system/resource/file/file_job_queue.h"

namespace qmgl {
class CCriticalSectionObject;
class CEngineContext;
class CSafeResource;
class IMemoryAllocator;
}  // namespace qmgl
namespace qmx::file {
class CAsyncScheduler;
}

namespace System {

class FileData;
class ResourceLoader;

// Request slots of each loader's scheduler.
constexpr int32_t kLoaderRequestCount = 512;
// Bytes of each of the scheduler's staging buffers.
constexpr int32_t kLoaderBufferSize = 128 * 1024;
// Bytes of the loader's decode block handed to its scheduler.
constexpr uint64_t kLoaderDecodeBlockSize = 16 * 1024;
// Levels of the two loaders; a level is also the loader's open priority
// and its scheduler thread's priority index.
constexpr int32_t kFirstLoaderLevel = 2;
constexpr int32_t kSecondLoaderLevel = 3;

// The four operations of a job, one table per resource class.
struct FileJobOperations {
    // Posts the job's requests; false when it must be tried again later.
    bool (*start)(void* resource, ResourceLoader* loader, bool smallBuffer);
    // Flags the resource cancelled and cancels its queued requests.
    void (*cancel)(void* resource, ResourceLoader* loader);
    // Scheduler thread, after the job's requests: drops the handle and the
    // job's reference.
    void (*finish)(void* resource);
    FileData* (*fileData)(void* resource);
    // The resource's count: its pending jobs hold references to it.
    qmgl::CSafeResource* (*counted)(void* resource);
};

struct FileJob {
    void* resource = nullptr;  // a reference while pending (see above)
    const FileJobOperations* operations = nullptr;
    bool smallBuffer = false;  // image from the 1 MiB file-buffer arena
};

class ResourceLoader {
public:
    ResourceLoader();
    // Flushes the scheduler (every posted request and completion has run),
    // empties both queues and releases the scheduler and the lock.
    ~ResourceLoader();
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // Builds both loaders in their static storage, initialised with levels
    // 2 and 3, and publishes them (destroying published ones first). False,
    // with nothing published, when a lock or scheduler cannot be made.
    static bool CreateLoaders(qmgl::CEngineContext* context);
    // Destroys the second loader, then the first, and unpublishes them.
    static void DestroyLoaders();
    // The published loader 0 or 1, or null.
    static ResourceLoader* Get(int32_t number);

    // A new lock and a new scheduler (requests, thread word, level as above);
    // the previous ones are released. False when either cannot be made.
    bool Initialize(qmgl::CEngineContext* context, int32_t requestCount, int32_t threadWord,
                    int32_t level);

    // One update step, on the first loader with the second beside it: starts
    // at most one job over both, the second's first. True while the second
    // has work pending or in flight, else the first's start result. A job at
    // the head whose reference is the resource's last is dropped unstarted
    // (its owner let go) and the next one is tried in the same step.
    bool Step(ResourceLoader* second);
    // The same with the published second loader.
    bool Step();

    // Appends a job to the pending queue (update thread), which takes a
    // reference to the resource. False, taking none, when the queue cannot
    // grow.
    bool PushJob(void* resource, const FileJobOperations* operations, bool smallBuffer);
    template <class T>
    bool Queue(T* resource, bool smallBuffer = false);

    // Cancels every job in flight (oldest first) and drops the pending ones
    // with their references.
    void CancelAll();
    // Cancels a resource's requests and removes its pending jobs (and their
    // references), keeping the order of the rest.
    void CancelJobs(void* resource, const FileJobOperations* operations);
    template <class T>
    void CancelJobs(T* resource);

    int32_t GetLevel() const { return m_level; }
    qmx::file::CAsyncScheduler* GetScheduler() const { return m_scheduler; }
    int32_t GetPendingCount() const { return m_pending.Size(); }
    // Takes the loader lock.
    int32_t GetInFlightCount() const;
    bool HasWork() const { return !m_pending.Empty() || GetInFlightCount() != 0; }
    // Grows with every step the loader's loads make: a job taken off the
    // pending queue (started or dropped), and every entry the scheduler
    // finishes or chunk it reads. The same answer a while apart, with work
    // left, means the loads stand still (update thread).
    uint64_t GetProgress() const;
    // The path of the load the others wait behind: the oldest in flight,
    // else the first pending; empty without work. Takes the loader lock.
    std::string GetOldestLoadPath() const;

    // The job operations of a resource class T: a System::NonGraphicsResource
    // or System::GraphicsResource that also derives from System::FileData
    // (system/file_load_job.h defines them).
    template <class T>
    static const FileJobOperations* OperationsOf();
    template <class T>
    static bool StartLoad(void* resource, ResourceLoader* loader, bool smallBuffer);
    template <class T>
    static void CancelJob(void* resource, ResourceLoader* loader);
    template <class T>
    static void FinishJob(void* resource);

    // What a start needs of a resource, gathered by the class's StartLoad.
    struct LoadRequest {
        void* resource;                 // the owner of every request posted
        qmgl::CSafeResource* counted;   // the job's reference goes here
        FileData* fileData;
        qmgl::IMemoryAllocator* ownAllocator;
        const FileJobOperations* operations;
        void (*pushSetup)(void* resource);  // hands the resource to the setup queue
        // False when the push goes to the stream-set manager, whose sink may wait.
        bool shortPush;
    };
    // The start operation's work, shared by every resource class.
    bool StartFileLoad(const LoadRequest& request, bool smallBuffer);
    // Scheduler thread: pops the oldest in-flight job and finishes it.
    static void CompleteHead(void* loader);
    // Marks every queued request of the resource cancelled.
    void CancelRequestsOf(void* resource);
    // The finish operation's work: releases the handle, ends the in-flight
    // state and drops the job's reference.
    static void FinishFileLoad(FileData* fileData, qmgl::CSafeResource* counted);

private:
    bool StartHead();
    // Pops the head job and drops its reference.
    void DropHead();
    void ReleaseParts();

    // Guards m_inFlight only (update thread appends, scheduler thread pops).
    qmgl::CCriticalSectionObject* m_lock = nullptr;
    qmx::file::CAsyncScheduler* m_scheduler = nullptr;
    uint8_t* m_decodeBlock = nullptr;  // from the file-handle arena
    FileJobQueue m_pending;
    FileJobQueue m_inFlight;
    int32_t m_level = kFirstLoaderLevel;
    // Jobs taken off the pending queue (update thread).
    uint64_t m_jobsTaken = 0;
};

template <class T>
bool ResourceLoader::Queue(T* resource, bool smallBuffer)
{
    return PushJob(resource, OperationsOf<T>(), smallBuffer);
}

template <class T>
void ResourceLoader::CancelJobs(T* resource)
{
    CancelJobs(resource, OperationsOf<T>());
}

}  // namespace System
