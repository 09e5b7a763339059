#include "qmx/task/task_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/os/thread.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/core/native_event.h"
#include "qmgl/core/thread_object.h"
#include "qmx/task/task.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using qmx::task::CManager;
using qmx::task::S_MANAGER_PARAM;
using qmx::task::S_TASK;
using qmx::task::S_TASK_BATCH;

// Engine priority indices the types map to.
constexpr int32_t kBelowNormalIndex = 2;
constexpr int32_t kNormalIndex = 3;
constexpr int32_t kAboveNormalIndex = 4;

S_MANAGER_PARAM ParamWithWorkers(qmgl::IMemoryAllocator* allocator, qmgl::CEngineContext* context,
                                 uint32_t workers)
{
    S_MANAGER_PARAM param;
    param.allocator = allocator;
    param.engineContext = context;
    for (uint32_t i = 0; i < workers; ++i)
        param.workerTypes[i] = qmx::task::kPriorityNormal;
    return param;
}

struct ManagerDeleter {
    void operator()(CManager* manager) const { qmgl::CSafeResource::Release(manager); }
};
using ManagerPtr = std::unique_ptr<CManager, ManagerDeleter>;

// A manager with `workers` normal-priority workers over a recording allocator.
struct ManagerRig {
    explicit ManagerRig(uint32_t workers, const char* name = nullptr)
    {
        S_MANAGER_PARAM param = ParamWithWorkers(&allocator, context.Get(), workers);
        param.name = name;
        manager.reset(qmx::task::CreateManager(&param));
    }
    testsupport::EngineContextScope context;
    testsupport::RecordingAllocator allocator;
    ManagerPtr manager;
};

// A task that counts its runs in the word its scalar 0 points at and
// answers its scalar 1.
int32_t CountRun(void* /*context*/, S_TASK* task)
{
    reinterpret_cast<std::atomic<uint32_t>*>(task->GetScalar(0))
        ->fetch_add(1, std::memory_order_relaxed);
    return static_cast<int32_t>(task->GetScalar(1));
}

void PrepareCounting(S_TASK* task, std::atomic<uint32_t>* counter, int32_t result = 0)
{
    task->Prepare(0, 0, 0, 25, &CountRun);
    task->SetScalar(0, reinterpret_cast<uint64_t>(counter));
    task->SetScalar(1, static_cast<uint64_t>(result));
}

