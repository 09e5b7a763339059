#include "character/motion/shape_motion_scheduler.h"

#include <atomic>
#include <deque>
#include <new>
#include <optional>

#include "system/singleton_ptr.h"
#include "character/model/model_reference.h"
#include "qmgl/core/debug_check.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/file/file_scheduler.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"

namespace Character {
namespace {

// Each worker moves no file data: its staging buffers only need to exist.
constexpr int32_t kShapeWorkerBufferSize = 16;
// One step above normal among the engine's seven thread priorities.
constexpr int32_t kShapeWorkerPriority = 4;

// One posted job; it lives in the motion arena until the step's wait.
struct ShapeMotionJob {
    const Graphics::ModelReference* reference;
    const Animation::Motion* motion;
    float time;
};
static_assert(sizeof(ShapeMotionJob) == 24, "a job is 24 bytes");

void RunShapeMotionJob(void* argument)
{
    const auto* job = static_cast<const ShapeMotionJob*>(argument);
    const Graphics::ModelReference* reference = job->reference;
    if (reference == nullptr || reference->operations == nullptr ||
        reference->operations->setShapeMotion == nullptr)
        return;
    reference->operations->setShapeMotion(reference->model, job->motion, job->time);
}

using JobQueue =
    std::deque<ShapeMotionJob*,
               System::arena_allocator<ShapeMotionJob*, System::get_motion_allocator>>;

class ShapeMotionSchedulerImpl {
public:
    ShapeMotionSchedulerImpl() = default;
    ~ShapeMotionSchedulerImpl() { Destroy(); }
    ShapeMotionSchedulerImpl(const ShapeMotionSchedulerImpl&) = delete;
    ShapeMotionSchedulerImpl& operator=(const ShapeMotionSchedulerImpl&) = delete;

    void Create(qmgl::CEngineContext* context, int32_t queueLength, uint32_t threadWord)
    {
        Destroy();
        m_entryCount = queueLength;
        m_next = 0;
        qmgl::IMemoryAllocator* arena = System::get_motion_allocator();
        // Without the motion arena no job can be kept: every job then runs
        // at once on the posting thread.
        if (arena == nullptr)
            return;
        m_jobs.emplace();
        qmx::file::S_ASYNC_SCHEDULER_PARAM param;
        param.allocator = arena;
        param.engineContext = context;
        param.requestCount = queueLength;
        param.bufferSize = kShapeWorkerBufferSize;
        param.threadWord = static_cast<int32_t>(threadWord);
        param.priorityIndex = kShapeWorkerPriority;
        for (qmx::file::CAsyncScheduler*& worker : m_workers)
            worker = qmx::file::CAsyncScheduler::Create(&param);
        m_created = true;
    }

    void Post(const Graphics::ModelReference* reference, const Animation::Motion* motion,
              float time)
    {
        ShapeMotionJob inlineJob{reference, motion, time};
        const int32_t index = m_next;
        m_next = (m_next + 1) % kShapeMotionWorkerCount;
        qmx::file::CAsyncScheduler* worker = m_workers[index];
        if (worker == nullptr || !m_jobs) {
            RunShapeMotionJob(&inlineJob);
            return;
        }
#if defined(QM_CHECKED)
        // Two jobs for one model in a step would race on its shape state.
        for (const ShapeMotionJob* queued : *m_jobs)
            if (reference != nullptr && queued->reference != nullptr &&
                queued->reference->model == reference->model)
                QM_DEBUG_FAIL("a second shape-motion job for one model in a step");
#endif
        qmgl::IMemoryAllocator* arena = System::get_motion_allocator();
        void* memory = arena != nullptr ? arena->Allocate(sizeof(ShapeMotionJob), &qmgl::kDefaultTag)
                                        : nullptr;
        if (memory == nullptr) {
            System::OnAllocationFailure();
            // The shape motion is still applied, only not in parallel.
            RunShapeMotionJob(&inlineJob);
            return;
        }
        auto* job = new (memory) ShapeMotionJob(inlineJob);
        m_jobs->push_back(job);
        m_busyWorkers |= 1u << index;
        if (!worker->PostCallback(&RunShapeMotionJob, job, this))
            RunShapeMotionJob(job);
    }

