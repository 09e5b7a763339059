// The dispatcher thread that turns display-list segments into command lists,
// and the execution of the frame's fence list on the immediate context.
#include <new>

#include "host/gpu/context/command_list.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/context/query.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/display_list/display_list_dispatcher.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/result_text.h"

namespace qmgl {
namespace {

constexpr const char* kDispatcherThreadName = "SynergisticDispatcherTask";
// The dispatcher's thread stack is never below this, so that the sanitizers fit.
constexpr int32_t kMinDispatcherStack = 256 * 1024;

// The immediate context's lock for one scope (absent on a context without one).
class ImmediateLock {
public:
    explicit ImmediateLock(CCriticalSectionObject* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->Enter();
    }
    ~ImmediateLock()
    {
        if (m_lock != nullptr)
            m_lock->Leave();
    }
    ImmediateLock(const ImmediateLock&) = delete;
    ImmediateLock& operator=(const ImmediateLock&) = delete;

private:
    CCriticalSectionObject* m_lock;
};

// Jobs the dispatcher takes from the ring at most at once.
constexpr uint32_t kJobBatch = 16;

// Whether a finished job can have brought what a waiter of the recording
// thread waits for. Waking it after every job would cost a wake and a sleep
// on both threads per segment while it waits. The waits are for: a command
// list (a fenced job; a wrap always ends one), a passed list marker (the
// waiter records nothing meanwhile, so the ring empties behind it), and room
// in a full ring (the waiter gets a run of free slots at once rather than
// one slot per wake).
// `jobsWaiting`: jobs queued and not yet replayed.
bool IsWorthAnnouncing(const S_DL_JOB& job, uint32_t jobsWaiting, uint32_t ringEntries)
{
    const uint32_t roomRun = ringEntries / 16 > 1 ? ringEntries / 16 : 1;
    return job.fenceSlot != nullptr || jobsWaiting == 0 || jobsWaiting + roomRun == ringEntries;
}

}  // namespace

bool CGraphicsDevice::CreateDisplayLists(const S_CONTEXT_DESC& desc, uint32_t framesInFlight)
{
    if (m_dispatcher != nullptr || m_hostDevice == nullptr || m_deviceAllocator == nullptr)
        return false;
    // The device keeps its query pools and markers but batches no 2D of its own.
    S_CONTEXT_DESC own = desc;
    own.vertexCapacity2D = 0;
    if (!InitializeDeviceObjects(own, framesInFlight))
        return false;
    if (desc.fencesPerFrame < 0 || desc.fencesPerFrame > 256 || framesInFlight == 0 || framesInFlight > 256 ||
        static_cast<uint32_t>(desc.fenceListCapacity) > kFenceTokenPositionLimit)
        return false;
    void* block = m_deviceAllocator->AllocateAlignedCleared(sizeof(S_DL_DISPATCHER), 16, &kDeviceTag);
    if (block == nullptr)
        return false;
    m_dispatcher = new (block) S_DL_DISPATCHER;
    S_DL_DISPATCHER& dispatcher = *m_dispatcher;
    dispatcher.immediateMode = desc.immediateMode;
    if (!CreateDisplayListStorage(m_deviceAllocator, desc))
        return false;

    if (desc.fencesPerFrame > 0) {
        const uint64_t frames = framesInFlight;
        const uint64_t fences = static_cast<uint64_t>(desc.fencesPerFrame);
        const uint64_t tokens = desc.immediateMode ? frames * fences : 0;
        const uint64_t size = sizeof(S_DL_FENCE_SET) * frames + sizeof(host::gpu::Query*) * frames * fences +
                              sizeof(uint32_t) * tokens;
        dispatcher.fenceBlock = m_deviceAllocator->AllocateAlignedCleared(size, 8, &kDeviceTag);
        if (dispatcher.fenceBlock == nullptr)
            return false;
        dispatcher.fenceSets = static_cast<S_DL_FENCE_SET*>(dispatcher.fenceBlock);
        auto* queries = reinterpret_cast<host::gpu::Query**>(dispatcher.fenceSets + frames);
        auto* tokenSlots = reinterpret_cast<uint32_t*>(queries + frames * fences);
        dispatcher.frames = framesInFlight;
        dispatcher.fencesPerFrame = static_cast<uint32_t>(fences);
        for (uint32_t frame = 0; frame < framesInFlight; ++frame) {
            S_DL_FENCE_SET& set = dispatcher.fenceSets[frame];
            set.queries = queries + frame * fences;
            set.tokens = desc.immediateMode ? tokenSlots + frame * fences : nullptr;
            for (uint32_t fence = 0; fence < fences; ++fence) {
                host::gpu::QueryDesc queryDesc;
                queryDesc.type = host::gpu::QueryType::Event;
                const int32_t result = m_hostDevice->CreateQuery(queryDesc, &set.queries[fence]);
                if (result < 0) {
                    ReportError(result);
                    return false;
                }
                SetDebugObjectNameF(set.queries[fence], "DLFence[%d][%d]", static_cast<int>(frame),
                                    static_cast<int>(fence));
            }
        }
    }
    if (!dispatcher.semaphore.IsValid())
        return false;

    // The recording context has no timestamps or statistics of its own: the
    // device ends those on the immediate context.
    S_CONTEXT_DESC recordingDesc = desc;
    recordingDesc.timestampsPerFrame = 0;
    recordingDesc.pipelineStatisticsPerFrame = 0;
    CGraphicsContext* recording = CreateContext(true, &recordingDesc);
    if (recording == nullptr)
        return false;
    if (desc.immediateMode)
        recording->AttachHostContext(m_hostContext);
    SetRecordingContext(recording);
    SetJobSignal(&dispatcher.semaphore);
    SetDispatcherRunning(&dispatcher.running);
    SetDispatcherProgress(&dispatcher.progress);

    CEngineContext* engine = GetEngineContext();
    if (engine == nullptr)
        return false;
    const int32_t stack = desc.dispatcherStackSize > kMinDispatcherStack ? desc.dispatcherStackSize
                                                                          : kMinDispatcherStack;
    const int32_t priority = desc.dispatcherPriorityIndex >= 0 && desc.dispatcherPriorityIndex < kThreadPriorityCount
                                 ? desc.dispatcherPriorityIndex
                                 : 3;
    dispatcher.thread = engine->CreateThread(&CGraphicsDevice::DispatcherThreadProc, this,
                                             static_cast<uint32_t>(stack), priority, 0, kDispatcherThreadName);
    if (dispatcher.thread == nullptr)
        return false;
    dispatcher.running.store(true, std::memory_order_release);
    dispatcher.thread->Start();

    BeginDisplayList(0);
    // The 2D programs recorded so far (a new recording context has the defaults).
    recording->Set2DPixelShader(m_recorded2DPixelShader, m_recorded2DPixelOverride);
    recording->Set2DVertexShader(m_2dVertexOverride);
    return true;
}

uint32_t CGraphicsDevice::DispatcherThreadProc(CThreadObject*, void* argument)
{
    auto* device = static_cast<CGraphicsDevice*>(argument);
    S_DL_DISPATCHER& dispatcher = *device->m_dispatcher;
    S_DL_JOB jobs[kJobBatch];
    for (;;) {
        dispatcher.semaphore.Wait(kInfiniteWait);
        // Every unit stands for one queued job, released after the job was
        // queued: the units there are now are taken at once with as many
        // jobs, so that a dispatcher behind the recording thread touches the
        // semaphore and the ring once per batch rather than once per job.
        const int32_t more = dispatcher.semaphore.TakeUpTo(static_cast<int32_t>(kJobBatch) - 1);
        const uint32_t units = 1 + static_cast<uint32_t>(more);
        const uint32_t count = device->TakeDisplayListJobs(jobs, units);
        for (uint32_t n = 0; n < count; ++n) {
            device->RunDisplayListJob(jobs[n]);
            device->CountJobReplayed();
            const uint32_t waiting = device->GetJobsWaiting() + (count - n - 1);
            if (IsWorthAnnouncing(jobs[n], waiting, device->GetJobRingEntries()))
                dispatcher.progress.Advance();
        }
        // A release without a queued job ends the thread.
        if (count < units)
            break;
    }
    dispatcher.running.store(false, std::memory_order_release);
    dispatcher.progress.Advance();
    return 0;
}

void CGraphicsDevice::RunDisplayListJob(const S_DL_JOB& job)
{
    if (job.context == nullptr)
        return;
    ReplayDisplayList(*job.context, job.begin, job.end);
    if (job.fenceSlot == nullptr)
        return;
    // A pending 2D batch belongs to the command list that ends here.
    job.context->Flush2D();
    uint64_t value = kFenceSlotNone;
    host::gpu::Context* host = job.context->GetHostContext();
    if (host != nullptr && !job.context->IsImmediate()) {
        host::gpu::CommandList* list = nullptr;
        const int32_t result = host->FinishCommandList(false, &list);
        if (result < 0 || list == nullptr)
            ReportError(result < 0 ? result : host::gpu::kErrorFail);
        else
            value = reinterpret_cast<uintptr_t>(list);
    }
    // A slot the render thread gave up on takes no list: it is dropped here.
    uint64_t expected = kFenceSlotPending;
    if (!job.fenceSlot->compare_exchange_strong(expected, value, std::memory_order_acq_rel) &&
        value != kFenceSlotNone)
        reinterpret_cast<host::gpu::CommandList*>(static_cast<uintptr_t>(value))->Release();
}

void CGraphicsDevice::OnSubmissionStalled()
{
    ReportError(host::gpu::kErrorWasStillDrawing);
}

bool CGraphicsDevice::WaitOnDispatcher(bool (*done)(void* argument), void* argument, int64_t* waitTicks)
{
    if (done(argument))
        return true;
    const int64_t start = GetTimerTicks();
    // A dispatcher that has stopped (or never started) will never get here.
    const bool finished =
        m_dispatcher != nullptr && m_dispatcher->running.load(std::memory_order_acquire) &&
        m_dispatcher->progress.WaitUntil(done, argument, &m_dispatcher->running, m_dispatcherWaitLimitMs);
    if (waitTicks != nullptr)
        *waitTicks += GetTimerTicks() - start;
    return finished;
}

void CGraphicsDevice::WaitForDisplayLists()
{
    if (m_dispatcher == nullptr)
        return;
    // Only the recording thread queues jobs, so none is queued behind this count meanwhile.
    const uint32_t queued = GetJobsQueued();
    auto replayed = [this, queued] { return GetJobsReplayed() == queued; };
    // No time limit: whoever waits is about to free what the jobs name. A
    // round that runs out only reports the stall; a stopped dispatcher ends the wait.
    while (!replayed() && m_dispatcher->running.load(std::memory_order_acquire)) {
        if (!m_dispatcher->progress.WaitUntil(&CallThrough<decltype(replayed)>, &replayed, &m_dispatcher->running,
                                              m_dispatcherWaitLimitMs) &&
            m_dispatcher->running.load(std::memory_order_acquire))
            ReportError(host::gpu::kErrorWasStillDrawing);
    }
}

void CGraphicsDevice::SetDispatcherSleepObserver(void (*observer)(void* argument), void* argument)
{
    if (m_dispatcher != nullptr)
        m_dispatcher->progress.SetSleepObserver(observer, argument);
}

void CGraphicsDevice::ExecuteFrameCommandLists(uint32_t upTo, bool final, int64_t* waitTicks)
{
    int64_t waited = 0;
    if (upTo > m_fenceCount)
        upTo = m_fenceCount;
    ImmediateLock lock(upTo > m_fencesExecuted || final ? m_lock : nullptr);
    const bool immediateMode = m_dispatcher != nullptr && m_dispatcher->immediateMode;
    if (upTo > m_fencesExecuted && m_fencesExecuted == 0 && !immediateMode)
        BeginGpuFrameTiming();
    for (uint32_t n = m_fencesExecuted; n < upTo; ++n) {
        S_DL_FENCE_ENTRY& entry = m_fences[n];
        const uint64_t value = entry.value.load(std::memory_order_acquire);
        auto* query = reinterpret_cast<host::gpu::Query*>(static_cast<uintptr_t>(value));
        switch (entry.kind) {
        case kFenceCommandList: {
            auto slotFilled = [&entry] { return entry.value.load(std::memory_order_acquire) != kFenceSlotPending; };
            const bool filled = WaitOnDispatcher(&CallThrough<decltype(slotFilled)>, &slotFilled, &waited);
            uint64_t slot = entry.value.exchange(filled ? kFenceSlotPending : kFenceSlotAbandoned,
                                                 std::memory_order_acq_rel);
            if (!filled && slot == kFenceSlotPending) {
                // The frame goes on without this work rather than hanging.
                if (m_dispatcher != nullptr)
                    ++m_dispatcher->abandonedLists;
                ReportError(host::gpu::kErrorWasStillDrawing);
            }
            if (slot != kFenceSlotPending && slot != kFenceSlotNone && slot != kFenceSlotAbandoned) {
                auto* list = reinterpret_cast<host::gpu::CommandList*>(static_cast<uintptr_t>(slot));
                m_hostContext->ExecuteCommandList(list, false);
                list->Release();
            }
            break;
        }
        case kFenceQuery:
        case kFenceTimestamp:
        case kFenceStatisticsEnd:
            if (query != nullptr)
                m_hostContext->End(query);
            break;
        case kFenceStatisticsBegin:
            if (query != nullptr)
                m_hostContext->Begin(query);
            break;
        case kFenceMarkerBegin:
            if (const auto* words = reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(value)))
                CGraphicsContext::BeginEvent(words[0], reinterpret_cast<const char*>(words + 1));
            break;
        case kFenceMarkerEnd:
            CGraphicsContext::EndEvent();
            break;
        default:
            break;
        }
    }
    if (upTo > m_fencesExecuted)
        m_fencesExecuted = upTo;
    if (final)
        ReadGpuTimings();
    if (final && m_dispatcher != nullptr && m_dispatcher->frames > 0) {
        // Every fence of the frame is looked at once, then the next slot
        // starts with a new serial, so no token of this frame names its queries.
        S_DL_DISPATCHER& dispatcher = *m_dispatcher;
        S_DL_FENCE_SET& set = dispatcher.fenceSets[dispatcher.frameSlot];
        for (uint32_t n = 0; n < set.used && n < dispatcher.fencesPerFrame; ++n) {
            uint32_t done = 0;
            m_hostContext->GetData(set.queries[n], &done, sizeof(done), host::gpu::kGetDataDoNotFlush);
        }
        set.used = 0;
        dispatcher.frameSlot = (dispatcher.frameSlot + 1) % dispatcher.frames;
        dispatcher.frameSerial = dispatcher.frameSerial + 1 == 0 ? 1 : dispatcher.frameSerial + 1;
        dispatcher.fenceSets[dispatcher.frameSlot].used = 0;
    }
    if (waitTicks != nullptr)
        *waitTicks = waited;
}

