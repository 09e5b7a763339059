#include <cstring>

#include "host/os/thread.h"
#include "qmgl/core/engine_context.h"
#include "qmx/system/event.h"
#include "qmx/system/semaphore.h"
#include "qmx/task/task_threads.h"
#include "task_resource.h"

namespace qmx::task::detail {

namespace {

// The worker semaphore never holds more units than the task queue holds entries.
constexpr int32_t kSemaphoreMaximum = 128;
// "Use the default stack" for the controller thread.
constexpr uint32_t kDefaultStackSize = 0;
// Slots of the controller's own task records: all scalars.
constexpr uint8_t kScalarSlots = 25;
// Commands the controller takes out of a full command queue before it wakes
// the submitter waiting for room: half the queue, so that a submitter
// outrunning the controller sleeps once per half queue rather than once per
// command.
constexpr uint32_t kRoomCommands = kQueueCapacity / 2;

// Scalar 0: the controller's word for the barrier's notify task.
int32_t NotifyTaskFunction(void* /*context*/, S_TASK* task)
{
    reinterpret_cast<CSignalWord*>(task->GetScalar(0))->Signal();
    return 0;
}

int32_t NoOpTaskFunction(void* /*context*/, S_TASK* /*task*/)
{
    return 0;
}

}  // namespace

CController::CController()
{
    m_notifyTask.Prepare(0, 0, 0, kScalarSlots, &NotifyTaskFunction);
    m_noOpTask.Prepare(0, 0, 0, kScalarSlots, &NoOpTaskFunction);
}

CController::~CController()
{
    Shutdown();
}

bool CController::Initialize(const S_CONTROLLER_PARAM& param)
{
    if (param.controllerType == kNoThreadPriorityType || param.allocator == nullptr ||
        param.context == nullptr || param.workerTypes == nullptr)
        return false;
    if (param.name != nullptr) {
        std::strncpy(m_name, param.name, sizeof m_name - 1);
        m_name[sizeof m_name - 1] = '\0';
    }
    const system::S_EVENT_PARAM roomParam{param.allocator, param.context, false, false,
                                          "qmx::task::RoomNotify"};
    const system::S_SEMAPHORE_PARAM workerParam{param.allocator, param.context, 0,
                                                kSemaphoreMaximum, "qmx::task::WorkerSemaphore"};
    m_roomNotify = system::CEvent::Create(&roomParam);
    if (m_roomNotify == nullptr ||
        !m_commandQueue.Initialize(param.allocator, kQueueCapacity, sizeof(S_COMMAND)) ||
        !m_taskQueue.Initialize(param.allocator, kQueueCapacity, sizeof(S_TASK*)))
        return false;
    m_workerSemaphore = system::CSemaphore::Create(&workerParam);
    if (m_workerSemaphore == nullptr)
        return false;

    m_notifyTask.SetScalar(0, reinterpret_cast<uint64_t>(&m_waitWord));
    m_spinNanoseconds = kSpinNanoseconds;
    m_commandBudget.Initialize(m_spinNanoseconds);
    m_barrierBudget.Initialize(m_spinNanoseconds);
    m_syncBudget.Initialize(m_spinNanoseconds);
    uint32_t threads = 2;  // the controller and a submitter
    for (uint32_t i = 0; i < kMaximumWorkers; ++i)
        threads += param.workerTypes[i] != kNoThreadPriorityType ? 1 : 0;
    m_spinTokens.Initialize(host::os::UsableProcessorCount(), threads);
    m_workerCount = 0;
    for (uint32_t i = 0; i < kMaximumWorkers; ++i) {
        if (param.workerTypes[i] == kNoThreadPriorityType)
            continue;
        if (!m_workers[i].Initialize(param.allocator, param.context, &m_taskQueue,
                                     m_workerSemaphore, m_batchRuns, param.workerTypes[i],
                                     static_cast<int32_t>(i), &m_spinTokens, m_spinNanoseconds,
                                     &m_finishWatch, &m_notifyTask))
            return false;
        m_workerList[m_workerCount++] = &m_workers[i];
    }
    m_submitted.store(0, std::memory_order_relaxed);
    m_completed.store(0, std::memory_order_relaxed);
    return Start(param.allocator, param.context, param.controllerType, param.threadWord,
                 kDefaultStackSize, "qmx Task Controller");
}

void CController::Shutdown()
{
    // The controller goes first, while the workers still run: a barrier it
    // is executing needs a worker to run its notify task. Commands still
    // queued behind the one it is carrying out are dropped.
    RequestStop();
    if (IsRunning()) {
        m_commandQueue.Enqueue(&m_stopCommand);
        m_commandArrivals.Arrived();
    }
    Join();
    StopWorkers();
    ReleaseHeld(m_workerSemaphore);
    m_taskQueue.Shutdown();
    m_commandQueue.Shutdown();
    ReleaseHeld(m_roomNotify);
}

void CController::StopWorkers()
{
    for (CWorkerThread& worker : m_workers)
        worker.RequestStop();
    // Each running worker wakes for one task, finishes it and sees its flag.
    S_TASK* noOp = &m_noOpTask;
    for (CWorkerThread& worker : m_workers) {
        if (worker.IsRunning()) {
            m_taskQueue.Enqueue(&noOp);
            m_workerSemaphore->Release(1);
        }
    }
    for (CWorkerThread& worker : m_workers)
        worker.Join();
    m_workerCount = 0;
}

bool CController::ProcessCommand()
{
    // A submitter's commands come in runs (tasks, a barrier, a wait-all):
    // the next one is expected soon after the last. The controller, their
    // only taker, takes them from the queue itself: a command is there once
    // linked, and its submitter writes no count beside it.
    S_COMMAND command;
    const auto take = [this, &command] { return m_commandQueue.TryDequeue(&command); };
    if (!take()) {
        const int64_t start = CPollBudget::Now();
        if (m_commandArrivals.Wait(take, m_spinTokens, m_commandBudget.Limit()))
            m_commandBudget.RecordPolled();
        else
            m_commandBudget.Record(start);
    }
    // Every command already queued is carried out before the thread sleeps
    // again: a submitter queueing tasks one by one then wakes it once per run
    // of commands rather than once per task, and the run's single tasks go
    // to the workers gathered into batches. A stop request ends the run (the
    // commands behind are dropped).
    do {
        if (m_roomWaiters.load(std::memory_order_relaxed) != 0 && ++m_roomMade >= kRoomCommands)
            NotifyRoom();
        CarryOut(command);
    } while (!IsStopRequested() && take());
    HandOutGathered();
    // Before sleeping: a submitter waiting for room is woken whatever room
    // there is.
    NotifyRoom();
    return true;
}

void CController::NotifyRoom()
{
    m_roomMade = 0;
    // Sequentially consistent against a submitter's count before its second
    // look at the queue: either it sees the nodes freed before this load or
    // this load sees it.
    if (m_roomWaiters.load() != 0)
        m_roomNotify->Set();
}

void CController::CarryOut(const S_COMMAND& command)
{
    switch (command.word) {
    case kCommandRunOne:
        DispatchTask(static_cast<S_TASK*>(command.pointer));
        break;
    case kCommandRunBatch: {
        auto* batch = static_cast<S_TASK_BATCH*>(command.pointer);
        DispatchBatch(batch->tasks, batch->count);
        break;
    }
    case kCommandBarrier:
        ExecuteBarrier();
        break;
    case kCommandWaitAll:
        // Its submitter waits for every task submitted before to be counted
        // finished, and the adds wake it; it counts this command's unit
        // itself. Nothing comes behind it to hold back, so the controller
        // neither waits for the workers nor hands the submitter on: it only
        // hands out what it gathered.
        HandOutGathered();
        break;
    default:  // stop: the loop sees the flag
        break;
    }
}

void CController::QueueForWorkers(S_TASK* entry)
{
    if (!m_taskQueue.TryEnqueue(&entry)) {
        // Full: the workers must know of every entry before this thread
        // sleeps until they take one.
        AnnounceQueued();
        m_taskQueue.Enqueue(&entry);
    }
    ++m_unannounced;
    m_queuedEntries.store(m_queuedEntries.load(std::memory_order_relaxed) + 1,
                          std::memory_order_relaxed);
}

void CController::AnnounceQueued()
{
    if (m_unannounced == 0)
        return;
    m_workerSemaphore->Release(m_unannounced);
    m_unannounced = 0;
}

void CController::PrepareTask(S_TASK* task)
{
    // Written only when they change, so that a record queued again while a
    // worker still reads it is not written under the worker.
    if (task->label != m_name)
        task->label = m_name;
    if (task->completionCounter != &m_completed)
        task->completionCounter = &m_completed;
}

S_BATCH_RUN& CController::TakeBatchRun()
{
    // The batches before may still be running: only a record whose last
    // entry is done with is filled again, and the records are taken in turn,
    // so the controller waits here only behind kBatchRuns batches still
    // being claimed from (as it waits for a full task queue).
    S_BATCH_RUN& run = m_batchRuns[m_nextBatchRun];
    m_nextBatchRun = (m_nextBatchRun + 1) % kBatchRuns;
    AnnounceQueued();  // what this thread may wait behind is announced first
    const auto done = [&run] { return run.entries.load(std::memory_order_acquire) == 0; };
    if (m_spinTokens.Poll(done, m_spinNanoseconds))
        return run;
    for (uint32_t left = run.entries.load(std::memory_order_acquire); left != 0;
         left = run.entries.load(std::memory_order_acquire))
        run.entries.wait(left, std::memory_order_acquire);
    return run;
}

void CController::HandOutBatch(S_BATCH_RUN& run, uint32_t sharedTasks, bool announce)
{
    // One entry per worker, or per task when there are fewer: the workers
    // woken claim the tasks in order, and the queue's link publishes the
    // record to them.
    uint32_t entries = sharedTasks < m_workerCount ? sharedTasks : m_workerCount;
    if (entries == 0)
        entries = 1;
    run.share = entries;
    run.completionCounter = &m_completed;
    run.label = m_name;
    run.next.store(0, std::memory_order_relaxed);
    run.entries.store(entries, std::memory_order_relaxed);
    for (uint32_t e = 0; e < entries; ++e)
        QueueForWorkers(&run.marker);
    if (announce)
        AnnounceQueued();
}

void CController::HandOutGathered(bool announce)
{
    if (m_gathering == nullptr)
        return;
    S_BATCH_RUN& run = *m_gathering;
    m_gathering = nullptr;
    HandOutBatch(run, run.count, announce);
}

void CController::DispatchBatch(S_TASK* tasks, uint32_t count)
{
    if (m_workerCount == 0) {
        for (uint32_t i = 0; i < count; ++i)
            DispatchTask(&tasks[i]);
        return;
    }
    if (count == 0)
        return;
    HandOutGathered();  // submitted before: handed out before
    // The workers prepare the records as they claim them.
    S_BATCH_RUN& run = TakeBatchRun();
    run.tasks = tasks;
    run.count = count;
    HandOutBatch(run, count);
}

void CController::DispatchTask(S_TASK* task)
{
    PrepareTask(task);
    if (m_workerCount == 0) {
        // Without workers the controller runs the task itself, so that
        // barriers and WaitAll still come back.
        if (!RunTaskInline(task))
            m_inlineFailures.fetch_add(1, std::memory_order_relaxed);
        CountFinished(1);
        return;
    }
    // Single tasks are gathered into a batch record and handed out together
    // when the run of commands ends, the record is full, or another kind of
    // command comes: the workers then take a few entries, not one per task.
    if (m_gathering == nullptr) {
        S_BATCH_RUN& run = TakeBatchRun();
        run.tasks = nullptr;
        run.count = 0;
        m_gathering = &run;
    }
    m_gathering->gathered[m_gathering->count++] = task;
    if (m_gathering->count == kGatheredTasks)
        HandOutGathered();
}

void CController::CountFinished(uint32_t finished)
{
    // As a worker counts: release, and sequentially consistent against a
    // WaitAll going to sleep.
    const uint32_t count = m_completed.fetch_add(finished) + finished;
    m_finishWatch.Counted(count);
}

void CController::ExecuteBarrier()
{
    // One worker runs what it is handed one task after another, in the
    // order it was handed out (batches are claimed in array order): every
    // task handed out after the barrier then starts after those before it
    // have returned, and there is nothing to wait for. The barrier's unit
    // counts as finished at once.
    if (m_workerCount == 1) {
        CountFinished(1);
        return;
    }
    // The notify task runs only after every earlier task has been taken by a
    // worker; a taking worker marks itself busy first, so waiting for each
    // worker to be idle then waits for the tasks still running.
    if (m_workerCount == 0) {
        DispatchTask(&m_notifyTask);
    } else if (m_gathering != nullptr && m_gathering->count < kGatheredTasks) {
        // Behind single tasks, the notify task ends their gathered batch: it
        // is claimed after all of them, by a worker that has just run some
        // (it asks for no worker of its own), without an entry of its own.
        PrepareTask(&m_notifyTask);
        S_BATCH_RUN& run = *m_gathering;
        m_gathering = nullptr;
        run.gathered[run.count++] = &m_notifyTask;
        HandOutBatch(run, run.count - 1, true);
    } else {
        // The tasks gathered before and the notify task are announced in
        // one release: the workers polling the semaphore take the line once.
        HandOutGathered(false);
        PrepareTask(&m_notifyTask);
        QueueForWorkers(&m_notifyTask);
        AnnounceQueued();
    }
    // Polled together, so that the notify task's word and the workers'
    // words come over at once rather than one after the other; then each is
    // waited for in turn without polling again, which returns at once when
    // the poll saw them.
    const int64_t start = CPollBudget::Now();
    const bool polled = m_spinTokens.Poll([this] { return IsBarrierDone(); }, m_barrierBudget.Limit());
    m_waitWord.Wait(m_spinTokens, 0);
    for (uint32_t i = 0; i < m_workerCount; ++i)
        m_workerList[i]->WaitUntilIdle(m_spinTokens, 0);
    if (polled)
        m_barrierBudget.RecordPolled();
    else
        m_barrierBudget.Record(start);
}

bool CController::IsBarrierDone() const
{
    // The workers are looked at after the signal (acquire): idle then means
    // done with every task taken before the notify task.
    if (!m_waitWord.IsSignalled())
        return false;
    bool idle = true;
    for (uint32_t i = 0; i < m_workerCount; ++i)
        idle = m_workerList[i]->IsIdle() && idle;
    return idle;
}

uint32_t CController::PostCommand(const S_COMMAND& command, uint32_t submittedTasks)
{
    // A locked add: nothing keeps two client threads from submitting at once,
    // and a lost count would make the idle test wrong for good.
    const uint32_t submitted =
        m_submitted.fetch_add(submittedTasks, std::memory_order_relaxed) + submittedTasks;
    // A full queue: wait, without spinning, until the controller has taken
    // half of it out (or all it had, before it sleeps), instead of waking on
    // every node it frees.
    bool woken = false;
    while (!m_commandQueue.TryEnqueue(&command)) {
        // Counted before the second look, sequentially consistent against
        // the controller's look at the count after freeing nodes: either it
        // sees this waiter or this look sees the room.
        m_roomWaiters.fetch_add(1);
        if (m_commandQueue.TryEnqueue(&command)) {
            m_roomWaiters.fetch_sub(1);
            break;
        }
        m_roomNotify->Wait(0);
        m_roomWaiters.fetch_sub(1);
        woken = true;
    }
    // One signal of the auto-reset event wakes one waiter: a woken submitter
    // that got its command in hands the wake on, as the room may hold the
    // next waiter's too. One that found the queue full again waits for the
    // controller instead, so two waiters never wake each other in a loop.
    if (woken && m_roomWaiters.load() != 0)
        m_roomNotify->Set();
    m_commandArrivals.Arrived();
    return submitted;
}

bool CController::HasFinishedAll() const
{
    // Completed first, as in the idle test: never ahead of the submissions.
    const uint32_t completed = m_completed.load(std::memory_order_acquire);
    return completed == m_submitted.load(std::memory_order_relaxed);
}

bool CController::WaitForSync(uint32_t submitted)
{
    // The tasks before the wait-all command are what it waits for. Its own
    // unit is counted here, before the wait, so that a submitter whose
    // tasks are done waits neither for the controller to get to the command
    // (a thread crossing of its own, and on a loaded machine a wake of the
    // controller) nor for its own add to the count after the last task's.
    CountFinished(1);
    const int64_t start = CPollBudget::Now();
    const bool polled =
        m_finishWatch.Wait(m_completed, submitted, m_spinTokens, m_syncBudget.Limit());
    if (polled)
        m_syncBudget.RecordPolled();
    else
        m_syncBudget.Record(start);
    return true;
}

bool CController::TestAndResetIdle()
{
    // Completed first: every completed task was submitted before, so the
    // submitted count read after it is never the smaller one.
    const uint32_t completed = m_completed.load(std::memory_order_acquire);
    const uint32_t submitted = m_submitted.load(std::memory_order_acquire);
    if (completed - m_idleCompleted != submitted - m_idleSubmitted)
        return false;
    // Remember what was seen rather than clearing the counts, so that a task
    // finishing right now is not lost.
    m_idleCompleted = completed;
    m_idleSubmitted = submitted;
    return true;
}

uint32_t CController::GetWakeCount() const
{
    uint32_t wakes = 0;
    if (m_workerSemaphore != nullptr)
        wakes += m_workerSemaphore->GetWakeCount();
    wakes += m_commandArrivals.GetWakeCount();
    wakes += m_finishWatch.GetWakeCount();
    return wakes;
}

uint32_t CController::GetFailedTaskCount() const
{
    uint32_t failed = m_inlineFailures.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < m_workerCount; ++i)
        failed += m_workerList[i]->GetFailedTaskCount();
    return failed;
}

}  // namespace qmx::task::detail
