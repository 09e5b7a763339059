// The threads of the task system: one controller that takes commands from
// any thread and hands tasks to the workers in order, and up to eight
// workers that run them. Barriers are executed by the controller: it queues a
// notify task behind everything dispatched earlier, waits for it to run, then
// waits until every worker is between tasks (a lone worker's order holds the
// barrier by itself). A WaitAll's submitter waits for the finished-task
// count to reach what it submitted, having counted its wait-all command's
// unit itself; the controller only hands out what it gathered.
//
// Every wait of these threads for another (a worker for its next task, the
// controller for its next command, for the notify task and for the workers,
// a submitter for its WaitAll) first polls for a short bounded time and then
// blocks. A hand-off between two awake threads costs a few hundred
// nanoseconds, one to a sleeping thread ten to forty microseconds (the
// kernel and the scheduler; the upper end on a virtual machine, whose idle
// processors are halted), and a barrier between tasks chains three to five
// of them (a WaitAll's submitter is woken by the last task's worker, and a
// lone worker's barriers need none of their own); a waiter that polls for
// longer than a wake before it sleeps makes a hand-off that comes within
// that time cost no system call on either side, and one that comes later
// cost it at most a few wakes' worth of processor time. Each kind of wait
// polls for less while its hand-offs come later than any poll would catch
// (the next frame's work; a loaded machine, where the thread it waits for
// is itself waiting for a core), so that such waits cost about a
// microsecond each.
//
// Clients use qmx::task::CManager; these classes are the manager's inside,
// visible so that tests and tools can look at the pool (counts and names).
#pragma once
#include <atomic>
#include <cstdint>

#include "qmx/task/index_queue.h"
#include "qmx/task/poll_budget.h"
#include "qmx/task/spin_tokens.h"
#include "qmx/task/task.h"
#include "qmx/task/wake_word.h"

namespace qmgl {
class CEngineContext;
class CThreadObject;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmx::system {
class CEvent;
class CSemaphore;
}  // namespace qmx::system

namespace qmx::task::detail {

// Worker positions of one controller.
constexpr uint32_t kMaximumWorkers = 8;
// A worker priority type that means "no worker here"; refused for the controller.
constexpr int32_t kNoThreadPriorityType = 7;
// Nodes of the command and task queues (one is the dummy).
constexpr uint32_t kQueueCapacity = 128;
// Stack of a worker thread (raised by the host to its minimum).
constexpr uint32_t kWorkerStackSize = 65536;
constexpr int32_t kControllerNameLength = 64;

// The engine's thread priority index for a task priority type: 0 time
// critical ... 6 idle; any other type is normal.
int32_t PriorityIndexForType(int32_t priorityType);

// The longest a waiter polls before it sleeps: longer than one wake of a
// sleeping thread with the work around it. Shorter, one sleep keeps the
// threads of a round trip asleep for good: the waiter's wake delays its
// next hand-off to the others by the wake's time, they outwait their polls
// and sleep in turn, and every round costs a wake of each (on a virtual
// machine whose wakes take 25 to 45 microseconds, a 20-microsecond poll
// made a one-worker batch ten times and a barrier four times slower).
// Each kind of wait polls for less while its hand-offs come later than
// that (CPollBudget).
constexpr int64_t kSpinNanoseconds = 60000;
// Workers that poll for their next task at once (the others sleep): three.
// A release wakes sleepers only for the units the pollers leave, so polling
// workers serve single tasks and barriers without a wake, and the rest of a
// larger batch's workers are woken by one system call (they sleep on the
// semaphore's count word). More pollers only meet on that word for the one
// unit a single task brings, and take the cores of a loaded machine from
// the threads they wait for (measured on 7 workers: the barrier round trip
// and the batch as fast or faster with three pollers than with all seven).
constexpr int32_t kPollingWorkers = 3;

// Takes a unit of `semaphore` for a waiter that expects one soon: one look,
// then a poll for the budget's time while a token of `tokens` is free and
// fewer than `maximumPollers` threads poll, then a sleep; the budget learns
// when the unit came. False when the wait failed.
bool TakeUnitPolling(system::CSemaphore* semaphore, CSpinTokens& tokens, CPollBudget& budget,
                     int32_t maximumPollers);

// Batch records of one controller, taken in turn.
constexpr uint32_t kBatchRuns = 8;
// Single tasks one batch record gathers at most.
constexpr uint32_t kGatheredTasks = 128;

// A batch being handed to the workers: a client's batch (its array of task
// records), or single tasks the controller gathered from a run of run-one
// commands (their addresses, in submission order; a barrier behind them adds
// its notify task last, which asks for no worker of its own). The controller
// queues one entry (the marker's address) for each worker it wakes, up to one
// per task;
// a worker that takes an entry claims the batch's tasks in order until none
// is left, so that a batch costs a few hand-offs rather than one per task.
// A worker claims a run of consecutive tasks at once (half of what is left
// divided among the entries) and counts them finished together, so that the
// workers of a batch of small tasks do not meet on the claim and completion
// words at every task: a batch's tasks must therefore not wait for one
// another. The worker that claims a task of a client's batch also sets its
// label and completion counter, so that the controller hands out a batch of
// any size without reading its records.
// The controller takes its kBatchRuns records in turn, so that a batch is
// handed out while earlier ones still run (only barriers order tasks); it
// fills a record again only once every entry of the batch it held is done
// with.
struct S_BATCH_RUN {
    S_TASK marker;            // stands for the batch in the task queue; never run
    // The words a batch's hand-out writes and its workers read share one
    // line, so that a hand-out moves one line to each worker.
    // Written by the controller before the entries are queued: the array of
    // a client's batch, or null when the tasks are the gathered ones; the
    // entries queued (they share out the claims); the controller's
    // completion counter and name, for the tasks' records.
    alignas(64) S_TASK* tasks = nullptr;
    uint32_t count = 0;
    uint32_t share = 1;
    std::atomic<uint32_t>* completionCounter = nullptr;
    const char* label = nullptr;
    // The next task to claim: workers, relaxed (the queue hand-off orders
    // the record before the claims).
    std::atomic<uint32_t> next{0};
    // Entries queued and not yet done with: set by the controller before it
    // queues them, taken by each worker after its last claim (release), read
    // by the controller before it fills the record again (acquire).
    std::atomic<uint32_t> entries{0};
    // Gathered single tasks (when `tasks` is null), written by the
    // controller like `tasks`; the first ones share the line above, so that
    // handing out a lone task moves one line.
    S_TASK* gathered[kGatheredTasks] = {};
};

class CThread {
public:
    CThread() = default;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    virtual ~CThread();