void CGraphicsDevice::ReleaseDisplayLists()
{
    if (m_dispatcher == nullptr) {
        ReleaseDisplayListStorage();
        return;
    }
    S_DL_DISPATCHER& dispatcher = *m_dispatcher;
    if (dispatcher.thread != nullptr) {
        // Every queued job is run first; the release without a job then ends the loop.
        SetJobSignal(nullptr);
        dispatcher.semaphore.Release(1);
        CThreadObject::Join(dispatcher.thread);
        CSafeResource::Release(dispatcher.thread);
        dispatcher.thread = nullptr;
    }
    SetJobSignal(nullptr);
    SetDispatcherRunning(nullptr);
    SetDispatcherProgress(nullptr);
    for (uint32_t n = 0; n < m_fenceCount; ++n) {
        const uint64_t slot = m_fences[n].value.load(std::memory_order_acquire);
        if (m_fences[n].kind == kFenceCommandList && slot != kFenceSlotPending && slot != kFenceSlotNone &&
            slot != kFenceSlotAbandoned)
            reinterpret_cast<host::gpu::CommandList*>(static_cast<uintptr_t>(slot))->Release();
    }
    CGraphicsContext* recording = GetRecordingContext();
    SetRecordingContext(nullptr);
    ReleaseDisplayListStorage();
    if (recording != nullptr && recording != this)
        DestroyContext(recording);
    if (dispatcher.fenceSets != nullptr) {
        for (uint32_t frame = 0; frame < dispatcher.frames; ++frame) {
            // A creation that failed part-way left later frames without their arrays.
            if (dispatcher.fenceSets[frame].queries == nullptr)
                continue;
            for (uint32_t fence = 0; fence < dispatcher.fencesPerFrame; ++fence) {
                if (host::gpu::Query* query = dispatcher.fenceSets[frame].queries[fence])
                    query->Release();
            }
        }
    }
    if (dispatcher.fenceBlock != nullptr)
        m_deviceAllocator->Free(dispatcher.fenceBlock);
    m_dispatcher->~S_DL_DISPATCHER();
    m_deviceAllocator->Free(m_dispatcher);
    m_dispatcher = nullptr;
}

}  // namespace qmgl
