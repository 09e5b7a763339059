#include "qmx/task/task_threads.h"

#include <cstring>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "qmx/system/event.h"
#include "qmx/system/semaphore.h"
#include "task_resource.h"

namespace qmx::task::detail {

namespace {

// Engine priority indices run from idle (0) to time critical (6); task
// priority types run the other way.
constexpr int32_t kHighestPriorityIndex = 6;
constexpr int32_t kNormalPriorityIndex = 3;
// Tasks of a claim ahead of the one running whose records the worker asks
// the cache for: a record a few hundred bytes long comes from another
// core's cache or the shared one in about a hundred nanoseconds, the time
// of some twenty empty tasks.
constexpr uint32_t kRecordPrefetchDistance = 16;

// Asks for the lines of a task record that a worker and a task function
// read first: its first slots, and the function, group sizes, counter and
// label at its end.
void PrefetchRecord(const S_TASK* task)
{
    __builtin_prefetch(&task->slots[0]);
    __builtin_prefetch(&task->function);
    __builtin_prefetch(&task->label);
}

}  // namespace

int32_t PriorityIndexForType(int32_t priorityType)
{
    if (priorityType < 0 || priorityType > kHighestPriorityIndex)
        return kNormalPriorityIndex;
    return kHighestPriorityIndex - priorityType;
}

CThread::~CThread()
{
    ReleaseHeld(m_endEvent);
}

bool CThread::RequestStop()
{
    m_stop.exchange(1, std::memory_order_acq_rel);
    return true;
}

bool CThread::Start(qmgl::IMemoryAllocator* allocator, qmgl::CEngineContext* context,
                    int32_t priorityType, int32_t word, uint32_t stackSize, const char* name)
{
    if (m_thread != nullptr || context == nullptr)
        return false;
    m_stop.store(0, std::memory_order_relaxed);
    const system::S_EVENT_PARAM endParam{allocator, context, false, false, "qmx::task::EndEvent"};
    ReleaseHeld(m_endEvent);
    m_endEvent = system::CEvent::Create(&endParam);
    if (m_endEvent == nullptr)
        return false;
    m_thread = context->CreateThread(&CThread::ThreadLoop, this, stackSize,
                                     PriorityIndexForType(priorityType),
                                     static_cast<uint32_t>(word), name);
    if (m_thread == nullptr) {
        ReleaseHeld(m_endEvent);
        return false;
    }
    m_thread->Start();
    return true;
}

bool CThread::Join()
{
    if (m_thread == nullptr)
        return true;
    m_endEvent->Wait(0);
    const uint32_t code = qmgl::CThreadObject::Join(m_thread);
    ReleaseHeld(m_thread);
    ReleaseHeld(m_endEvent);
    return code == 0;
}

uint32_t CThread::ThreadLoop(qmgl::CThreadObject* /*thread*/, void* argument)
{
    auto* self = static_cast<CThread*>(argument);
    while (!self->IsStopRequested()) {
        if (!self->Step()) {
            self->m_endEvent->Set();
            return 1;
        }
    }
    self->m_endEvent->Set();
    return 0;
}

CWorkerThread::~CWorkerThread() = default;

bool CWorkerThread::Initialize(qmgl::IMemoryAllocator* allocator, qmgl::CEngineContext* context,
                               CIndexQueue* taskQueue, system::CSemaphore* semaphore,
                               S_BATCH_RUN* batchRuns, int32_t priorityType, int32_t position,
                               CSpinTokens* spinTokens, int64_t spinNanoseconds,
                               CCountWatch* finishWatch, const S_TASK* notifyTask)
{
    if (taskQueue == nullptr || semaphore == nullptr || spinTokens == nullptr ||
        finishWatch == nullptr)
        return false;
    m_finishWatch = finishWatch;
    m_notifyTask = notifyTask;
    m_taskQueue = taskQueue;
    m_semaphore = semaphore;
    m_batchRuns = batchRuns;
    m_spinTokens = spinTokens;
    m_pollBudget.Initialize(spinNanoseconds);
    return Start(allocator, context, priorityType, position, kWorkerStackSize,
                 "qmx Task WorkerThread");
}

bool TakeUnitPolling(system::CSemaphore* semaphore, CSpinTokens& tokens, CPollBudget& budget,
                     int32_t maximumPollers)
{
    if (semaphore->TryWait())
        return true;
    const int64_t start = CPollBudget::Now();
    if (tokens.TryTake()) {
        const bool polled = semaphore->TryWaitPolling(budget.Limit(), maximumPollers);
        tokens.Give();
        if (polled) {
            budget.RecordPolled();
            return true;
        }
    }
    const bool taken = semaphore->Wait(0);
    budget.Record(start);
    return taken;
}

bool CWorkerThread::WaitForUnit()
{
    // A worker that just ran a task expects the next soon: the controller
    // hands a batch or a barrier's tasks out one after the other.
    return TakeUnitPolling(m_semaphore, *m_spinTokens, m_pollBudget, kPollingWorkers);
}

bool CWorkerThread::RunTask()
{
    if (!m_holdsUnit && !WaitForUnit())
        return true;
    m_holdsUnit = false;
    // The worker stays busy through a run of tasks taken back to back.
    if (!m_busy) {
        m_busyWord.Begin();
        m_busy = true;
    }
    S_TASK* task = nullptr;
    m_taskQueue->Dequeue(&task);
    if (S_BATCH_RUN* run = BatchRunOf(task))
        RunBatchTasks(*run);
    else
        RunOne(task);
    // More work already queued: take it without going between tasks. A
    // worker asked to stop takes nothing more, so that every unit meant for
    // a stopping worker stays for it.
    if (!IsStopRequested() && m_semaphore->TryWait()) {
        m_holdsUnit = true;
        return true;
    }
    if (m_busy) {
        m_busy = false;
        m_busyWord.End();
    }
    return true;
}

void CWorkerThread::BeforeTask(const S_TASK* task)
{
    // Every task this worker took before the notify task has returned (it
    // runs them one after the other), and it takes none after it before the
    // controller hands out more: its run ends here, so that the controller,
    // once the notify task signals, finds this worker idle at once rather
    // than after its counting and its look for more work (on a loaded
    // machine, after the worker gets its core back).
    if (task == m_notifyTask && m_busy) {
        m_busy = false;
        m_busyWord.End();
    }
}

void CWorkerThread::RunOne(S_TASK* task)
{
    // Read before the function runs: the client may reuse the record as
    // soon as the count says it is done.
    std::atomic<uint32_t>* counter = task->completionCounter;
    BeforeTask(task);
    if (!RunFunction(task))
        m_failedTasks.fetch_add(1, std::memory_order_relaxed);
    CountFinished(counter, 1);
}

void CWorkerThread::CountFinished(std::atomic<uint32_t>* counter, uint32_t finished)
{
    if (counter == nullptr)
        return;
    // Release: the tasks' effects come first. Sequentially consistent
    // against a WaitAll that goes to sleep on the count.
    const uint32_t count = counter->fetch_add(finished) + finished;
    m_finishWatch->Counted(count);
}

bool CWorkerThread::RunFunction(S_TASK* task)
{
    void* address = task;
    return task->function != nullptr && task->function(&address, task) == 0;
}

S_BATCH_RUN* CWorkerThread::BatchRunOf(const S_TASK* entry) const
{
    if (m_batchRuns == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < kBatchRuns; ++i)
        if (entry == &m_batchRuns[i].marker)
            return &m_batchRuns[i];
    return nullptr;
}

void CWorkerThread::RunBatchTasks(S_BATCH_RUN& run)
{
    S_TASK* const tasks = run.tasks;
    const uint32_t count = run.count;
    const uint32_t share = run.share > 0 ? run.share : 1;
    // A worker's first claim is its share of the whole batch, so that tasks
    // of even cost take one claim per worker (claims meet on one word, and a
    // line that several cores fight over costs each of them a microsecond);
    // later claims take half of what is left, shared out, so that a worker
    // that came late or ran longer tasks leaves the rest to the others, down
    // to single tasks at the end.
    uint32_t want = count / share;
    uint32_t done = 0;
    uint32_t failed = 0;
    for (;;) {
        if (want == 0)
            want = 1;
        const uint32_t first = run.next.fetch_add(want, std::memory_order_relaxed);
        if (first >= count)
            break;
        const uint32_t end = count - first < want ? count : first + want;
        for (uint32_t i = first; i < end; ++i) {
            // A batch's records are read one after the other and each task
            // is short: without asking ahead the worker waits for every
            // record's lines in turn.
            if (i + kRecordPrefetchDistance < end)
                PrefetchRecord(tasks != nullptr ? &tasks[i + kRecordPrefetchDistance]
                                                : run.gathered[i + kRecordPrefetchDistance]);
            S_TASK* task = tasks != nullptr ? &tasks[i] : run.gathered[i];
            // Written only when they change, as the controller does for
            // single tasks.
            if (task->label != run.label)
                task->label = run.label;
            if (task->completionCounter != run.completionCounter)
                task->completionCounter = run.completionCounter;
            BeforeTask(task);
            if (!RunFunction(task))
                ++failed;
        }
        done += end - first;
        const uint32_t seen = run.next.load(std::memory_order_relaxed);
        if (seen >= count)
            break;
        want = (count - seen) / (2 * share);
    }
    if (failed != 0)
        m_failedTasks.fetch_add(failed, std::memory_order_relaxed);
    // The run's tasks are counted finished together (release: their effects
    // come first), once per worker rather than once per claim.
    if (done != 0)
        CountFinished(run.completionCounter, done);
    // The last entry done with lets the controller fill the record again.
    if (run.entries.fetch_sub(1, std::memory_order_acq_rel) == 1)
        run.entries.notify_one();
}

}  // namespace qmx::task::detail