    // Asks the thread loop to end after the current step. True.
    virtual bool RequestStop();
    // One unit of the thread's work; false ends the thread (exit code 1).
    virtual bool Step() = 0;

    // Creates the end event and starts the thread loop on a named engine
    // thread. False (nothing left running) when anything fails.
    bool Start(qmgl::IMemoryAllocator* allocator, qmgl::CEngineContext* context,
               int32_t priorityType, int32_t word, uint32_t stackSize, const char* name);
    // Waits for the thread to end and lets go of it. True at once without a
    // thread; otherwise whether the thread's exit code was 0.
    bool Join();

    bool IsRunning() const { return m_thread != nullptr; }
    // The engine thread object (its full name, priority), or null.
    qmgl::CThreadObject* GetThread() const { return m_thread; }

protected:
    bool IsStopRequested() const { return m_stop.load(std::memory_order_acquire) != 0; }

private:
    static uint32_t ThreadLoop(qmgl::CThreadObject* thread, void* argument);

    // Written by any thread through RequestStop, read by the loop between steps.
    std::atomic<int32_t> m_stop{0};
    qmgl::CThreadObject* m_thread = nullptr;   // null when not started
    system::CEvent* m_endEvent = nullptr;      // "qmx::task::EndEvent", auto-reset
};

class CWorkerThread final : public CThread {
public:
    ~CWorkerThread() override;

    // `batchRuns` are the controller's kBatchRuns batch records (their
    // marker entries run the batches' tasks); null when the queue carries
    // single tasks only.
    // `spinNanoseconds`: the longest the worker polls for its next task
    // before it sleeps, with a token of `spinTokens`.
    // `finishWatch`: the controller's wait for the finished-task count,
    // looked at after every add to it. `notifyTask`: the controller's
    // barrier notify task, before which the worker ends its run of tasks
    // (null: none).
    bool Initialize(qmgl::IMemoryAllocator* allocator, qmgl::CEngineContext* context,
                    CIndexQueue* taskQueue, system::CSemaphore* semaphore, S_BATCH_RUN* batchRuns,
                    int32_t priorityType, int32_t position, CSpinTokens* spinTokens,
                    int64_t spinNanoseconds, CCountWatch* finishWatch,
                    const S_TASK* notifyTask);
    bool Step() override { return RunTask(); }
    // Takes one entry and runs it: a task, or a batch's marker, for which it
    // claims and runs the batch's tasks. A task that fails is counted; the worker
    // keeps serving, so that a failing task never shrinks the pool. When
    // another task is already queued the worker takes its unit at once and
    // stays busy for the next call.
    bool RunTask();