    void WaitAll()
    {
        // Only the workers given a job since the last wait, and all of them
        // at once: their markers first, then one wait each (six flushes one
        // after the other cost six sleeping round trips every step).
        uint64_t tickets[kShapeMotionWorkerCount] = {};
        for (int32_t i = 0; i < kShapeMotionWorkerCount; ++i) {
            const int32_t index = (m_next + i) % kShapeMotionWorkerCount;
            if (m_workers[index] != nullptr && (m_busyWorkers & (1u << index)) != 0)
                tickets[index] = m_workers[index]->PostMarker();
        }
        for (int32_t i = 0; i < kShapeMotionWorkerCount; ++i) {
            const int32_t index = (m_next + i) % kShapeMotionWorkerCount;
            if (tickets[index] != 0)
                m_workers[index]->WaitForMarker(tickets[index]);
        }
        m_busyWorkers = 0;
        m_next = 0;
        if (!m_jobs)
            return;
        qmgl::IMemoryAllocator* arena = System::get_motion_allocator();
        for (ShapeMotionJob* job : *m_jobs)
            if (arena != nullptr)
                arena->Free(job);
        m_jobs->clear();
    }

    void Destroy()
    {
        if (!m_created) {
            m_entryCount = 0;
            return;
        }
        WaitAll();
        m_jobs.reset();
        for (int32_t i = kShapeMotionWorkerCount - 1; i >= 0; --i) {
            if (m_workers[i] != nullptr)
                qmgl::CSafeResource::Release(m_workers[i]);
            m_workers[i] = nullptr;
        }
        m_created = false;
        m_entryCount = 0;
    }

    int32_t GetEntryCount() const { return m_entryCount; }
    int32_t GetNext() const { return m_next; }
    bool IsWorkerRunning(int32_t index) const
    {
        return index >= 0 && index < kShapeMotionWorkerCount && m_workers[index] != nullptr;
    }
    int32_t GetPendingCount() const
    {
        return m_jobs ? static_cast<int32_t>(m_jobs->size()) : 0;
    }

private:
    qmx::file::CAsyncScheduler* m_workers[kShapeMotionWorkerCount] = {};
    int32_t m_next = 0;  // worker of the next job; update thread only
    uint32_t m_busyWorkers = 0;  // bit per worker given a job since the last wait; update thread only
    int32_t m_entryCount = 0;
    bool m_created = false;
    std::optional<JobQueue> m_jobs;  // update thread only
};

using SchedulerHolder = System::SingletonPtr<ShapeMotionSchedulerImpl>;

// Read by the counting query from any thread; written at set-up and teardown.
std::atomic<int32_t> g_entryCount{0};

}  // namespace

void InitializeShapeMotionScheduler(qmgl::CEngineContext* context, int32_t entryCount,
                                    uint32_t flags)
{
    SchedulerHolder::GetInstance()->Create(context, entryCount, flags);
    g_entryCount.store(entryCount, std::memory_order_release);
}

void ReleaseShapeMotionScheduler()
{
    SchedulerHolder& holder = SchedulerHolder::Holder();
    if (holder.Peek() != nullptr)
        holder.Handle(System::SingletonInvalidateEvent{});
    g_entryCount.store(0, std::memory_order_release);
}

void PostShapeMotionJob(const Graphics::ModelReference* reference,
                        const qmgl::CG1AAnimation* motion, float time)
{
    SchedulerHolder::GetInstance()->Post(reference, motion, time);
}

void WaitShapeMotionJobs()
{
    if (ShapeMotionSchedulerImpl* scheduler = SchedulerHolder::Holder().Peek())
        scheduler->WaitAll();
}

int32_t GetShapeMotionEntryCount()
{
    return g_entryCount.load(std::memory_order_acquire);
}

int32_t GetShapeMotionNextWorker()
{
    const ShapeMotionSchedulerImpl* scheduler = SchedulerHolder::Holder().Peek();
    return scheduler != nullptr ? scheduler->GetNext() : 0;
}

bool IsShapeMotionWorkerRunning(int32_t index)
{
    const ShapeMotionSchedulerImpl* scheduler = SchedulerHolder::Holder().Peek();
    return scheduler != nullptr && scheduler->IsWorkerRunning(index);
}

int32_t GetShapeMotionPendingJobCount()
{
    const ShapeMotionSchedulerImpl* scheduler = SchedulerHolder::Holder().Peek();
    return scheduler != nullptr ? scheduler->GetPendingCount() : 0;
}

}  // namespace Character
