#include "system/resource/resource_loader.h"

#include <atomic>
#include <new>
#include <string>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/load_report.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"
#include "qmgl/core/thread_object.h"
#include "system/resource/section_lock.h"
#include "qmx/file/file_handle.h"
#include "qmx/file/file_scheduler.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_data.h"

namespace System {
namespace {

constexpr int32_t kLoaderCount = 2;

// The published loaders: written by CreateLoaders and DestroyLoaders on the
// render thread while the update thread does not run, read by the update
// thread's Step and by owners that queue jobs.
std::atomic<ResourceLoader*> g_loaders{nullptr};

// The array of two; its exit-time destructor destroys loaders still published.
struct LoaderStorage {
    alignas(ResourceLoader) unsigned char bytes[kLoaderCount * sizeof(ResourceLoader)];

    ~LoaderStorage() { ResourceLoader::DestroyLoaders(); }

    ResourceLoader* At(int32_t number)
    {
        return reinterpret_cast<ResourceLoader*>(bytes) + number;
    }

    static LoaderStorage& Get()
    {
        static LoaderStorage storage;
        return storage;
    }
};

// Scheduler thread, between the open and the read: a seek that fails fails
// the load (the read that follows would start at the wrong place).
void SeekToOffset(void* argument)
{
    auto* fileData = static_cast<FileData*>(argument);
    qmx::file::CFileHandle* handle = fileData->fileHandle;
    if (handle == nullptr || !handle->Seek(static_cast<int64_t>(fileData->offset), 0))
        fileData->readResult.store(kFileReadFailed, std::memory_order_release);
}

// Why a load failed, asked only once it has: a file shorter than the range,
// a file the file system does not know, or a read that went wrong.
const char* FailureReason(const FileData& fileData)
{
    qmx::file::CFileHandle* handle = fileData.fileHandle;
    if (handle != nullptr && handle->GetEngineHandle() != 0 &&
        handle->GetState() != qmx::file::kHandleStateFailed)
        return qmgl::kLoadFailedShort;
    return qmgl::LoadFailureReason(fileData.path, qmgl::kLoadFailedRead);
}

// Scheduler thread, right after the read: the load counts only when the
// file opened and the handle stands at the end of the requested range. A
// missing file, a failed read and a file shorter than the range all leave
// the image unfilled, and the parse step must not take it for the file.
void RecordReadResult(void* argument)
{
    auto* fileData = static_cast<FileData*>(argument);
    qmx::file::CFileHandle* handle = fileData->fileHandle;
    const bool whole = handle != nullptr && handle->GetEngineHandle() != 0 &&
                       handle->GetState() != qmx::file::kHandleStateFailed &&
                       handle->GetPosition() == fileData->offset + fileData->size;
    int32_t expected = kFileReadNone;
    fileData->readResult.compare_exchange_strong(
        expected, whole ? kFileReadComplete : kFileReadFailed, std::memory_order_acq_rel);
    if (whole)
        qmgl::ReportLoad(fileData->path, fileData->offset, fileData->size);
    else
        qmgl::ReportLoadFailed(fileData->path, FailureReason(*fileData));
}

// Images start at least on a cache line: the host copies a file into a
// destination 16 bytes past a line about a third slower than into one on it.
constexpr uint64_t kImageLineAlignment = 64;

std::string PathOf(const FileJob& job)
{
    const FileData* fileData = job.operations->fileData != nullptr ? job.operations->fileData(job.resource) : nullptr;
    return fileData != nullptr ? std::string(fileData->path) : std::string();
}

uint64_t ImageAlignment(uint64_t alignment)
{
    const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
    const uint64_t asked = powerOfTwo ? alignment : kFileDataDefaultAlignment;
    return asked > kImageLineAlignment ? asked : kImageLineAlignment;
}

}  // namespace

ResourceLoader::ResourceLoader() = default;

ResourceLoader::~ResourceLoader()
{
    // Every posted request and completion runs before the queues go.
    if (m_scheduler != nullptr)
        m_scheduler->Flush();
    while (!m_pending.Empty())
        DropHead();
    m_pending.FreeStorage();
    m_inFlight.FreeStorage();
    ReleaseParts();
}

void ResourceLoader::ReleaseParts()
{
    if (m_scheduler != nullptr)
        qmgl::CSafeResource::Release(m_scheduler);
    m_scheduler = nullptr;
    if (m_decodeBlock != nullptr) {
        if (qmgl::IMemoryAllocator* arena = get_file_handle_allocator())
            arena->Free(m_decodeBlock);
    }
    m_decodeBlock = nullptr;
    if (m_lock != nullptr)
        qmgl::CSafeResource::Release(m_lock);
    m_lock = nullptr;
}

bool ResourceLoader::CreateLoaders(qmgl::CEngineContext* context)
{
    DestroyLoaders();
    LoaderStorage& storage = LoaderStorage::Get();
    ResourceLoader* first = ::new (storage.At(0)) ResourceLoader();
    ResourceLoader* second = ::new (storage.At(1)) ResourceLoader();
    const bool ready = first->Initialize(context, kLoaderRequestCount, 0, kFirstLoaderLevel) &&
                       second->Initialize(context, kLoaderRequestCount, 0, kSecondLoaderLevel);
    if (!ready) {
        second->~ResourceLoader();
        first->~ResourceLoader();
        return false;
    }
    g_loaders.store(first, std::memory_order_release);
    return true;
}

void ResourceLoader::DestroyLoaders()
{
    ResourceLoader* loaders = g_loaders.exchange(nullptr, std::memory_order_acq_rel);
    if (loaders == nullptr)
        return;
    loaders[1].~ResourceLoader();
    loaders[0].~ResourceLoader();
}

ResourceLoader* ResourceLoader::Get(int32_t number)
{
    ResourceLoader* loaders = g_loaders.load(std::memory_order_acquire);
    return loaders != nullptr && number >= 0 && number < kLoaderCount ? loaders + number : nullptr;
}

bool ResourceLoader::Initialize(qmgl::CEngineContext* context, int32_t requestCount,
                                int32_t threadWord, int32_t level)
{
    qmgl::CCriticalSectionObject* lock =
        context != nullptr ? context->CreateCriticalSection() : nullptr;
    if (lock == nullptr)
        return false;
    // The old scheduler finishes its requests before its parts go.
    uint8_t* oldBlock = m_decodeBlock;
    if (m_scheduler != nullptr)
        qmgl::CSafeResource::Release(m_scheduler);
    m_scheduler = nullptr;
    m_decodeBlock = nullptr;
    qmgl::IMemoryAllocator* handleArena = get_file_handle_allocator();
    if (oldBlock != nullptr && handleArena != nullptr)
        handleArena->Free(oldBlock);
    if (m_lock != nullptr)
        qmgl::CSafeResource::Release(m_lock);
    m_lock = lock;
    m_level = level;

    if (handleArena != nullptr)
        m_decodeBlock = static_cast<uint8_t*>(handleArena->AllocateAlignedCleared(
            kLoaderDecodeBlockSize, 16, &qmgl::kDefaultTag));
    if (m_decodeBlock == nullptr) {
        OnAllocationFailure();
        return false;
    }
    qmx::file::S_ASYNC_SCHEDULER_PARAM param;
    param.allocator = get_loadset_allocator();
    param.engineContext = context;
    param.requestCount = requestCount;
    param.bufferSize = kLoaderBufferSize;
    param.threadWord = threadWord;
    param.priorityIndex = level;
    param.decodeScratch = m_decodeBlock;
    m_scheduler = qmx::file::CAsyncScheduler::Create(&param);
    return m_scheduler != nullptr;
}

bool ResourceLoader::PushJob(void* resource, const FileJobOperations* operations,
                             bool smallBuffer)
{
    if (resource == nullptr || operations == nullptr)
        return false;
    if (!m_pending.PushBack(FileJob{resource, operations, smallBuffer}))
        return false;
    // Held until the job starts or is dropped: a job never names a resource
    // that has gone, or that waits for its destruction.
    qmgl::CSafeResource::AddRef(operations->counted(resource));
    return true;
}

void ResourceLoader::DropHead()
{
    const FileJob job = m_pending.Front();
    m_pending.PopFront();
    ++m_jobsTaken;
    qmgl::CSafeResource::Release(job.operations->counted(job.resource));
}

bool ResourceLoader::StartHead()
{
    while (!m_pending.Empty()) {
        const FileJob job = m_pending.Front();
        qmgl::CSafeResource* counted = job.operations->counted(job.resource);
        // Only this job holds the resource: nobody would ever read what the
        // load built. Nobody else holds it, so nobody can take it meanwhile.
        qmgl::EnterReferenceCountLock();
        const bool abandoned = counted->GetReferenceCount() == 1;
        qmgl::LeaveReferenceCountLock();
        if (abandoned) {
            DropHead();
            continue;
        }
        if (!job.operations->start(job.resource, this, job.smallBuffer))
            return false;
        // The load, once started, holds its own reference.
        DropHead();
        return true;
    }
    return false;
}

bool ResourceLoader::Step(ResourceLoader* second)
{
    if (second != nullptr && second != this) {
        second->StartHead();
        if (second->HasWork())
            return true;
    }
    return StartHead();
}

bool ResourceLoader::Step()
{
    return Step(Get(1));
}

int32_t ResourceLoader::GetInFlightCount() const
{
    if (m_lock == nullptr)
        return m_inFlight.Size();
    SectionLock locked(m_lock);
    return m_inFlight.Size();
}

uint64_t ResourceLoader::GetProgress() const
{
    return m_jobsTaken + (m_scheduler != nullptr ? m_scheduler->GetStepCount() : 0);
}

std::string ResourceLoader::GetOldestLoadPath() const
{
    // A job in flight holds its resource until the scheduler has popped it
    // under the lock, so its path stays readable while the lock is held.
    if (m_lock != nullptr) {
        SectionLock locked(m_lock);
        if (!m_inFlight.Empty())
            return PathOf(m_inFlight.Front());
    }
    return m_pending.Empty() ? std::string() : PathOf(m_pending.Front());
}

void ResourceLoader::CancelAll()
{
    if (m_lock != nullptr) {
        SectionLock locked(m_lock);
        for (int32_t i = 0; i < m_inFlight.Size(); ++i) {
            const FileJob& job = m_inFlight.At(static_cast<uint32_t>(i));
            job.operations->cancel(job.resource, this);
        }
    }
    while (!m_pending.Empty())
        DropHead();
}

void ResourceLoader::CancelJobs(void* resource, const FileJobOperations* operations)
{
    if (resource == nullptr || operations == nullptr)
        return;
    operations->cancel(resource, this);
    // The removed jobs take their references with them.
    for (int32_t removed = m_pending.RemoveResource(resource); removed > 0; --removed)
        qmgl::CSafeResource::Release(operations->counted(resource));
}

void ResourceLoader::CancelRequestsOf(void* resource)
{
    if (m_scheduler != nullptr)
        m_scheduler->CancelRequests(resource);
}

bool ResourceLoader::StartFileLoad(const LoadRequest& request, bool smallBuffer)
{
    FileData* fileData = request.fileData;
    if (m_scheduler == nullptr || m_lock == nullptr)
        return false;
    // A load still running owns the image and the handle: wait for its end.
    if (fileData->inFlight.load(std::memory_order_acquire))
        return false;
    const bool badPath = fileData->GetReadResult() == kFileReadBadPath;
    qmx::file::CFileHandle* handle = nullptr;
    if (!badPath) {
        qmgl::IMemoryAllocator* allocator = fileData->ownAllocator ? request.ownAllocator
                                            : smallBuffer ? get_file_buffer_alt_allocator()
                                                          : get_file_buffer_allocator();
        if (allocator == nullptr)
            return false;
        const uint64_t extra = fileData->nulTerminate ? 1 : 0;
        if (fileData->size > UINT64_MAX - extra - 1)
            return false;
        const uint64_t bytes = fileData->size + extra;
        void* image = allocator->AllocateAligned(bytes != 0 ? bytes : 1,
                                                 ImageAlignment(fileData->alignment),
                                                 &qmgl::kDefaultTag);
        if (image == nullptr) {
            OnAllocationFailure();
            return false;
        }
        fileData->FreeImage();
        fileData->image = static_cast<uint8_t*>(image);
        fileData->imageAllocator = allocator;
        handle = qmx::file::CFileHandle::Create(get_file_handle_allocator());
        if (fileData->fileHandle != nullptr)
            qmgl::CSafeResource::Release(fileData->fileHandle);
        fileData->fileHandle = handle;
        if (handle == nullptr)
            return false;
        if (fileData->nulTerminate)
            fileData->image[fileData->size] = 0;
    }
    {
        SectionLock locked(m_lock);
        if (!m_inFlight.PushBack(FileJob{request.resource, request.operations, false}))
            return false;
    }
    // The job's reference comes before the posts: the open reads the path
    // out of the resource.
    qmgl::CSafeResource::AddRef(request.counted);
    fileData->inFlight.store(true, std::memory_order_relaxed);
    void* owner = request.resource;
    if (!badPath) {
        fileData->readResult.store(kFileReadNone, std::memory_order_release);
        m_scheduler->PostOpen(handle, fileData->path, qmx::file::kOpenModeRead, m_level, 0, owner);
        // The job's callbacks wait for no thread that posts here: they take
        // the file system's, the set-up queue's and this loader's locks only
        // briefly (none is held across a post), and a resource whose last
        // reference goes queues its own destruction. The posting thread is
        // woken once a run of finished entries rather than once a callback.
        if (fileData->offset != 0)
            m_scheduler->PostShortCallback(&SeekToOffset, fileData, owner);
        m_scheduler->PostRead(handle, fileData->image, fileData->size, owner);
        m_scheduler->PostShortCallback(&RecordReadResult, fileData, owner);
        m_scheduler->PostClose(handle, owner);
    }
    if (request.shortPush)
        m_scheduler->PostShortCallback(request.pushSetup, request.resource, owner);
    else
        m_scheduler->PostCallback(request.pushSetup, request.resource, owner);
    m_scheduler->PostShortCallback(&CompleteHead, this, nullptr);
    return true;
}

void ResourceLoader::CompleteHead(void* argument)
{
    auto* loader = static_cast<ResourceLoader*>(argument);
    FileJob job;
    {
        SectionLock locked(loader->m_lock);
        if (loader->m_inFlight.Empty())
            return;
        job = loader->m_inFlight.Front();
        loader->m_inFlight.PopFront();
    }
    job.operations->finish(job.resource);
}

void ResourceLoader::FinishFileLoad(FileData* fileData, qmgl::CSafeResource* counted)
{
    qmx::file::CFileHandle* handle = fileData->fileHandle;
    fileData->fileHandle = nullptr;
    if (handle != nullptr)
        qmgl::CSafeResource::Release(handle);
    // Hands the descriptor back to the update thread.
    fileData->inFlight.store(false, std::memory_order_release);
    qmgl::CSafeResource::Release(counted);
}

}  // namespace System