TEST(TaskManager, CreationRefusesWhatItCannotRunOn)
{
    testsupport::EngineContextScope context;
    testsupport::RecordingAllocator allocator;
    alignas(16) static uint8_t arena[64 * 1024];
    qmgl::CMemoryAllocator singleThreaded;
    singleThreaded.Initialize(arena, sizeof arena, 4, 4, 8);

    struct Case {
        const char* name;
        qmgl::IMemoryAllocator* allocator;
        qmgl::CEngineContext* context;
        int32_t controllerType;
    };
    const Case cases[] = {
        {"no allocator", nullptr, context.Get(), 3},
        {"allocator not thread-safe", &singleThreaded, context.Get(), 3},
        {"no thread for the controller", &allocator, context.Get(), 7},
        {"no engine context", &allocator, nullptr, 3},
    };
    for (const Case& c : cases) {
        S_MANAGER_PARAM param = ParamWithWorkers(c.allocator, c.context, 3);
        param.controllerType = c.controllerType;
        EXPECT_EQ(qmx::task::CreateManager(&param), nullptr) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
    EXPECT_EQ(qmx::task::CreateManager(nullptr), nullptr);

    S_MANAGER_PARAM param = ParamWithWorkers(&allocator, context.Get(), 3);
    allocator.FailNext(1);
    EXPECT_EQ(qmx::task::CreateManager(&param), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(TaskManager, AFailureAtAnyAllocationOfCreationLeavesNothingBehind)
{
    // Threads come from the context's allocator: the same recording one.
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context(&allocator);
    const int32_t baseline = allocator.LiveCount();
    S_MANAGER_PARAM param = ParamWithWorkers(&allocator, context.Get(), 3);
    CManager* manager = qmx::task::CreateManager(&param);
    ASSERT_NE(manager, nullptr);
    const int32_t made = allocator.LiveCount() - baseline;
    qmgl::CSafeResource::Release(manager);
    ASSERT_EQ(allocator.LiveCount(), baseline);
    ASSERT_GT(made, 10);  // manager, controller, queues, events, semaphores, threads

    for (int32_t k = 0; k < made; ++k) {
        allocator.FailAfter(k, 1);
        manager = qmx::task::CreateManager(&param);
        allocator.FailNext(0);
        EXPECT_EQ(manager, nullptr) << "allocation " << k;
        if (manager != nullptr)
            qmgl::CSafeResource::Release(manager);
        EXPECT_EQ(allocator.LiveCount(), baseline) << "allocation " << k;
    }
}

TEST(TaskManager, WorkerCountFollowsTheProcessorCount)
{
    struct Case {
        uint32_t processors;
        uint32_t workers;
    };
    const Case cases[] = {{1, 3}, {2, 3}, {4, 3}, {5, 4}, {6, 5}, {8, 7}, {9, 8}, {16, 8}};
    for (const Case& c : cases) {
        int32_t types[8];
        qmx::task::SetScaledWorkerTypes(types, c.processors);
        uint32_t workers = 0;
        for (uint32_t i = 0; i < 8; ++i) {
            if (types[i] == qmx::task::kPriorityNoThread)
                continue;
            EXPECT_EQ(i, workers) << c.processors << " processors: workers fill from position 0";
            EXPECT_EQ(types[i], i < 3 ? qmx::task::kPriorityBelowNormal : qmx::task::kPriorityNormal);
            ++workers;
        }
        EXPECT_EQ(workers, c.workers) << c.processors << " processors";
    }
}

TEST(TaskManager, ThreadsCarryTheirNamesAndPriorities)
{
    testsupport::EngineContextScope context;
    testsupport::RecordingAllocator allocator;
    S_MANAGER_PARAM param = ParamWithWorkers(&allocator, context.Get(), 0);
    qmx::task::SetScaledWorkerTypes(param.workerTypes, 16);
    param.controllerType = qmx::task::kPriorityAboveNormal;
    param.name = "rain simulation";
    ManagerPtr manager(qmx::task::CreateManager(&param));
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsAvailable());

    const auto* controller = manager->GetController();
    ASSERT_EQ(controller->GetWorkerCount(), 8u);
    EXPECT_STREQ(controller->GetName(), "rain simulation");
    const qmgl::CThreadObject* controllerThread = controller->GetThread();
    ASSERT_NE(controllerThread, nullptr);
    EXPECT_STREQ(controllerThread->GetName(), "qmx Task Controller");
    EXPECT_EQ(controllerThread->GetPriorityIndex(), kAboveNormalIndex);
    for (uint32_t i = 0; i < 8; ++i) {
        const qmgl::CThreadObject* thread = controller->GetWorker(i)->GetThread();
        ASSERT_NE(thread, nullptr) << i;
        EXPECT_STREQ(thread->GetName(), "qmx Task WorkerThread") << i;
        EXPECT_EQ(thread->GetPriorityIndex(), i < 3 ? kBelowNormalIndex : kNormalIndex) << i;
    }
}

struct ThreadProbe {
    std::atomic<uint64_t> threadId{0};
    char osName[32] = {};
    const char* label = nullptr;
};

int32_t RecordThread(void* /*context*/, S_TASK* task)
{
    auto* probe = reinterpret_cast<ThreadProbe*>(task->GetScalar(0));
    host::os::GetCurrentThreadName(probe->osName, sizeof probe->osName);
    probe->label = task->label;
    probe->threadId.store(host::os::CurrentThreadId(), std::memory_order_release);
    return 0;
}

TEST(TaskManager, SubmittedTaskRunsOnAWorkerAndWaitAllWaitsForIt)
{
    ManagerRig rig(3, "probe");
    CManager* manager = rig.manager.get();
    ASSERT_NE(manager, nullptr);

    ThreadProbe probe;
    S_TASK task;
    task.Prepare(0, 0, 0, 25, &RecordThread);
    task.SetScalar(0, reinterpret_cast<uint64_t>(&probe));
    EXPECT_TRUE(manager->Submit(&task));
    EXPECT_TRUE(manager->WaitAll());
    EXPECT_NE(probe.threadId.load(std::memory_order_acquire), 0u);
    EXPECT_NE(probe.threadId.load(std::memory_order_acquire), host::os::CurrentThreadId());
    // The OS keeps 15 characters of the worker's name.
    EXPECT_STREQ(probe.osName, std::string("qmx Task WorkerThread").substr(0, 15).c_str());
    EXPECT_STREQ(probe.label, "probe");

    // A record not prepared as a task is refused, not queued.
    S_TASK unprepared;
    EXPECT_FALSE(manager->Submit(&unprepared));
    EXPECT_FALSE(manager->Submit(nullptr));
    S_TASK_BATCH batch;
    EXPECT_FALSE(manager->SubmitBatch(&batch));
    EXPECT_TRUE(manager->IsIdle());
}

TEST(TaskManager, WaitAllWakesForTheLastTaskToReturnWhicheverItIs)
{
    // The first task submitted returns last: WaitAll must not answer on the
    // later tasks' completions, nor miss the wake of the held one.
    ManagerRig rig(4);
    CManager* manager = rig.manager.get();
    ASSERT_NE(manager, nullptr);
    static qmgl::NativeEvent gate(true, false);
    static std::atomic<uint32_t> heldDone{0};
    gate.Reset();
    heldDone.store(0);
    auto heldTask = [](void* /*context*/, S_TASK* /*task*/) -> int32_t {
        gate.Wait(qmgl::kInfiniteWait);
        heldDone.store(1);
        return 0;
    };
    auto quickTask = [](void* /*context*/, S_TASK* task) -> int32_t {
        auto* runs = reinterpret_cast<std::atomic<uint32_t>*>(task->GetScalar(0));
        runs->fetch_add(1);
        runs->notify_all();
        return 0;
    };
    constexpr uint32_t kQuick = 40;
    std::atomic<uint32_t> runs{0};
    S_TASK held;
    held.Prepare(0, 0, 0, 25, heldTask);
    std::vector<S_TASK> quick(kQuick);
    for (S_TASK& task : quick) {
        task.Prepare(0, 0, 0, 25, quickTask);
        task.SetScalar(0, reinterpret_cast<uint64_t>(&runs));
    }
    S_TASK_BATCH batch;
    batch.Prepare(quick.data(), kQuick);
    ASSERT_TRUE(manager->Submit(&held));
    ASSERT_TRUE(manager->SubmitBatch(&batch));
    // Opens the gate once every quick task has returned.
    std::thread opener([&runs] {
        for (uint32_t seen = runs.load(); seen != kQuick; seen = runs.load())
            runs.wait(seen);
        gate.Set();
    });
    EXPECT_TRUE(manager->WaitAll());
    EXPECT_EQ(heldDone.load(), 1u);
    EXPECT_EQ(runs.load(), kQuick);
    opener.join();
    // A second wait with nothing submitted answers at once.
    EXPECT_TRUE(manager->WaitAll());
}

TEST(TaskManager, IdleCountsTasksCommandsAndBatches)
{
    ManagerRig rig(3);
    CManager* manager = rig.manager.get();
    ASSERT_NE(manager, nullptr);

    // Nothing submitted: WaitAll answers at once.
    EXPECT_TRUE(manager->WaitAll());
    EXPECT_TRUE(manager->IsIdle());
    EXPECT_TRUE(manager->IsIdle());  // both counts restarted from 0

    // Tasks held at a gate cannot finish: the batch's three keep it busy.
    static qmgl::NativeEvent gate(true, false);
    gate.Reset();
    auto heldTask = [](void* /*context*/, S_TASK* task) -> int32_t {
        gate.Wait(qmgl::kInfiniteWait);
        reinterpret_cast<std::atomic<uint32_t>*>(task->GetScalar(0))
            ->fetch_add(1, std::memory_order_relaxed);
        return 0;
    };
    std::atomic<uint32_t> runs{0};
    S_TASK tasks[3];
    for (S_TASK& task : tasks) {
        task.Prepare(0, 0, 0, 25, heldTask);
        task.SetScalar(0, reinterpret_cast<uint64_t>(&runs));
    }
    S_TASK_BATCH batch;
    batch.Prepare(tasks, 3);
    EXPECT_TRUE(manager->SubmitBatch(&batch));
    EXPECT_FALSE(manager->IsIdle());
    gate.Set();
    EXPECT_TRUE(manager->WaitAll());
    EXPECT_EQ(runs.load(), 3u);
    EXPECT_TRUE(manager->IsIdle());
}

// Submit A and B, a barrier, then C: C checks that A and B have returned.
struct BarrierRun {
    std::atomic<uint32_t> finished{0};
    std::atomic<uint32_t>* violations = nullptr;
    std::atomic<uint32_t>* checks = nullptr;
    S_TASK before[2];
    S_TASK after;
};

int32_t SlowFinish(void* /*context*/, S_TASK* task)
{
    auto* run = reinterpret_cast<BarrierRun*>(task->GetScalar(0));
    // Enough work that a barrier which lets C through early is caught.
    for (uint64_t i = 0; i < task->GetScalar(1); ++i)
        std::this_thread::yield();
    run->finished.fetch_add(1, std::memory_order_release);
    return 0;
}

int32_t CheckFinished(void* /*context*/, S_TASK* task)
{
    auto* run = reinterpret_cast<BarrierRun*>(task->GetScalar(0));
    if (run->finished.load(std::memory_order_acquire) != 2)
        run->violations->fetch_add(1, std::memory_order_relaxed);
    run->checks->fetch_add(1, std::memory_order_relaxed);
    return 0;
}

TEST(TaskManager, NoTaskAfterABarrierStartsBeforeTheEarlierOnesReturn)
{
    // One worker as well as several: a lone worker's barriers hold by the
    // order it runs its tasks in, whether they came one by one or as a
    // batch.
    constexpr uint32_t kRuns = 1000;
    for (const uint32_t workers : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        ManagerRig rig(workers);
        CManager* manager = rig.manager.get();
        ASSERT_NE(manager, nullptr);

        std::atomic<uint32_t> violations{0};
        std::atomic<uint32_t> checks{0};
        std::vector<BarrierRun> runs(kRuns);
        std::vector<S_TASK_BATCH> batches(kRuns);
        // All runs are queued at once: far more commands than the queue
        // holds, so the submitter also waits for free nodes on the way.
        for (uint32_t r = 0; r < kRuns; ++r) {
            BarrierRun& run = runs[r];
            run.violations = &violations;
            run.checks = &checks;
            for (uint32_t i = 0; i < 2; ++i) {
                run.before[i].Prepare(0, 0, 0, 25, &SlowFinish);
                run.before[i].SetScalar(0, reinterpret_cast<uint64_t>(&run));
                run.before[i].SetScalar(1, i == 0 ? r % 7 : 3);
            }
            if (r % 2 == 0) {
                ASSERT_TRUE(manager->Submit(&run.before[0]));
                ASSERT_TRUE(manager->Submit(&run.before[1]));
            } else {
                batches[r].Prepare(run.before, 2);
                ASSERT_TRUE(manager->SubmitBatch(&batches[r]));
            }
            manager->Barrier();
            run.after.Prepare(0, 0, 0, 25, &CheckFinished);
            run.after.SetScalar(0, reinterpret_cast<uint64_t>(&run));
            ASSERT_TRUE(manager->Submit(&run.after));
        }
        EXPECT_TRUE(manager->WaitAll());
        EXPECT_EQ(checks.load(), kRuns);
        EXPECT_EQ(violations.load(), 0u);
        EXPECT_TRUE(manager->IsIdle());
    }
}

// Each task notes that it ran and where in the run order; every hundredth
// (index 7 mod 100) fails.
struct OrderProbe {
    explicit OrderProbe(uint32_t tasks) : order(tasks), runs(tasks) {}
    std::atomic<uint32_t> next{0};
    std::vector<uint32_t> order;
    std::vector<std::atomic<uint32_t>> runs;
};

int32_t RecordOrder(void* /*context*/, S_TASK* task)
{
    auto* probe = reinterpret_cast<OrderProbe*>(task->GetScalar(0));
    const auto index = static_cast<uint32_t>(task->GetScalar(1));
    probe->runs[index].fetch_add(1, std::memory_order_relaxed);
    const uint32_t position = probe->next.fetch_add(1, std::memory_order_relaxed);
    if (position < probe->order.size())
        probe->order[position] = index;
    return index % 100 == 7 ? 1 : 0;
}

// One RecordOrder task per entry of the probe, task i with index i.
std::vector<S_TASK> OrderedTasks(OrderProbe* probe)
{
    std::vector<S_TASK> tasks(probe->order.size());
    for (uint32_t i = 0; i < tasks.size(); ++i) {
        tasks[i].Prepare(0, 0, 0, 25, &RecordOrder);
        tasks[i].SetScalar(0, reinterpret_cast<uint64_t>(probe));
        tasks[i].SetScalar(1, i);
    }
    return tasks;
}

// Every task ran exactly once; with one worker, in index order.
void ExpectEachRanOnce(const OrderProbe& probe, uint32_t workers)
{
    const auto count = static_cast<uint32_t>(probe.order.size());
    EXPECT_EQ(probe.next.load(), count) << workers;
    uint32_t outOfOrder = 0;
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(probe.runs[i].load(), 1u) << workers << " workers, task " << i;
        outOfOrder += probe.order[i] != i ? 1 : 0;
    }
    if (workers == 1) {
        EXPECT_EQ(outOfOrder, 0u);
    }
}

TEST(TaskManager, BatchesLargerThanTheQueueRunEachTaskOnceInArrayOrder)
{
    // Two batches of many more tasks than the task queue holds, back to
    // back, then a single task: with one worker they run in submission
    // order, with several each still runs exactly once.
    constexpr uint32_t kBatchTasks = 600;
    constexpr uint32_t kTasks = 2 * kBatchTasks + 1;
    for (uint32_t workers : {1u, 4u}) {
        ManagerRig rig(workers);
        CManager* manager = rig.manager.get();
        ASSERT_NE(manager, nullptr);
        OrderProbe probe(kTasks);
        std::vector<S_TASK> tasks = OrderedTasks(&probe);
        S_TASK_BATCH first;
        S_TASK_BATCH second;
        first.Prepare(tasks.data(), kBatchTasks);
        second.Prepare(tasks.data() + kBatchTasks, kBatchTasks);
        ASSERT_TRUE(manager->SubmitBatch(&first));
        ASSERT_TRUE(manager->SubmitBatch(&second));
        ASSERT_TRUE(manager->Submit(&tasks[kTasks - 1]));
        EXPECT_TRUE(manager->WaitAll());

        ExpectEachRanOnce(probe, workers);
        EXPECT_EQ(manager->GetFailedTaskCount(), 12u) << workers;
        EXPECT_TRUE(manager->IsIdle()) << workers;
    }
}

TEST(TaskManager, EveryTaskOfABatchRunsOnceWhateverItsSizeAgainstTheWorkers)
{
    // Workers claim a batch's tasks in runs: sizes around the worker count
    // (fewer tasks than workers, one more, twice as many and one) and far
    // above it must still run each task once, all of them before WaitAll
    // returns, and each record must carry the controller's name. The same
    // records are handed out again after the wait.
    for (uint32_t workers : {1u, 2u, 3u, 8u}) {
        ManagerRig rig(workers, "batch sizes");
        CManager* manager = rig.manager.get();
        ASSERT_NE(manager, nullptr);
        uint32_t failed = 0;
        for (uint32_t size : {1u, workers - 1, workers, workers + 1, 2 * workers + 1, 37u, 1000u}) {
            if (size == 0)
                continue;
            for (uint32_t pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(testing::Message() << workers << " workers, " << size << " tasks, pass "
                                                << pass);
                OrderProbe probe(size);
                std::vector<S_TASK> tasks = OrderedTasks(&probe);
                S_TASK_BATCH batch;
                batch.Prepare(tasks.data(), size);
                ASSERT_TRUE(manager->SubmitBatch(&batch));
                EXPECT_TRUE(manager->WaitAll());
                ExpectEachRanOnce(probe, workers);
                for (const S_TASK& task : tasks)
                    EXPECT_STREQ(task.label, "batch sizes");
                EXPECT_TRUE(manager->IsIdle());
                failed += (size + 92) / 100;  // indices 7, 107, ... fail
                EXPECT_EQ(manager->GetFailedTaskCount(), failed);
            }
        }
    }
}

// One round of the stress below: tasks before a barrier count themselves
// finished, tasks after it check that all of them had.
struct StressRound {
    std::atomic<uint32_t> finished{0};
    std::atomic<uint32_t> checked{0};
    std::atomic<uint32_t> violations{0};
    uint32_t before = 0;
};

// Busy for the task's scalar 1 in nanoseconds: long tasks outlast every
// poll, so that the waiters around them go to sleep.
void BusyFor(uint64_t nanoseconds)
{
    for (const auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < std::chrono::nanoseconds(nanoseconds);) {
    }
}

int32_t StressWork(void* /*context*/, S_TASK* task)
{
    BusyFor(task->GetScalar(1));
    reinterpret_cast<StressRound*>(task->GetScalar(0))->finished.fetch_add(1, std::memory_order_release);
    return 0;
}

int32_t StressCheck(void* /*context*/, S_TASK* task)
{
    auto* round = reinterpret_cast<StressRound*>(task->GetScalar(0));
    if (round->finished.load(std::memory_order_acquire) != round->before)
        round->violations.fetch_add(1, std::memory_order_relaxed);
    BusyFor(task->GetScalar(1));
    round->checked.fetch_add(1, std::memory_order_release);
    return 0;
}

TEST(TaskManager, BarriersAndWaitAllHoldOverAMixOfQuickAndLongWork)
{
    // Rounds of single tasks and a batch, a barrier, more single tasks and
    // a batch that check the barrier, then WaitAll: the hand-offs between
    // the threads go by polling when the work is quick and by sleeping when
    // a task outlasts the poll. Every barrier and WaitAll must hold, and no
    // hand-off may hang.
    constexpr uint32_t kRounds = 300;
    constexpr uint64_t kLongTaskNanoseconds = 60'000;
    ManagerRig rig(8);
    CManager* manager = rig.manager.get();
    ASSERT_NE(manager, nullptr);
    std::mt19937 random(20240613);
    std::vector<StressRound> rounds(kRounds);
    uint32_t violations = 0;
    uint32_t unfinished = 0;
    for (StressRound& round : rounds) {
        const uint32_t singlesBefore = random() % 4;
        const uint32_t batchBefore = random() % 3 == 0 ? 0 : 1 + random() % 40;
        const uint32_t singlesAfter = random() % 3;
        const uint32_t batchAfter = random() % 2 == 0 ? 0 : 1 + random() % 20;
        const bool someLong = random() % 5 == 0;
        round.before = singlesBefore + batchBefore;
        std::vector<S_TASK> before(round.before);
        std::vector<S_TASK> after(singlesAfter + batchAfter);
        for (uint32_t i = 0; i < before.size(); ++i) {
            before[i].Prepare(0, 0, 0, 2, &StressWork);
            before[i].SetScalar(0, reinterpret_cast<uint64_t>(&round));
            before[i].SetScalar(1, someLong && i % 7 == 0 ? kLongTaskNanoseconds : 0);
        }
        for (uint32_t i = 0; i < after.size(); ++i) {
            after[i].Prepare(0, 0, 0, 2, &StressCheck);
            after[i].SetScalar(0, reinterpret_cast<uint64_t>(&round));
            after[i].SetScalar(1, someLong && i == 0 ? kLongTaskNanoseconds : 0);
        }
        S_TASK_BATCH firstBatch;
        firstBatch.Prepare(before.data() + singlesBefore, batchBefore);
        S_TASK_BATCH secondBatch;
        secondBatch.Prepare(after.data() + singlesAfter, batchAfter);
        // Every record goes in (a refused one would show as unfinished), and
        // the round always ends in its WaitAll, so that no task outlives it.
        for (uint32_t i = 0; i < singlesBefore; ++i)
            manager->Submit(&before[i]);
        if (batchBefore != 0)
            manager->SubmitBatch(&firstBatch);
        manager->Barrier();
        for (uint32_t i = 0; i < singlesAfter; ++i)
            manager->Submit(&after[i]);
        if (batchAfter != 0)
            manager->SubmitBatch(&secondBatch);
        EXPECT_TRUE(manager->WaitAll());
        violations += round.violations.load();
        unfinished += round.before - round.finished.load() +
                      static_cast<uint32_t>(after.size()) - round.checked.load();
    }
    EXPECT_EQ(violations, 0u);
    EXPECT_EQ(unfinished, 0u);
    EXPECT_TRUE(manager->IsIdle());
    EXPECT_EQ(manager->GetFailedTaskCount(), 0u);
}

// One stage of a chain of barriers: its tasks check that every task of the
// stage before has finished, then count themselves finished.
struct ChainStage {
    const ChainStage* previous = nullptr;
    uint32_t size = 0;
    uint64_t longNanoseconds = 0;
    std::atomic<uint32_t> finished{0};
    std::atomic<uint32_t>* violations = nullptr;
};

int32_t ChainStep(void* /*context*/, S_TASK* task)
{
    auto* stage = reinterpret_cast<ChainStage*>(task->GetScalar(0));
    if (stage->previous != nullptr &&
        stage->previous->finished.load(std::memory_order_acquire) != stage->previous->size)
        stage->violations->fetch_add(1, std::memory_order_relaxed);
    BusyFor(task->GetScalar(1));
    stage->finished.fetch_add(1, std::memory_order_release);
    return 0;
}

TEST(TaskManager, BarriersInARowEachHoldBackTheTasksBehindThem)
{
    // Stages of single tasks and batches with a barrier between each two,
    // and one WaitAll at the end: a worker that ran one barrier's notify
    // task goes on to the next stage's tasks, and it must count as busy
    // with them for the next barrier, or that barrier lets the stage behind
    // it start early. Some stages hold a task that outlasts every poll.
    constexpr uint32_t kRounds = 200;
    constexpr uint32_t kMostStages = 5;
    constexpr uint64_t kLongTaskNanoseconds = 50'000;
    for (const uint32_t workers : {2u, 4u, 8u}) {
        ManagerRig rig(workers);
        CManager* manager = rig.manager.get();
        ASSERT_NE(manager, nullptr) << workers;
        std::mt19937 random(20270101 + workers);
        std::atomic<uint32_t> violations{0};
        uint32_t unfinished = 0;
        for (uint32_t r = 0; r < kRounds; ++r) {
            const uint32_t stageCount = 2 + random() % (kMostStages - 1);
            std::vector<ChainStage> stages(stageCount);
            std::vector<std::vector<S_TASK>> tasks(stageCount);
            std::vector<S_TASK_BATCH> batches(stageCount);
            for (uint32_t s = 0; s < stageCount; ++s) {
                ChainStage& stage = stages[s];
                stage.previous = s == 0 ? nullptr : &stages[s - 1];
                stage.violations = &violations;
                const uint32_t singles = random() % 3;
                const uint32_t batch = random() % 2 == 0 ? 0 : 1 + random() % 12;
                stage.size = singles + batch == 0 ? 1 : singles + batch;
                const bool someLong = random() % 4 == 0;
                tasks[s].resize(stage.size);
                for (uint32_t i = 0; i < stage.size; ++i) {
                    tasks[s][i].Prepare(0, 0, 0, 2, &ChainStep);
                    tasks[s][i].SetScalar(0, reinterpret_cast<uint64_t>(&stage));
                    tasks[s][i].SetScalar(1, someLong && i == 0 ? kLongTaskNanoseconds : 0);
                }
                const uint32_t submittedSingles = singles + batch == 0 ? 1 : singles;
                for (uint32_t i = 0; i < submittedSingles; ++i)
                    manager->Submit(&tasks[s][i]);
                if (stage.size > submittedSingles) {
                    batches[s].Prepare(tasks[s].data() + submittedSingles,
                                       stage.size - submittedSingles);
                    manager->SubmitBatch(&batches[s]);
                }
                if (s + 1 < stageCount)
                    manager->Barrier();
            }
            EXPECT_TRUE(manager->WaitAll());
            for (const ChainStage& stage : stages)
                unfinished += stage.size - stage.finished.load();
        }
        EXPECT_EQ(violations.load(), 0u) << workers << " workers";
        EXPECT_EQ(unfinished, 0u) << workers << " workers";
        EXPECT_TRUE(manager->IsIdle()) << workers << " workers";
    }
}

int32_t WaitForGate(void* /*context*/, S_TASK* task)
{
    reinterpret_cast<qmgl::NativeEvent*>(task->GetScalar(0))->Wait(qmgl::kInfiniteWait);
    return 0;
}

TEST(TaskManager, ABarrierBehindARunOfSingleTasksWaitsForAllOfThem)
{
    // While a task held at a gate keeps the controller in a barrier, single
    // tasks, a barrier and a checking task pile up as commands; once the
    // gate opens the controller gathers the single tasks into one batch and
    // the barrier's notify task goes last in it. The checking task must see
    // every single task finished, however the workers share the batch.
    struct Case {
        uint32_t workers;
        uint32_t singles;
    };
    const Case cases[] = {{1, 1}, {1, 120}, {4, 1}, {4, 3}, {4, 120}, {8, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.singles << " single tasks");
        ManagerRig rig(c.workers);
        CManager* manager = rig.manager.get();
        ASSERT_NE(manager, nullptr);
        qmgl::NativeEvent gate(true, false);
        S_TASK held;
        held.Prepare(0, 0, 0, 25, &WaitForGate);
        held.SetScalar(0, reinterpret_cast<uint64_t>(&gate));
        StressRound round;
        round.before = c.singles;
        std::vector<S_TASK> singles(c.singles);
        for (S_TASK& task : singles) {
            task.Prepare(0, 0, 0, 2, &StressWork);
            task.SetScalar(0, reinterpret_cast<uint64_t>(&round));
        }
        S_TASK check;
        check.Prepare(0, 0, 0, 2, &StressCheck);
        check.SetScalar(0, reinterpret_cast<uint64_t>(&round));
        // Fewer commands than the queue holds: the submitter never waits.
        manager->Submit(&held);
        manager->Barrier();
        for (S_TASK& task : singles)
            manager->Submit(&task);
        manager->Barrier();
        manager->Submit(&check);
        gate.Set();
        EXPECT_TRUE(manager->WaitAll());
        EXPECT_EQ(round.finished.load(), c.singles);
        EXPECT_EQ(round.checked.load(), 1u);
        EXPECT_EQ(round.violations.load(), 0u);
        EXPECT_TRUE(manager->IsIdle());
        // The piled-up single tasks and their barrier go out as one entry
        // per worker; the held task, the check and the barriers around them
        // add at most four (fewer where commands meet in one run). A lone
        // worker's barrier holds nothing back (its order holds by itself),
        // so its single tasks go out as they come: one entry each at most.
        const uint32_t shared = c.singles < c.workers ? c.singles : c.workers;
        const uint32_t most = c.workers > 1 ? shared + 4 : c.singles + 4;
        EXPECT_LE(manager->GetController()->GetQueuedEntryCount(), most);
    }
}

TEST(TaskManager, ABatchCostsEachWorkerOneHandOffWhateverItsSize)
{
    // A batch goes out as one entry per worker (one per task when it has
    // fewer), whose workers claim its tasks between them; WaitAll adds no
    // entry of its own, as its submitter waits for the tasks' finished
    // count. An entry per task would cost each task a hand-off.
    struct Case {
        uint32_t workers;
        uint32_t tasks;
    };
    const Case cases[] = {{1, 1000}, {3, 2}, {3, 1000}, {8, 5}, {8, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.tasks << " tasks");
        ManagerRig rig(c.workers);
        CManager* manager = rig.manager.get();
        ASSERT_NE(manager, nullptr);
        std::atomic<uint32_t> runs{0};
        std::vector<S_TASK> tasks(c.tasks);
        for (S_TASK& task : tasks)
            PrepareCounting(&task, &runs);
        S_TASK_BATCH batch;
        batch.Prepare(tasks.data(), c.tasks);
        for (uint32_t pass = 0; pass < 3; ++pass) {
            const uint32_t before = manager->GetController()->GetQueuedEntryCount();
            ASSERT_TRUE(manager->SubmitBatch(&batch));
            EXPECT_TRUE(manager->WaitAll());
            const uint32_t entries = manager->GetController()->GetQueuedEntryCount() - before;
            const uint32_t shared = c.tasks < c.workers ? c.tasks : c.workers;
            EXPECT_EQ(entries, shared) << "pass " << pass;
        }
        EXPECT_EQ(runs.load(), 3 * c.tasks);
    }
}

int32_t SetEventTask(void* /*context*/, S_TASK* task)
{
    reinterpret_cast<qmgl::NativeEvent*>(task->GetScalar(0))->Set();
    return 0;
}

TEST(TaskManager, SingleTasksRunOnceInSubmissionOrderAroundBatches)
{
    // Runs of single tasks longer than the queues and than what the
    // controller hands out at once, with a batch between them: with one
    // worker everything runs in submission order, with several each task
    // still runs exactly once.
    constexpr uint32_t kSingles = 300;
    constexpr uint32_t kBatchTasks = 100;
    constexpr uint32_t kTasks = 2 * kSingles + kBatchTasks;
    for (uint32_t workers : {1u, 4u}) {
        ManagerRig rig(workers);
        CManager* manager = rig.manager.get();
        ASSERT_NE(manager, nullptr);

        // A lone task with nothing behind it reaches a worker without a
        // barrier or WaitAll to push it along.
        qmgl::NativeEvent ran(true, false);
        S_TASK lone;
        lone.Prepare(0, 0, 0, 25, &SetEventTask);
        lone.SetScalar(0, reinterpret_cast<uint64_t>(&ran));
        ASSERT_TRUE(manager->Submit(&lone));
        EXPECT_EQ(ran.Wait(qmgl::kInfiniteWait), qmgl::WaitResult::Signaled) << workers;

        OrderProbe probe(kTasks);
        std::vector<S_TASK> tasks = OrderedTasks(&probe);
        S_TASK_BATCH batch;
        batch.Prepare(tasks.data() + kSingles, kBatchTasks);
        for (uint32_t i = 0; i < kSingles; ++i)
            ASSERT_TRUE(manager->Submit(&tasks[i]));
        ASSERT_TRUE(manager->SubmitBatch(&batch));
        for (uint32_t i = kSingles + kBatchTasks; i < kTasks; ++i)
            ASSERT_TRUE(manager->Submit(&tasks[i]));
        EXPECT_TRUE(manager->WaitAll());

        ExpectEachRanOnce(probe, workers);
        EXPECT_EQ(manager->GetFailedTaskCount(), 7u) << workers;
        EXPECT_TRUE(manager->IsIdle()) << workers;
    }
}

// Held tasks wait for a gate that only a later batch's task opens, and
// count whether it opened within the bound.
struct BatchGate {
    qmgl::NativeEvent open{true, false};
    std::atomic<uint32_t> opened{0};
};

int32_t WaitAtGate(void* /*context*/, S_TASK* task)
{
    constexpr uint32_t kGateWaitMs = 10000;
    auto* gate = reinterpret_cast<BatchGate*>(task->GetScalar(0));
    if (gate->open.Wait(kGateWaitMs) == qmgl::WaitResult::Signaled)
        gate->opened.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

int32_t OpenGate(void* /*context*/, S_TASK* task)
{
    reinterpret_cast<BatchGate*>(task->GetScalar(0))->open.Set();
    return 0;
}

TEST(TaskManager, ABatchIsHandedOutWhileEarlierBatchesStillRun)
{
    // No barrier stands between batches: the last one reaches a free worker
    // while the earlier ones still run, however many of them there are.
    struct Case {
        uint32_t workers;
        uint32_t heldBatches;
        uint32_t tasksPerBatch;
    };
    const Case cases[] = {{2, 1, 1}, {3, 1, 2}, {4, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.heldBatches
                                        << " held batches of " << c.tasksPerBatch);
        ManagerRig rig(c.workers);
        CManager* manager = rig.manager.get();
        ASSERT_NE(manager, nullptr);
        BatchGate gate;
        const uint32_t held = c.heldBatches * c.tasksPerBatch;
        std::vector<S_TASK> tasks(held + 1);
        for (uint32_t i = 0; i <= held; ++i) {
            tasks[i].Prepare(0, 0, 0, 25, i < held ? &WaitAtGate : &OpenGate);
            tasks[i].SetScalar(0, reinterpret_cast<uint64_t>(&gate));
        }
        std::vector<S_TASK_BATCH> batches(c.heldBatches + 1);
        for (uint32_t b = 0; b < c.heldBatches; ++b)
            batches[b].Prepare(&tasks[b * c.tasksPerBatch], c.tasksPerBatch);
        batches[c.heldBatches].Prepare(&tasks[held], 1);
        for (S_TASK_BATCH& batch : batches)
            ASSERT_TRUE(manager->SubmitBatch(&batch));
        EXPECT_TRUE(manager->WaitAll());
        EXPECT_EQ(gate.opened.load(), held);
        EXPECT_TRUE(manager->IsIdle());
    }
}

TEST(TaskManager, SeveralSubmittersWaitingForRoomAllGetTheirTasksIn)
{
    // The one worker is held at a gate while four threads submit single
    // tasks, so the task and command queues fill and the submitters queue up
    // waiting for room. Once the gate opens every one of them must get all
    // its tasks in: a wake meant for one waiter must not leave the others
    // asleep with the queue empty.
    constexpr uint32_t kSubmitters = 4;
    constexpr uint32_t kTasksEach = 1000;
    ManagerRig rig(1);
    CManager* manager = rig.manager.get();
    ASSERT_NE(manager, nullptr);
    BatchGate gate;
    S_TASK held;
    held.Prepare(0, 0, 0, 25, &WaitAtGate);
    held.SetScalar(0, reinterpret_cast<uint64_t>(&gate));
    ASSERT_TRUE(manager->Submit(&held));

    std::atomic<uint32_t> runs{0};
    std::vector<std::vector<S_TASK>> tasks(kSubmitters, std::vector<S_TASK>(kTasksEach));
    std::atomic<uint32_t> refused{0};
    std::vector<std::thread> submitters;
    for (uint32_t t = 0; t < kSubmitters; ++t) {
        submitters.emplace_back([&, t] {
            for (S_TASK& task : tasks[t]) {
                PrepareCounting(&task, &runs);
                if (!manager->Submit(&task))
                    refused.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    gate.open.Set();
    for (std::thread& submitter : submitters)
        submitter.join();
    EXPECT_TRUE(manager->WaitAll());
    EXPECT_EQ(refused.load(), 0u);
    EXPECT_EQ(runs.load(), kSubmitters * kTasksEach);
    EXPECT_TRUE(manager->IsIdle());
}

TEST(TaskManager, FailingTasksLeaveThePoolWhole)
{
    ManagerRig rig(3);
    CManager* manager = rig.manager.get();
    ASSERT_NE(manager, nullptr);

    std::atomic<uint32_t> runs{0};
    std::vector<S_TASK> failing(12);
    for (S_TASK& task : failing) {
        PrepareCounting(&task, &runs, 1);
        ASSERT_TRUE(manager->Submit(&task));
    }
    // Were every failing task to end its worker, this would never return.
    EXPECT_TRUE(manager->WaitAll());
    EXPECT_EQ(manager->GetFailedTaskCount(), 12u);
    for (S_TASK& task : failing) {
        PrepareCounting(&task, &runs, 0);
        ASSERT_TRUE(manager->Submit(&task));
    }
    EXPECT_TRUE(manager->WaitAll());
    EXPECT_EQ(runs.load(), 24u);
    EXPECT_EQ(manager->GetFailedTaskCount(), 12u);
}

TEST(TaskManager, WithoutWorkersTheControllerRunsTheTasks)
{
    ManagerRig rig(0);
    CManager* manager = rig.manager.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetController()->GetWorkerCount(), 0u);

    std::atomic<uint32_t> runs{0};
    S_TASK tasks[5];
    for (S_TASK& task : tasks)
        PrepareCounting(&task, &runs);
    S_TASK_BATCH batch;
    batch.Prepare(tasks, 4);
    ASSERT_TRUE(manager->SubmitBatch(&batch));
    manager->Barrier();
    ASSERT_TRUE(manager->Submit(&tasks[4]));
    EXPECT_TRUE(manager->WaitAll());
    EXPECT_EQ(runs.load(), 5u);
    EXPECT_TRUE(manager->IsIdle());
}

TEST(TaskManager, ReleaseStopsEverythingAndReturnsAllMemory)
{
    testsupport::EngineContextScope context;
    testsupport::RecordingAllocator allocator;
    // Released right after queueing work behind a barrier: the controller may
    // be inside the barrier, and the workers must still be there for it.
    for (uint32_t round = 0; round < 20; ++round) {
        S_MANAGER_PARAM param = ParamWithWorkers(&allocator, context.Get(), 1 + round % 8);
        CManager* manager = qmx::task::CreateManager(&param);
        ASSERT_NE(manager, nullptr);
        EXPECT_GT(allocator.LiveCount(), 0);
        std::atomic<uint32_t> runs{0};
        S_TASK tasks[8];
        for (S_TASK& task : tasks) {
            PrepareCounting(&task, &runs);
            manager->Submit(&task);
        }
        manager->Barrier();
        qmgl::CSafeResource::Release(manager);
        EXPECT_EQ(allocator.LiveCount(), 0) << "round " << round;
    }
}

}  // namespace