    // Controller: returns once the worker is between tasks (not while it
    // holds a unit for its next task).
    void WaitUntilIdle(CSpinTokens& tokens, int64_t spinNanoseconds)
    {
        m_busyWord.WaitUntilIdle(tokens, spinNanoseconds);
    }
    bool IsIdle() const { return m_busyWord.IsIdle(); }
    uint32_t GetFailedTaskCount() const { return m_failedTasks.load(std::memory_order_relaxed); }

private:
    // Runs one task record and counts it.
    void RunOne(S_TASK* task);
    // Before a task runs: the barrier's notify task ends the worker's run
    // of tasks (the next task it takes starts another).
    void BeforeTask(const S_TASK* task);
    // Adds `finished` to the task's or batch's completion counter.
    void CountFinished(std::atomic<uint32_t>* counter, uint32_t finished);
    // Calls the task's function: true when it returned 0.
    static bool RunFunction(S_TASK* task);
    // The batch record whose marker `entry` is, or null for a task.
    S_BATCH_RUN* BatchRunOf(const S_TASK* entry) const;
    // Claims and runs the batch's tasks until none is left.
    void RunBatchTasks(S_BATCH_RUN& run);
    // Takes a unit of the semaphore, polling before it sleeps. False when
    // the wait failed.
    bool WaitForUnit();

    CIndexQueue* m_taskQueue = nullptr;
    system::CSemaphore* m_semaphore = nullptr;
    S_BATCH_RUN* m_batchRuns = nullptr;  // kBatchRuns records
    CSpinTokens* m_spinTokens = nullptr;  // the controller's
    CCountWatch* m_finishWatch = nullptr;  // the controller's
    const S_TASK* m_notifyTask = nullptr;  // the controller's
    CPollBudget m_pollBudget;             // the worker thread's: its waits for a unit
    std::atomic<uint32_t> m_failedTasks{0};
    bool m_holdsUnit = false;  // the worker thread's own: a unit taken for the next task
    bool m_busy = false;       // the worker thread's own: the busy word says busy
    // The worker's runs of tasks, for the barrier: last, on a line of its
    // own, which the controller polls.
    alignas(64) CBusyWord m_busyWord;
};

struct S_CONTROLLER_PARAM {
    qmgl::IMemoryAllocator* allocator = nullptr;
    qmgl::CEngineContext* context = nullptr;
    const int32_t* workerTypes = nullptr;  // kMaximumWorkers entries
    int32_t controllerType = 3;
    int32_t threadWord = 0;
    const char* name = nullptr;
};

class CController : public CThread {
public:
    CController();
    ~CController() override;

    // Creates the events, queues and semaphores, starts the workers and then
    // the controller thread. On failure the caller runs Shutdown.
    bool Initialize(const S_CONTROLLER_PARAM& param);
    // Stops and joins the controller, then the workers, and frees the queues,
    // semaphores and events. Tasks still queued are dropped.
    void Shutdown();

    bool Step() override { return ProcessCommand(); }
    // Waits for one command and carries it out. True.
    bool ProcessCommand();

    // Client side (any thread, one at a time): queue a command. The
    // submitted count with the command's tasks.
    uint32_t PostCommand(const S_COMMAND& command, uint32_t submittedTasks);
    // Counts the wait-all command's own unit finished, then blocks until
    // the finished count has reached `submitted` (what PostCommand answered
    // for the command): every task submitted before has returned. True.
    bool WaitForSync(uint32_t submitted);
    // Client side: every task submitted so far has finished.
    bool HasFinishedAll() const;
    bool TestAndResetIdle();

    const S_COMMAND& GetBarrierCommand() const { return m_barrierCommand; }
    const S_COMMAND& GetWaitAllCommand() const { return m_waitAllCommand; }
    uint32_t GetWorkerCount() const { return m_workerCount; }
    const CWorkerThread* GetWorker(uint32_t index) const
    {
        return index < m_workerCount ? m_workerList[index] : nullptr;
    }
    const char* GetName() const { return m_name; }
    uint32_t GetFailedTaskCount() const;
    // Entries queued for the workers so far (tasks, batch markers, notify
    // tasks): each costs a worker a hand-off.
    uint32_t GetQueuedEntryCount() const { return m_queuedEntries.load(std::memory_order_relaxed); }
    // Wakes of sleeping workers (on their semaphore), of the sleeping
    // controller (on its arrival word) and of a submitter asleep in WaitAll
    // (on the finished count) so far: each a system call on both sides.
    uint32_t GetWakeCount() const;

private:
    void CarryOut(const S_COMMAND& command);
    // Wakes a submitter waiting for room in the command queue.
    void NotifyRoom();
    void PrepareTask(S_TASK* task);
    void DispatchTask(S_TASK* task);
    // The next batch record in turn, once its last batch is done with.
    S_BATCH_RUN& TakeBatchRun();
    // Queues one entry of the record's batch per worker, up to one per task
    // of the first `sharedTasks` (at least one entry), and announces them,
    // unless the caller announces them later.
    void HandOutBatch(S_BATCH_RUN& run, uint32_t sharedTasks, bool announce = true);
    // Hands out the single tasks gathered so far, if any.
    void HandOutGathered(bool announce = true);
    // Queues a task or batch entry for the workers (sleeping while the
    // queue is full); the entry is announced with the next AnnounceQueued.
    void QueueForWorkers(S_TASK* entry);
    // Releases one worker-semaphore unit for each entry queued and not yet
    // announced. Runs before the controller waits or sleeps for anything.
    void AnnounceQueued();
    void DispatchBatch(S_TASK* tasks, uint32_t count);
    // Adds `finished` to the finished-task count from the controller (tasks
    // it ran itself, and the commands it counts itself).
    void CountFinished(uint32_t finished);
    void ExecuteBarrier();
    // The notify task has run and every worker is between tasks: one look.
    bool IsBarrierDone() const;
    void StopWorkers();

    CWorkerThread m_workers[kMaximumWorkers];
    uint32_t m_workerCount = 0;
    CWorkerThread* m_workerList[kMaximumWorkers] = {};
    // Each on a line of its own: a submitter in WaitAll writes the first
    // only when it sleeps (every add to the count reads it), and the
    // second when its polls change; the controller polls the third, while
    // the other threads read the words around.
    alignas(64) CCountWatch m_finishWatch;  // the finished-task count to the submitter
    alignas(64) CPollBudget m_syncBudget;   // the submitters' WaitAll polls
    alignas(64) CSignalWord m_waitWord;     // the notify task to the controller
    // The submitters' commands to the controller, which looks at the command
    // queue itself: written only when it sleeps, read after every post.
    alignas(64) CArrivalWord m_commandArrivals;
    // Shared by the controller, its workers and a submitter in WaitAll.
    alignas(64) CSpinTokens m_spinTokens;
    // The longest the controller, its workers and a submitter in WaitAll
    // poll before they sleep; the controller's own waits' polls, which only
    // it writes, off the tokens' line.
    alignas(64) int64_t m_spinNanoseconds = 0;
    CPollBudget m_commandBudget;  // for the next command
    CPollBudget m_barrierBudget;  // for a barrier's notify task and workers
    system::CEvent* m_roomNotify = nullptr;   // auto-reset; set for a submitter waiting for room
    system::CSemaphore* m_workerSemaphore = nullptr;   // one unit per queued task
    S_COMMAND m_barrierCommand{kCommandBarrier, nullptr};
    S_COMMAND m_waitAllCommand{kCommandWaitAll, nullptr};
    S_COMMAND m_stopCommand{kCommandStop, nullptr};
    S_TASK m_notifyTask;
    S_TASK m_noOpTask;
    S_BATCH_RUN m_batchRuns[kBatchRuns];  // batches the workers claim from
    uint32_t m_nextBatchRun = 0;          // the controller's: the record it takes next
    int32_t m_unannounced = 0;            // the controller's: entries queued, not yet announced
    // Written by the controller only, read by tests and tools.
    std::atomic<uint32_t> m_queuedEntries{0};
    // The controller's: the record gathering single tasks, or null.
    S_BATCH_RUN* m_gathering = nullptr;
    // The controller's: commands taken out since it saw a submitter wait for room.
    uint32_t m_roomMade = 0;
    // Tasks and commands ever submitted (client threads); each command
    // counts the tasks it brings (a barrier or wait-all its notify task).
    alignas(64) std::atomic<uint32_t> m_submitted{0};
    // Submitters that found the command queue full and wait for room (or
    // are about to); the controller sets the room event while any do. On a
    // line of its own, apart from the count every submission adds to: the
    // controller reads it at every command, and it changes only when the
    // queue is full.
    alignas(64) std::atomic<uint32_t> m_roomWaiters{0};
    // Tasks ever finished (workers, release); both counts wrap together. On
    // a line of its own: every task adds to it.
    alignas(64) std::atomic<uint32_t> m_completed{0};
    // Both counts at the last idle test that found the system idle (client side).
    uint32_t m_idleSubmitted = 0;
    uint32_t m_idleCompleted = 0;
    // Tasks that failed while run by the controller itself (no workers).
    std::atomic<uint32_t> m_inlineFailures{0};
    CIndexQueue m_commandQueue;  // S_COMMAND payloads, any thread -> controller
    CIndexQueue m_taskQueue;     // S_TASK* payloads, controller -> workers
    char m_name[kControllerNameLength] = {};
};

}  // namespace qmx::task::detail
